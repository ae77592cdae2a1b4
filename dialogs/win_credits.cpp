/*
 * Makes one text control and one scroll effect for each author in the Lua data, kept at the same
 * index in two lists, and moves each text to its effect's point on every step. The constructor
 * only sets the staggered waits; OnShow restarts the effects, so each showing begins from the
 * first line. Closing is left to the button alone.
 */
#include "dialogs/win_credits.h"

#include <algorithm>
#include <string>

#include "shell/lua_file.h"

namespace {

constexpr const char* kScrollFx = "credits_scroll";
constexpr int kOpaque = 255;

}  // namespace

WinCredits::WinCredits()
    : WinBase("WINDOW_CREDITS", "window_open", "window_close"), ok_("win_credits_button_ok") {
    AddControl(&ok_);
    LuaValue credits = g_gameLua.GetGlobal("credits");
    const int delay = credits.Field("delay").ToInt();
    const float x = credits.Field("string_x").ToFloat();
    const float y = credits.Field("string_y").ToFloat();
    const float x2 = credits.Field("string_x2").ToFloat();
    const float y2 = credits.Field("string_y2").ToFloat();
    LuaValue authors = credits.Field("authors");
    const int count = authors.Length();
    // Lua lists count from 1, the waits from 0: with a delay of 500 the first three lines start
    // after 0, 500 and 1000 ms.
    for (int i = 1; i <= count; ++i) {
        auto line = std::make_unique<TGuiText>("win_credits_scroll_text");
        line->SetText(authors.Index(i).ToString());
        // The base gets a bare pointer while lines_ owns the control; moving the unique_ptr
        // doesn't move the control, so the pointer stays good.
        AddControl(line.get());
        lines_.push_back(std::move(line));
        CFX scroll(kScrollFx, x, y, x2, y2);
        // At rate 0 the line waits at its start; Restart keeps the wait, so every loop staggers alike.
        scroll.SetPause((i - 1) * delay, 0.0f);
        scrolls_.push_back(std::move(scroll));
    }
}

WinCredits::~WinCredits() = default;

void WinCredits::OnShow() {
    WinBase::OnShow();
    const TPointF at = GetPos();
    GetPsGroup().AddWithFX("win_appear", "win_ps_appear", static_cast<int>(at.x), static_cast<int>(at.y),
                           static_cast<int>(at.x), static_cast<int>(at.y), true);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        scrolls_[i].Restart();
        PlaceLine(i);
        lines_[i]->SetColor(0, kOpaque, kOpaque, kOpaque);
    }
}

void WinCredits::PlaceLine(std::size_t i) {
    // From the window's corner, where the window draws its controls.
    lines_[i]->SetLocalPos(static_cast<float>(static_cast<int>(scrolls_[i].GetX())),
                           static_cast<float>(static_cast<int>(scrolls_[i].GetY())));
}

void WinCredits::Process() {
    bool allOver = true;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        CFX& scroll = scrolls_[i];
        // Finished lines wait for the slowest one: restarting each by itself would lose the
        // stagger.
        if (!scroll.Update(-1.0f)) allOver = false;
        PlaceLine(i);
        // The window's own opening effect needs no share here: Process only runs once it is over.
        lines_[i]->SetColor(std::clamp(scroll.GetColorA(), 0, kOpaque), kOpaque, kOpaque, kOpaque);
    }
    if (allOver)
        for (CFX& scroll : scrolls_) scroll.Restart();
    if (ok_.IsClicked()) Close();
}
