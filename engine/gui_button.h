// The engine's push button: a normal sprite with a hover animation, a pressed sprite with a press
// animation, a caption in one of three fonts, optional cover and uncover effects that take over
// the drawing while they run, and particle systems (always on, while covered, at each press).
// Input is read only in frames in which the animation did not step a frame, and a press counts
// only when the mouse button went down over the button.
#pragma once

#include <memory>
#include <string>

#include "engine/fx.h"
#include "engine/gui_control.h"
#include "engine/gui_ps_group.h"

class KGuiButton : public KGuiPlacedControl<KGuiButton> {
public:
    KGuiButton();
    // Clears the particle groups, unless the engine is quitting.
    ~KGuiButton();

    // A description that is missing, or whose sprites don't load, changes nothing.
    void Init(const char* localName, int window, int originX, int originY);
    void Update();
    void Draw();

    void RefreshPos();

    // A press ended: released over the button, or the pointer left while it was held.
    bool IsReleased() const { return released_; }
    // The game's button reads its press and its release once: reading clears them.
    void ClearPressBegin() { pressBegin_ = false; }
    void ClearReleased() { released_ = false; }
    // Forgets the pointer: no events, not covered, hovering or pressed, state idle.
    void ResetInput();

private:
    // What the button looks like in one of its two looks: a sprite frame and a caption.
    struct Look {
        int sprite;
        int frame;
        const std::string* font;
        int captionX, captionY;  // the caption's centre from the top-left corner
    };

    void InputStep();
    void DrawFrame(const Look& look) const;
    void DrawFrameEx(const Look& look, const CFX* transform, int a, int r, int g, int b) const;
    void PrintCaption(const Look& look) const;
    void PrintCaptionInColour(const Look& look, int a, int r, int g, int b) const;
    void DrawWithEffect(const CFX& fx, const Look& base, const Look& highlight, bool cover) const;
    void DrawByState() const;
    void DrawGroup(GuiPsGroup* group) const;

    int normal_ = -1;
    int pressedSprite_ = -1;
    int values_[16] = {};  // S[0..15]
    std::string caption_;
    bool hasCaption_ = false;
    std::string fonts_[3];  // idle, hover, pressed
    CFX coverFx_, uncoverFx_;
    bool hasCoverFx_ = false, hasUncoverFx_ = false;
    bool modes_[4] = {};  // S[20..23]
    std::unique_ptr<GuiPsGroup> groupA_;  // the always-running and the cover particle systems
    std::unique_ptr<GuiPsGroup> groupB_;  // the systems started at presses
    int centreX_ = 0, centreY_ = 0;
    float spriteX_ = 0, spriteY_ = 0;  // where this draw puts the sprites' hot spots
    int alwaysSlot_ = -1;
    bool hasAlways_ = false;
    int coverSlot_ = -1;
    bool hasCoverParticles_ = false;
    std::string pressParticles_;
    bool hasPressParticles_ = false;
    bool latched_ = false;
    bool startedOver_ = false;
    bool released_ = false;
};
