// The trophies level play awards (0 to 11): checked every frame in a fixed order against the
// thresholds of the game data's `trophies_screen`, read at the moment of the check. A threshold
// the data lacks costs only its own trophy: it is logged once and the trophy is skipped. An award
// is in the profile file at once, before anything is shown, so no way of quitting loses it.
#pragma once

class TProfile;

// Every bonus visitor won: awarded by the bonus-level summary, not by these checks.
constexpr int kTrophyAllBonusVisitors = 12;
constexpr int kTrophyNone = -1;

// What the checks read from and do to the running level.
class TTrophyHost {
public:
    virtual ~TTrophyHost() = default;

    // Clicks in a row that collected a group.
    virtual int GetClickStreak() const = 0;
    // Field bonuses fired since the last successful click.
    virtual int GetBonusesInTurn() const = 0;
    virtual void ResetBonusesInTurn() = 0;
    // The game in progress is saved (only while a visitor's task is active).
    virtual void SaveTrophyGame() = 0;
    // The trophies screen presents trophy n and the level then goes on where it was.
    virtual void PresentTrophy(int n) = 0;
};

// A new level-play screen: the missing thresholds are reported again.
void Trophies_Init();
// The first trophy, in the check order, that the profile doesn't hold and whose counter has
// reached its threshold; kTrophyNone when there is none.
int Trophies_FindDue(const TProfile& profile, const TTrophyHost& host);
// The active profile wins the trophy: the game is saved, the flag set and the profiles saved,
// then the trophy is presented.
void Trophies_Award(int trophy, TTrophyHost& host);
// One frame's check on the active profile: awards at most one trophy and answers whether it
// did. After trophy 2 or 3 the turn's bonuses count from 0 again.
bool Trophies_Check(TTrophyHost& host);
