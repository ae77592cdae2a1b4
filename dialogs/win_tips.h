// Context tips: small windows that explain a game element when the player meets it. Tip n (0 to
// 38) has a fixed key naming its entry in the game data's WinTips table, which gives everything
// else: the engine window, the close button, the controls, the arrow, the point and when the tip
// is due. The active profile remembers the tips it has seen; its showTips turns off all but the
// "always" tips. A bad tip number is logged and shows nothing.
#pragma once

#include <memory>

#include "shell/drawable.h"
#include "shell/gui_collection.h"
#include "shell/gui_controls.h"
#include "shell/win_base.h"

class LuaValue;
class TSprite;

constexpr int kTipCount = 39;
// Tips_Show's point when the caller has none: the tip's own "coords".
constexpr float kTipOwnPoint = -10000.0f;

// The key of tip n; nullptr when n is not a tip number.
const char* Tips_GetKey(int n);

class WinTips : public WinBase {
public:
    // settings: the tip's WinTips entry (win_name, button, gui). Throws the Lua access error
    // when one is missing, KWindowCreationError when the engine window can't be opened.
    explicit WinTips(const LuaValue& settings);
    ~WinTips() override;

    // Places the window for the point: with an arrow, off the point's nearest corner by the
    // arrow size, on the side of the screen's middle (the arrow turned towards the point);
    // without, centred on it.
    void PlaceAt(float x, float y, bool hasArrow);

    bool HasArrow() const { return arrow_; }
    float GetArrowAngle() const { return arrowAngle_; }
    TPointF GetArrowPoint() const { return {arrowX_, arrowY_}; }
    TGuiCollection& GetCollection() { return gui_; }
    TGuiButton& GetCloseButton() { return close_; }

protected:
    // No drags; the collection follows the window; the close button closes it.
    void Process() override;
    // The arrow, under the window so its base tucks under the frame.
    void RenderBeforeWindow() override;
    void RenderOverControls() override;

private:
    TGuiCollection gui_;
    bool arrow_ = false;
    float arrowAngle_ = 0;  // degrees
    float arrowX_ = 0;
    float arrowY_ = 0;
    std::shared_ptr<TSprite> arrowSprite_;
    TGuiButton close_;
};

// Whether tip n is due now: never with showTips off unless the tip is "always"; a tip shown
// "one time" only while the profile hasn't seen it. False for a bad number or a tip whose
// settings can't be read (both logged).
bool Tips_ShouldShow(int n);
// Marks tip n seen by the active profile and makes its window, placed for (x, y) (both
// kTipOwnPoint: the tip's "coords") and ready for the caller to show as its modal dialog. No
// result handler is bound: the window closes on its button or on Escape. Empty for a bad number.
std::shared_ptr<WinTips> Tips_Show(int n, float x, float y);
