// The game's control kinds. The engine-backed kinds wrap an engine control set up from a local
// description of the engine data's "gui_ld" table and placed on the screen without a window; the
// image and the text are drawn by the game from the "gui" table's "IMAGES" and "TEXTS". Each is
// made from its description's name and owned through a TGuiControl pointer. A description or key
// that is missing leaves the member at its initial value.
#pragma once

#include <memory>
#include <string>

#include "engine/gui_button.h"
#include "engine/gui_check.h"
#include "engine/gui_edit.h"
#include "engine/gui_list.h"
#include "engine/gui_slider.h"
#include "shell/gui_control.h"

class TSprite;

// The engine's push button. Reading the press or the click clears it.
class TGuiButton : public TGuiControl {
public:
    explicit TGuiButton(const std::string& localName);

    // Cover sound at cover begin, click sound at press begin.
    bool Update() override;
    void SetPos(float x, float y) override;
    void SetAnchorLeftTop() override { button_.SetAnchorLeftTop(); }
    void SetAnchorCenter() override { button_.SetAnchorCenter(); }
    bool IsCoverBegin() override { return button_.IsCoverBegin(); }
    bool IsCoverEnd() override { return button_.IsCoverEnd(); }
    bool IsPressBegin() override;
    // Released.
    bool IsClicked() override;
    bool IsCovered() override { return button_.IsCovered(); }
    void Reset() override { button_.ResetInput(); }
    float GetX() const override { return static_cast<float>(button_.GetLocalX()); }
    float GetY() const override { return static_cast<float>(button_.GetLocalY()); }
    // Only x and y are used: at (-10000, -10000) the button's own place, otherwise its top-left
    // corner at (x, y) for this draw alone. Disabled, it is drawn at alpha 127.
    void Draw(float x, float y, float angle, float hscale, float vscale) override;
    void ApplyColor(int a, int r, int g, int b) override { button_.SetColor(a, r, g, b); }

    KGuiButton& GetButton() { return button_; }

private:
    KGuiButton button_;
};

// The engine's check box; windows read and set its state through GetCheck.
class TGuiCheck : public TGuiControl {
public:
    explicit TGuiCheck(const std::string& localName);

    // Cover sound at cover begin, click sound at press begin.
    bool Update() override;
    void SetPos(float x, float y) override;
    void SetAnchorLeftTop() override { check_.SetAnchorLeftTop(); }
    void SetAnchorCenter() override { check_.SetAnchorCenter(); }
    bool IsCoverBegin() override { return check_.IsCoverBegin(); }
    bool IsCoverEnd() override { return check_.IsCoverEnd(); }
    bool IsPressBegin() override { return check_.IsPressBegin(); }
    bool IsClicked() override { return check_.IsClicked(); }
    bool IsCovered() override { return check_.IsCovered(); }
    void Reset() override {}
    float GetX() const override { return static_cast<float>(check_.GetLocalX()); }
    float GetY() const override { return static_cast<float>(check_.GetLocalY()); }
    // As the button's, but disabled it tints everything it draws through the colour stack.
    void Draw(float x, float y, float angle, float hscale, float vscale) override;
    void ApplyColor(int a, int r, int g, int b) override { check_.SetColor(a, r, g, b); }

    KGuiCheck& GetCheck() { return check_; }

private:
    KGuiCheck check_;
};

// The engine's text edit, without sounds: its click is the click that started editing. Windows
// that ask for a name start and stop editing, read and write the text through GetEdit.
class TGuiEdit : public TGuiControl {
public:
    explicit TGuiEdit(const std::string& localName);

    bool Update() override;
    void SetPos(float x, float y) override;
    void SetAnchorLeftTop() override { edit_.SetAnchorLeftTop(); }
    void SetAnchorCenter() override { edit_.SetAnchorCenter(); }
    bool IsCoverBegin() override { return edit_.IsCoverBegin(); }
    bool IsCoverEnd() override { return edit_.IsCoverEnd(); }
    bool IsPressBegin() override { return edit_.IsPressBegin(); }
    bool IsClicked() override { return edit_.IsClicked(); }
    bool IsCovered() override { return edit_.IsCovered(); }
    void Reset() override {}
    float GetX() const override { return static_cast<float>(edit_.GetLocalX()); }
    float GetY() const override { return static_cast<float>(edit_.GetLocalY()); }
    // Disabled, it tints everything it draws through the colour stack.
    void Draw(float x, float y, float angle, float hscale, float vscale) override;
    void ApplyColor(int a, int r, int g, int b) override { edit_.SetColor(a, r, g, b); }

    KGuiEdit& GetEdit() { return edit_; }

private:
    KGuiEdit edit_;
};

// The engine's list: its events are either arrow's, its click a change of the selection; the
// options window reads and sets the selected item through GetList.
class TGuiList : public TGuiControl {
public:
    explicit TGuiList(const std::string& localName);

