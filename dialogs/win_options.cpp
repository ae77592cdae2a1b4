/*
 * Shows the present settings in sliders and lists and carries the player's changes back to them.
 * OnShow loads the controls from the globals and the active profile, so each opening starts from
 * what is in force. Process then works in the other direction, one control at a time, and hands
 * volume and cursor changes to Options_Apply. The full-screen list is the exception: its index is
 * read only when done is clicked.
 */
#include "dialogs/win_options.h"

#include <initializer_list>

#include "engine/config.h"
#include "engine/video.h"
#include "engine/window.h"
#include "shell/options.h"
#include "shell/profile.h"

namespace {

constexpr const char* kCoverSound = "menu_move_normal";
constexpr const char* kClickSound = "menu_in";
constexpr int kTrueColourBpp = 32;
constexpr int kLowColourBpp = 16;
constexpr const char* kCaptions[] = {"win_options_text_music",      "win_options_text_sound",
                                     "win_options_text_fullscreen", "win_options_text_quality",
                                     "win_options_text_cursors",    "win_options_text_showtips"};

// The argument is the condition for the second item, so OnShow passes windowed, low colour, no
// custom cursors or tips off. Process reads the lists back by the same mapping; the two must
// change together.
int ItemFor(bool second) { return second ? WinOptions::kSecondItem : WinOptions::kFirstItem; }

}  // namespace

WinOptions::WinOptions()
    : WinBase("WINDOW_OPTIONS", "window_open", "window_close"),
      music_("win_options_slider_music_1"),
      sound_("win_options_slider_sound_1"),
      fullScreen_("win_options_list_fullscreen_1"),
      quality_("win_options_list_quality_1"),
      cursors_("win_options_list_cursors_1"),
      tips_("win_options_list_showtips_1"),
      done_("win_options_button_done"),
      restart_(std::make_shared<WinMessage>()) {
    restart_->SetText("message_options_restart");
    for (TGuiControl* control : std::initializer_list<TGuiControl*>{&fullScreen_, &quality_, &cursors_, &tips_,
                                                                    &music_, &sound_, &done_}) {
        control->SetSoundOnCover(kCoverSound);
        control->SetSoundOnClick(kClickSound);
        AddControl(control);
    }
    for (const char* name : kCaptions) {
        // AddControl is given a bare pointer, so each caption lives in its own allocation, whose
        // address stays the same when the vector grows.
        captions_.push_back(std::make_unique<TGuiText>(name));
        AddControl(captions_.back().get());
    }
}

void WinOptions::OnShow() {
    WinBase::OnShow();
    music_.GetSlider().SetValue(g_optMusicVolume);
    sound_.GetSlider().SetValue(g_optSoundVolume);
    fullScreen_.GetList().SetIndex(ItemFor(g_screenWindowed));
    // A depth other than 32 shows as the second item: 16 does, and so would 24.
    quality_.GetList().SetIndex(ItemFor(g_screenBpp != kTrueColourBpp));
    cursors_.GetList().SetIndex(ItemFor(!g_optCustomCursors));
    const TProfile* profile = Profiles_GetActive();
    // Without an active profile the condition is false and the list shows the first item, tips on.
    tips_.GetList().SetIndex(ItemFor(profile && !profile->showTips));
    const TPointF at = GetPos();
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    GetPsGroup().AddWithFX("win_appear", "win_ps_appear", x, y, x, y, true);
}

void WinOptions::FollowSlider(TGuiSlider& slider, int& volume) {
    if (!slider.GetSlider().IsDragging() && !slider.IsClicked()) return;
    WIN_ForbidMovable(GetWindow());
    volume = slider.GetSlider().GetValue();
    Options_Apply();
}

void WinOptions::Process() {
    FollowSlider(music_, g_optMusicVolume);
    FollowSlider(sound_, g_optSoundVolume);
    if (quality_.IsClicked()) {
        g_screenBpp = quality_.GetList().GetIndex() == kSecondItem ? kLowColourBpp : kTrueColourBpp;
        // Told on every click, even one that wrapped back to the depth running now.
        SetChild(restart_);
    }
    if (cursors_.IsClicked()) {
        g_optCustomCursors = cursors_.GetList().GetIndex() == kFirstItem;
        Options_Apply();
    }
    if (tips_.IsClicked()) {
        // With no active profile there is nowhere to keep the choice, and the click changes only
        // the list.
        if (TProfile* profile = Profiles_GetActive()) profile->showTips = tips_.GetList().GetIndex() == kFirstItem;
    }
    if (done_.IsClicked()) {
        VID_SetWindowed(fullScreen_.GetList().GetIndex() == kSecondItem);
        Options_Save();
        Close();
    }
}
