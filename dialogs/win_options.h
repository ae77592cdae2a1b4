// The options: music and sound volumes, full screen or window, colour depth, the game's cursors
// and the context tips. Volumes and the cursor mode take effect at once and stay so even when the
// window is cancelled; only done switches the window mode and writes the options file. A change
// of the colour depth takes effect at the next start, which the restart message says.
#pragma once

#include <memory>
#include <vector>

#include "dialogs/win_message.h"
#include "shell/gui_controls.h"
#include "shell/win_base.h"

class WinOptions : public WinBase {
public:
    // Each list's items, as the data orders them.
    enum ListItem : int { kFirstItem = 0, kSecondItem = 1 };

    WinOptions();

    // The sliders and lists from the present settings, then the opening sparkle.
    void OnShow() override;

    TGuiSlider& GetMusicSlider() { return music_; }
    TGuiSlider& GetSoundSlider() { return sound_; }
    TGuiList& GetFullScreenList() { return fullScreen_; }
    TGuiList& GetQualityList() { return quality_; }
    TGuiList& GetCursorsList() { return cursors_; }
    TGuiList& GetTipsList() { return tips_; }
    TGuiButton& GetDoneButton() { return done_; }
    const std::shared_ptr<WinMessage>& GetRestartMessage() const { return restart_; }

protected:
    void Process() override;

private:
    // While the slider is dragged (and at the drag's end, when its value is final): the window
    // stays put and the volume follows the knob.
    void FollowSlider(TGuiSlider& slider, int& volume);

    TGuiSlider music_;
    TGuiSlider sound_;
    TGuiList fullScreen_;
    TGuiList quality_;
    TGuiList cursors_;
    TGuiList tips_;
    TGuiButton done_;
    std::vector<std::unique_ptr<TGuiText>> captions_;
    std::shared_ptr<WinMessage> restart_;
};
