// The engine's item chooser: a background, a left and a right arrow, and the selected item's text
// between them. A click on an arrow selects the previous or the next item, wrapping around. Each
// arrow has its own hover and press animation on its own sprites; the event queries answer for
// either arrow.
#pragma once

#include <string>

#include "engine/gui_control.h"
#include "engine/gui_tables.h"

class KGuiList : public KGuiPlacedControl<KGuiList> {
public:
    // A description that is missing, or whose sprites don't load, changes nothing.
    void Init(const char* localName, int window, int originX, int originY);
    void Update();
    void Draw();

    void RefreshPos();

    bool IsCoverBegin() const { return arrows_[0].coverBegin || arrows_[1].coverBegin; }
    bool IsCoverEnd() const { return arrows_[0].coverEnd || arrows_[1].coverEnd; }
    bool IsPressBegin() const { return arrows_[0].pressBegin || arrows_[1].pressBegin; }
    bool IsCovered() const { return arrows_[0].covered || arrows_[1].covered; }
    // Either arrow was clicked in this frame: the selection changed.
    bool IsClicked() const { return arrows_[0].clicked || arrows_[1].clicked; }
    int GetIndex() const { return selected_; }
    // Ignored unless 0 <= index < the item count.
    void SetIndex(int index);
    bool IsShown() const { return visible_; }
    void SetShown(bool shown) { visible_ = shown; }

private:
    enum { kLeft = 0, kRight = 1 };
    struct Arrow {
        int state = GUI_STATE_IDLE, frame = 0, timer = 0;
        bool hovering = false, pressed = false, covered = false;
        bool coverBegin = false, coverEnd = false, pressBegin = false, clicked = false;
    };

    void InputStep(int side, bool down);
    void Animate(int side);
    void DrawArrow(int side) const;
    void DrawSprite(int sprite, int x, int y, int frame) const;

    int sprites_[5] = {-1, -1, -1, -1, -1};  // left, left pressed, right, right pressed, background
    int values_[28] = {};                    // S[0..27]
    Arrow arrows_[2];
    std::string items_[kGuiMaxListItems];
    int count_ = 0;
    int selected_ = 0;
    bool hasText_ = false;
    std::string font_;
};
