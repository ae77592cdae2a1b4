// The engine's one-line text field, for player names. A click starts editing; while editing, the
// typing keys append digits, minus signs, letters and spaces while the text stays narrower than
// its width, Backspace takes off the last character (or a whole $...$ token), and Enter or Escape
// released ends editing. The typing keys are input actions shared by every edit, made once the
// edit tables are loaded. The text is UTF-8 and always printed as data, never as a format.
#pragma once

#include <string>

#include "engine/fx.h"
#include "engine/gui_control.h"

// Makes the shared typing actions (the edit tables' loader calls it); until then no edit types.
void GUI_EDIT_MakeTypingActions();

class KGuiEdit : public KGuiPlacedControl<KGuiEdit> {
public:
    // A description that is missing, or whose sprites don't load, changes nothing.
    void Init(const char* localName, int window, int originX, int originY);
    void Update();
    void Draw();

    void RefreshPos();

    // A click on the edit started editing in this frame.
    bool IsClicked() const { return clicked_; }
    bool IsActive() const { return active_; }
    // On also shows the hover look and restarts the caret.
    void SetActive(bool active);
    const std::string& GetText() const { return text_; }
    void GetText(std::string& out) const { out = text_; }
    // Cut to the 99 bytes a text keeps, never inside a character.
    void SetText(const std::string& text);

private:
    void PointerStep(bool down);
    void TypingStep();
    void Backspace();
    int Align() const;

    int background_ = -1, caret_ = -1;
    int values_[16] = {};  // S[0..15]
    std::string text_;
    int maxWidth_ = 0;
    bool digitsOnly_ = false;
    std::string fonts_[3];  // idle, hover, editing
    CFX caretFx_;
    bool active_ = false;
    bool clicked_ = false;
};
