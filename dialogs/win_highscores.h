// The high-score table (table 1), and the name of a new row: when a finished game left the active
// profile asking for the table and its total mana earns a place, showing the window adds the row
// under the profile's name and lets the player retype that name (OK or either Enter key confirms).
// OK in viewing closes the window with no result; Escape closes it with cancel, the row keeping
// the name it has.
#pragma once

#include <vector>

#include "shell/gui_controls.h"
#include "shell/highscores.h"
#include "shell/orb_act.h"
#include "shell/win_base.h"

class WinHighscores : public WinBase {
public:
    enum Mode : int { kNameEntry = 0, kViewing = 1 };
    static constexpr int kTable = 1;

    WinHighscores();

    // Adds the pending score's row when it reaches the table, clears the profile's request either
    // way and reloads the rows. Without a new row the window shows the table only.
    void OnShow() override;

    int GetMode() const { return mode_; }
    int GetPosition() const { return position_; }
    const std::vector<HighscoreEntry>& GetRows() const { return rows_; }
    float GetRowHeight() const { return rowHeight_; }
    TGuiEdit& GetEdit() { return edit_; }
    TGuiButton& GetOkButton() { return ok_; }

protected:
    void Process() override;
    // The rows, one under the other; the new row's name as the edit.
    void RenderOverControls() override;

private:
    void ReloadRows();
    // The edit over the name of row `row`.
    void PlaceEdit(int row);

    int mode_ = kViewing;
    int position_ = 0;
    std::vector<HighscoreEntry> rows_;
    float rowHeight_ = 0;
    TGuiText namesCaption_;
    TGuiText scoresCaption_;
    TGuiText numberText_;
    TGuiText nameText_;
    TGuiText scoreText_;
    // Drawn and stepped by the window itself: it sits on one row and only during name entry.
    TGuiEdit edit_;
    TGuiButton ok_;
    ORB_Act enter_;
};