    // Cover sound at cover begin, click sound at press begin, of either arrow.
    bool Update() override;
    void SetPos(float x, float y) override;
    void SetAnchorLeftTop() override { list_.SetAnchorLeftTop(); }
    void SetAnchorCenter() override { list_.SetAnchorCenter(); }
    bool IsCoverBegin() override { return list_.IsCoverBegin(); }
    bool IsCoverEnd() override { return list_.IsCoverEnd(); }
    bool IsPressBegin() override { return list_.IsPressBegin(); }
    bool IsClicked() override { return list_.IsClicked(); }
    bool IsCovered() override { return list_.IsCovered(); }
    void Reset() override {}
    float GetX() const override { return static_cast<float>(list_.GetLocalX()); }
    float GetY() const override { return static_cast<float>(list_.GetLocalY()); }
    // Disabled, it tints everything it draws through the colour stack.
    void Draw(float x, float y, float angle, float hscale, float vscale) override;
    void ApplyColor(int a, int r, int g, int b) override { list_.SetColor(a, r, g, b); }
    // The engine list's visible flag.
    virtual void SetShown(bool shown) { list_.SetShown(shown); }
    virtual bool IsShown() const { return list_.IsShown(); }

    KGuiList& GetList() { return list_; }

private:
    KGuiList list_;
};

// The engine's slider: its press is the drag's start, its click the drag's end (the value is
// final then); the options window reads and sets the value through GetSlider.
class TGuiSlider : public TGuiControl {
public:
    explicit TGuiSlider(const std::string& localName);

    // Cover sound at cover begin, click sound at the drag's start.
    bool Update() override;
    void SetPos(float x, float y) override;
    void SetAnchorLeftTop() override { slider_.SetAnchorLeftTop(); }
    void SetAnchorCenter() override { slider_.SetAnchorCenter(); }
    bool IsCoverBegin() override { return slider_.IsCoverBegin(); }
    bool IsCoverEnd() override { return slider_.IsCoverEnd(); }
    bool IsPressBegin() override { return slider_.IsPressBegin(); }
    bool IsClicked() override { return slider_.IsDragEnd(); }
    bool IsCovered() override { return slider_.IsCovered(); }
    void Reset() override {}
    float GetX() const override { return static_cast<float>(slider_.GetLocalX()); }
    float GetY() const override { return static_cast<float>(slider_.GetLocalY()); }
    // Disabled, it tints everything it draws through the colour stack.
    void Draw(float x, float y, float angle, float hscale, float vscale) override;
    void ApplyColor(int a, int r, int g, int b) override { slider_.SetColor(a, r, g, b); }
    // The engine slider's visible flag.
    virtual void SetShown(bool shown) { slider_.SetShown(shown); }
    virtual bool IsShown() const { return slider_.IsShown(); }

    KGuiSlider& GetSlider() { return slider_; }

private:
    KGuiSlider slider_;
};

// A sprite object with its own position, rotation, scales and colour, and a hover test of the
// sprite's rectangle at the own position (whatever position the image is drawn at).
class TGuiImage : public TGuiControl {
public:
    explicit TGuiImage(const std::string& name);
    ~TGuiImage() override;

    bool Update() override;
    void SetPos(float x, float y) override;
    void SetAnchorLeftTop() override {}
    void SetAnchorCenter() override {}
    void Reset() override {}
    float GetX() const override { return x_; }
    float GetY() const override { return y_; }
    void Draw(float x, float y, float angle, float hscale, float vscale) override;
    // The colour is read when drawing.
    void ApplyColor(int, int, int, int) override {}

    // An empty name leaves the image without a sprite.
    void SetSprite(const std::string& spriteName);
    void SetHScale(float scale) { hscale_ = scale; }
    void SetVScale(float scale) { vscale_ = scale; }

private:
    std::unique_ptr<TSprite> sprite_;
    float x_ = 0;
    float y_ = 0;
    float rotation_ = 0;  // degrees
    float hscale_ = 1.0f;
    float vscale_ = 1.0f;
};

// A text in a bitmap font with an alignment and an optional colour plate behind it. The text is
// printed as it stands: it is never taken as a format. Its own colour comes from the data; the
// control's colour (a fade, an effect, an owner's tint) multiplies it and never replaces it.
class TGuiText : public TGuiControl {
public:
    explicit TGuiText(const std::string& name);

    // No input: every event answers false.
    bool Update() override { return false; }
    void SetPos(float x, float y) override;
    void SetAnchorLeftTop() override;
    void SetAnchorCenter() override;
    void Reset() override {}
    float GetX() const override { return x_; }
    float GetY() const override { return y_; }
    // With any of angle and scales other than -1000, drawn through a transform about the point.
    void Draw(float x, float y, float angle, float hscale, float vscale) override;
    void ApplyColor(int a, int r, int g, int b) override { tint_ = TColor(a, r, g, b); }

    void SetText(const std::string& text) { text_ = text; }
    void SetNumber(int number);
    const std::string& GetText() const { return text_; }
    int GetAlign() const { return align_; }

private:
    std::string text_;
    std::string font_;
    TColor ownColor_{255, 255, 255, 255};
    TColor tint_{255, 255, 255, 255};
    bool plate_ = false;
    float plateRed_ = 0;
    float plateGreen_ = 0;
    float plateBlue_ = 0;
    float plateAlpha_ = 0;
    int align_ = 1;
    float x_ = 0;
    float y_ = 0;
};
