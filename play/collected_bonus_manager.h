// The collected-bonus manager: every collected element is a point toward the chosen spell kind;
// reaching the kind's cost grants a spell of it, or raises the held one a level (at most 2). The
// player arms the held spell, sees its area wobble under the cursor and fires it at a cell; the
// manager runs it until its work is done, then lets it go and chooses the next kind, avoiding the
// one just used. It also draws the spell panel of the HUD.
#pragma once

#include <cstdint>

class LuaValue;
class TCollectedBonus;
class TBinaryReader;
class TBinaryWriter;

// A cell's extra draw offsets, scales and angle (degrees), added with TCell::AddTransform.
struct CellTransform {
    float dx = 0;
    float dy = 0;
    float hscale = 1.0f;
    float vscale = 1.0f;
    float angle = 0;
};

constexpr int kHoverEffects = 4;
constexpr int kCollectedBonusKinds = 6;  // kinds 0 to 5
constexpr int kCollectedBonusMaxLevel = 2;
constexpr std::int32_t kNoCollectedBonus = -1;  // no kind chosen, no bonus held

// The saved fields, in the file's order.
struct CollectedBonusSave {
    std::int32_t total = 0;                       // points toward the next grant
    std::int32_t kind = kNoCollectedBonus;        // the chosen kind
    std::int32_t previousKind = kNoCollectedBonus;
    std::int32_t level = kNoCollectedBonus;       // of the held bonus
};

namespace CollectedBonusManager {

// Made once with the level screen, released with it.
void LoadResources();
void Release();
// A level starts with no points and no bonus; its `accumulated_bonuses` give each kind's weight
// and cost.
void Init(const LuaValue& level);

// The number of elements of a collection; none count while a bonus works.
void AddPoints(int n);
// The chosen kind's bonus, or n levels more for the held one.
void Grant(int n);
// Arming needs a held bonus that is not at work.
void Arm();
void Disarm();
// Fires the held bonus at the cell when it can be applied there; else it stays armed.
void Apply(int x, int y);

// Once per play frame, after the cells' transforms were reset.
void Update();
void Render();

bool IsArmed();
bool IsWorking();
// A bonus is held and not at work.
bool IsHeldIdle();
// The held idle bonus's level, -1 when none.
int GetHeldLevel();
// The held bonus, at work or not; none when none is held.
const TCollectedBonus* GetHeld();
// The chosen kind, -1 when none.
int GetKind();
int GetPoints();
// The context tip of the held idle bonus's kind (24 + kind) once its grant has shown; -1 when none.
int GetDueTip();

// Hover effect number (x + y * field width) mod 4.
CellTransform HoverTransform(int x, int y);
// Every cell that the held bonus would affect from target (x, y) wobbles.
void Highlight(int x, int y);

// The points total, the kind, the previous kind and the held bonus's level (-1: none held).
void Save(TBinaryWriter& out);
// Reads and checks the fields: points not below 0, kinds -1 to 5, a level -1 to 2 and a held
// bonus only of a chosen kind. False, with the reader marked failed and a log line, otherwise.
bool Read(TBinaryReader& in, CollectedBonusSave& save);
// Nothing armed or at work; the totals as saved, and a held bonus (even one that was at work)
// granted again, idle, at its saved level.
void Restore(const CollectedBonusSave& save);
bool Load(TBinaryReader& in);

}  // namespace CollectedBonusManager
