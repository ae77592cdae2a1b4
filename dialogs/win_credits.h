// The credits, shown from the help window: the author lines of the game data's "credits" scroll
// along one effect each, every line started "delay" ms after the one before it, and when the last
// has gone by they all start over with the same stagger, until the player clicks OK.
#pragma once

#include <memory>
#include <vector>

#include "engine/fx.h"
#include "shell/gui_controls.h"
#include "shell/win_base.h"

class WinCredits : public WinBase {
public:
    // Throws KWindowCreationError when "WINDOW_CREDITS" can't be opened, and the Lua access error
    // when a key of "credits" is missing.
    WinCredits();
    ~WinCredits() override;

    // Every line from its start, unseen until its effect brings it in.
    void OnShow() override;

    std::size_t GetLineCount() const { return lines_.size(); }
    TGuiText& GetLine(std::size_t i) { return *lines_[i]; }
    const CFX& GetLineFx(std::size_t i) const { return scrolls_[i]; }

protected:
    void Process() override;

private:
    // At its effect's point, in whole pixels.
    void PlaceLine(std::size_t i);

    std::vector<std::unique_ptr<TGuiText>> lines_;
    std::vector<CFX> scrolls_;
    TGuiButton ok_;
};
