// The base of the game's controls. Owners step a control through its second interface
// (Update, once a frame) and draw it with Render, which fades the alpha in or out over the fade
// time and then calls the kind's Draw. The fade replaces the colour's alpha for the length of the
// draw; it does not multiply it. A position of (-10000, -10000) is the control's own.
#pragma once

#include <string>

#include "shell/color.h"
#include "shell/drawable.h"

// How an owner steps something once a frame; true when the pointer is over it.
class TFrameStep {
public:
    virtual ~TFrameStep() = default;
    virtual bool Update() = 0;
};

class TGuiControl : public TFrameStep {
public:
    TGuiControl(float x, float y);
    TGuiControl(const TGuiControl&) = delete;
    TGuiControl& operator=(const TGuiControl&) = delete;

    virtual void Render(float x, float y, float angle, float hscale, float vscale);
    ~TGuiControl() override = default;
    virtual void SetPos(float x, float y) = 0;
    virtual void SetAnchorLeftTop() = 0;
    virtual void SetAnchorCenter() = 0;
    // The events of the current frame; the base answers from its state flags.
    virtual bool IsCoverBegin() { return coverBegin_; }
    virtual bool IsCoverEnd() { return coverEnd_; }
    virtual bool IsPressBegin() { return pressBegin_; }
    virtual bool IsClicked() { return clicked_; }
    virtual bool IsCovered() { return covered_; }
    virtual void Reset() = 0;
    virtual float GetX() const = 0;
    virtual float GetY() const = 0;
    // A disabled control is drawn differently; its input goes on.
    virtual void SetEnabled(bool enabled) { enabled_ = enabled; }
    // The kind's drawing, colour as it stands.
    virtual void Draw(float x, float y, float angle, float hscale, float vscale) = 0;
    virtual void ApplyColor(int a, int r, int g, int b) = 0;

    // A fade time of 0 shows or hides at once.
    void SetVisible(bool visible, int fadeMs);
    void SetColor(int a, int r, int g, int b);
    TPointF GetLocalPos() const { return {localX_, localY_}; }
    float GetLocalX() const { return localX_; }
    float GetLocalY() const { return localY_; }
    // Only remembered: the control doesn't move.
    void SetLocalPos(float x, float y);
    void SetSoundOnClick(const std::string& name) { clickSound_ = name; }
    void SetSoundOnCover(const std::string& name) { coverSound_ = name; }

    bool IsVisible() const { return visible_; }
    bool IsEnabled() const { return enabled_; }
    float GetAlpha() const { return alpha_; }
    TColor GetColor() const { return color_; }

protected:
    // The engine-backed kinds' sounds for the frame's events.
    void PlayEventSounds(bool coverBegin, bool pressBegin) const;

    bool coverBegin_ = false;
    bool coverEnd_ = false;
    bool pressBegin_ = false;
    bool clicked_ = false;
    bool covered_ = false;

private:
    void DrawFaded(float x, float y, float angle, float hscale, float vscale);

    std::string clickSound_;
    std::string coverSound_;
    float localX_;
    float localY_;
    bool enabled_ = true;
    bool visible_ = true;
    int fadeMs_ = 0;
    float alpha_ = 255.0f;
    TColor color_{255, 255, 255, 255};
};

// A control seen as a drawable: drawing it renders it, fade included.
class TRenderedControl final : public TDrawable {
public:
    explicit TRenderedControl(TGuiControl& control) : control_(control) {}
    void Draw(float x, float y, float angle, float hscale, float vscale) override {
        control_.Render(x, y, angle, hscale, vscale);
    }

private:
    TGuiControl& control_;
};
