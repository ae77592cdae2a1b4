/*
 * Turns collected points into a held spell and carries it from grant to shot, with all data in the
 * one object that State returns. Init sets weights and costs, AddPoints picks a kind and calls
 * Grant, Arm and Apply take the held bonus from idle to working, and Update drops it once its work
 * is over. Render is more than drawing: it steps the panel's effects and ends the appearing phase
 * that GetDueTip waits for. Init has to run before AddPoints or Grant can act, since noBonuses
 * starts out true.
 */
#include "play/collected_bonus_manager.h"

#include <array>
#include <boost/format.hpp>
#include <memory>
#include <vector>

#include "engine/cursor.h"
#include "engine/fx.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "engine/sound.h"
#include "play/collected_bonus.h"
#include "play/game_field.h"
#include "play/level_host.h"
#include "shell/action_queue.h"
#include "shell/color.h"
#include "shell/fx_object.h"
#include "shell/gui_controls.h"
#include "shell/lua_file.h"
#include "shell/sprite_object.h"
#include "shell/streams.h"
#include "shell/weighted_random.h"

namespace {

constexpr const char* kHoverEffect = "area_hint";
constexpr const char* kMenuCursor = "cursor_menu";
constexpr const char* kBonusCursor = "cursor_bonus";
constexpr const char* kTag = "CollectedBonusManager";
constexpr float kPlatformDelta = -1.0f;  // HGE's own frame time
constexpr int kStepByTimeSource = -1;
constexpr int kNoFade = 0;
constexpr float kOwnPos = -10000.0f;
// Counts the first pick too, so a kind is redrawn at most 9 times. Without a limit, a level with a
// single weighted kind would loop forever once that kind had been used.
constexpr int kPicksAvoidingPrevious = 10;
constexpr int kFirstSpellTip = 24;  // tips 24 to 29 introduce the kinds

struct ManagerState {
    // Cleared by Init when the chooser's weights add up to something other than 0; until then
    // AddPoints and Grant return at once.
    bool noBonuses = true;
    bool armed = false;
    // Update calls through held on the strength of this flag alone, so whatever clears held must
    // clear working as well.
    bool working = false;
    // Set by a grant that makes or raises a bonus, cleared by Render when both grant effects are
    // over.
    bool appearing = false;
    std::int32_t total = 0;
    std::int32_t kind = kNoCollectedBonus;
    // Outlives kind, which goes back to -1 after the shot, so that the next pick can steer away
    // from it.
    std::int32_t previousKind = kNoCollectedBonus;
    std::unique_ptr<TCollectedBonus> held;
    TWeightedRandom chooser;
    std::array<int, kCollectedBonusKinds> costs{};
    std::array<CFX, kHoverEffects> hover;

    // The effects named by level are made by SetLevelEffects and stay null until the first grant.
    // activeFx is the same at every level and comes from LoadResources.
    std::unique_ptr<TFxEffect> iconFx;
    std::unique_ptr<TFxEffect> iconAppearFx;
    std::unique_ptr<TFxEffect> activeFx;
    std::unique_ptr<TFxEffect> light1Fx;
    std::unique_ptr<TFxEffect> light2Fx;
    std::unique_ptr<TFxEffect> grantFx;
    std::unique_ptr<TSprite> light1;
    std::unique_ptr<TSprite> light2;
    std::unique_ptr<TSprite> appear;
    std::unique_ptr<TGuiText> powerText;
    std::unique_ptr<TGuiText> nameText;
};

// Never destroyed: its sprites and its held bonus's elements hold engine sprites, which must not be
// let go after the engine's tables are gone at exit. Release empties it.
ManagerState& State() {
    static ManagerState* state = new ManagerState;
    return *state;
}

bool IsKindOrNone(std::int32_t kind) { return kind >= kNoCollectedBonus && kind < kCollectedBonusKinds; }

// Marks the reader failed as well as answering false, so a caller that looks only at in.Failed()
// also learns of the bad value.
bool Reject(TBinaryReader& in, const char* why, int value) {
    LOG_Print(LOG_ERROR, kTag, "Read", "saved collected bonus rejected: %s (%d)", why, value);
    in.Fail();
    return false;
}

// texts.COLLECTED_BONUS[key with the number for "%1%"].
std::string PanelText(const char* key, int n) {
    std::string text;
    INI_GetStr(text, "texts", "COLLECTED_BONUS", (boost::format(key) % n).str().c_str());
    return text;
}

std::unique_ptr<TFxEffect> NumberedFx(const char* name, int level) {
    return CreateFxEffect((boost::format(name) % level).str());
}

// The level picks the effects by name: level 2 gives cb_icon_2 and cb_effect_2. Raising
// kCollectedBonusMaxLevel therefore calls for effects with the matching names.
void SetLevelEffects(int level) {
    ManagerState& s = State();
    s.light1Fx = NumberedFx("cb_light_1_%1%", level);
    s.light2Fx = NumberedFx("cb_light_2_%1%", level);
    s.iconFx = NumberedFx("cb_icon_%1%", level);
    s.iconAppearFx = CreateFxEffect("cb_icon_appear");
    s.grantFx = NumberedFx("cb_effect_%1%", level);
    if (TLevelHost* host = LevelHost_Get())
        host->AddParticles("colbonus_add", static_cast<int>(kFxParamNotGiven), static_cast<int>(kFxParamNotGiven));
}

void Step(TFxEffect* fx) {
    if (fx) fx->Update(kStepByTimeSource);
}

// A missing effect counts as over; otherwise Render would never leave the appearing phase.
bool IsOver(const TFxEffect* fx) { return !fx || fx->IsOver(); }

// The held bonus draws its own icon; the effect supplies only place, angle, scale and colour. tint
// must stay in scope until RenderIcon has run.
void DrawIcon(const TFxEffect* fx) {
    ManagerState& s = State();
    if (!fx || !s.held) return;
    ScopedColor tint(fx->GetColor());
    TPointF at = fx->GetPos();
    s.held->RenderIcon(at.x, at.y, fx->GetAngle(), fx->GetHScale(), fx->GetVScale());
}

void DrawWithFx(TSprite* sprite, const TFxEffect* fx) {
    if (!sprite || !fx) return;
    SetSpriteColorFromFx(*sprite, fx->GetFx());
    DrawSpriteWithFx(*sprite, fx->GetFx());
}

// Steps the two effects as well as drawing, so it belongs in a frame only once. Frames that skip
// it (bonus armed, at work, or newly appearing at level 0) do not step the lights.
void DrawLights() {
    ManagerState& s = State();
    Step(s.light1Fx.get());
    Step(s.light2Fx.get());
    DrawWithFx(s.light1.get(), s.light1Fx.get());
    DrawWithFx(s.light2.get(), s.light2Fx.get());
}

// The text's own place, upright and at its size.
void DrawText(TGuiText* text) {
    if (text) text->Render(kOwnPos, kOwnPos, 0, 1, 1);
}

}  // namespace

// Has to precede the first Grant: texts are filled there only if they exist, and the name is set
// only when a bonus is made, not when it is raised.
void CollectedBonusManager::LoadResources() {
    ManagerState& s = State();
    s.light1 = CreateSpriteObject("collected_bonus_light_1");
    s.light2 = CreateSpriteObject("collected_bonus_light_2");
    s.appear = CreateSpriteObject("collected_bonus_appear_effect");
    s.powerText = std::make_unique<TGuiText>("collected_bonus_power");
    s.nameText = std::make_unique<TGuiText>("collected_bonus_name");
    s.activeFx = CreateFxEffect("cb_icon_active");
    for (CFX& fx : s.hover)
        fx.StartByName(kHoverEffect, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven);
}

// The chooser, costs, kind and points stay as they are; Init sets those afresh.
void CollectedBonusManager::Release() {
    ManagerState& s = State();
    s.held.reset();
    s.armed = false;
    s.working = false;
    s.appearing = false;
    s.light1.reset();
    s.light2.reset();
    s.appear.reset();
    s.powerText.reset();
    s.nameText.reset();
    // Goes through addresses because unique_ptrs cannot be copied into the list.
    for (auto* fx : {&s.iconFx, &s.iconAppearFx, &s.activeFx, &s.light1Fx, &s.light2Fx, &s.grantFx}) fx->reset();
}

void CollectedBonusManager::Init(const LuaValue& level) {
    ManagerState& s = State();
    std::vector<int> weights(kCollectedBonusKinds, 0);
    s.costs.fill(0);
    LuaValue list = level.Field("accumulated_bonuses");
    int entries = list.Length();
    for (int i = 1; i <= entries; ++i) {
        LuaValue entry = list.Index(i);
        int type = entry.Field("type").ToInt();
        int weight = entry.Field("weight").ToInt();
        int cost = entry.Field("upgrade_cost").ToInt();
        // type becomes an array index below, so its range is checked first. A bad entry is skipped
        // and the rest of the list still counts.
        if (type < 0 || type >= kCollectedBonusKinds) {
            LOG_Print(LOG_WARNING, kTag, "Init", "wrong bonus_type %d", type);
            continue;
        }
        // A later entry of the same type overwrites an earlier one. A kind without an entry keeps
        // weight 0 and cost 0.
        weights[static_cast<size_t>(type)] = weight;
        s.costs[static_cast<size_t>(type)] = cost;
    }
    s.chooser.SetWeights(weights);
    s.kind = kNoCollectedBonus;
    s.previousKind = kNoCollectedBonus;
    s.held.reset();
    s.armed = false;
    s.working = false;
    s.appearing = false;
    s.total = 0;
    // The chooser's own total: a weight it refused counts as 0 here too.
    int sum = 0;
    for (int k = 0; k < kCollectedBonusKinds; ++k) sum += s.chooser.GetWeight(k);
    s.noBonuses = sum == 0;
}

void CollectedBonusManager::AddPoints(int n) {
    ManagerState& s = State();
    if (s.noBonuses || s.working) return;
    // The kind is chosen with the first points, not at the end of the previous shot, so GetKind
    // answers -1 in between.
    if (s.kind == kNoCollectedBonus) {
        s.kind = s.chooser.Pick();
        for (int picks = 1; picks < kPicksAvoidingPrevious && s.kind == s.previousKind; ++picks)
            s.kind = s.chooser.Pick();
        s.previousKind = s.kind;
    }
    s.total += n;
    // Points beyond the cost are dropped and one call grants at most once: with cost 30 and total
    // 28, adding 5 gives 33, one grant and a total of 0.
    if (s.total >= s.costs[static_cast<size_t>(s.kind)]) {
        Grant(1);
        s.total = 0;
    }
}

// n counts only for a bonus already held; a new one is made the same way whatever n is. At the
// highest level nothing is raised, but the text and the sound still follow.
void CollectedBonusManager::Grant(int n) {
    ManagerState& s = State();
    if (s.noBonuses) return;
    if (!s.held) {
        s.held = getCollecteBonus(s.kind);
        if (!s.held) return;
        s.appearing = true;
        SetLevelEffects(s.held->GetLevel());
        if (s.nameText) s.nameText->SetText(PanelText("name_%1%", s.kind));
    } else if (s.held->GetLevel() != kCollectedBonusMaxLevel) {
        s.held->AddLevel(n);
        s.appearing = true;
        // Comes after AddLevel because the effect names are built from the new level.
        SetLevelEffects(s.held->GetLevel());
    }
    if (s.powerText) s.powerText->SetText(PanelText("power_%1%", s.held->GetLevel()));
    SND_Play("colbonus_add", kNoFade);
}

void CollectedBonusManager::Arm() {
    ManagerState& s = State();
    if (!s.held || s.working) return;
    CUR_SetNum(kBonusCursor);
    s.armed = true;
    SND_Play("colbonus_use", kNoFade);
}

void CollectedBonusManager::Disarm() {
    CUR_SetNum(kMenuCursor);
    State().armed = false;
}

void CollectedBonusManager::Apply(int x, int y) {
    ManagerState& s = State();
    if (!s.held) return;
    // CanApply decides before anything else changes, so a refused cell leaves the bonus armed and
    // its name on the panel.
    s.working = s.held->CanApply(x, y);
    if (!s.working) return;
    if (s.nameText) s.nameText->SetText("");
    // Brings back the menu cursor and stops Update from highlighting cells for a bonus already at
    // work.
    Disarm();
    s.held->Apply(x, y);
    if (TLevelHost* host = LevelHost_Get()) host->SetCollectedBonusUsed();
}

void CollectedBonusManager::Update() {
    ManagerState& s = State();
    for (CFX& fx : s.hover) fx.Update(kPlatformDelta);
    if (s.armed) {
        auto [x, y] = GameField::ScreenToCell(static_cast<float>(CUR_GetX()), static_cast<float>(CUR_GetY()));
        Highlight(x, y);
    }
    // A true answer means the spell's work is over. Clearing kind makes the next AddPoints choose
    // again; total is not touched, so 12 points gathered toward an upgrade before the shot count
    // toward the next kind.
    if (s.working && s.held->Update()) {
        s.held.reset();
        s.kind = kNoCollectedBonus;
        s.working = false;
    }
}

void CollectedBonusManager::Render() {
    ManagerState& s = State();
    if (!s.held) return;
    if (s.working) {
        s.held->Render();
        return;
    }
    Step(s.iconFx.get());
    // Tested before armed, so a bonus armed during its grant shows the armed icon only after the
    // grant effects are over.
    if (s.appearing) {
        Step(s.iconAppearFx.get());
        Step(s.grantFx.get());
        // A new bonus brings its icon in with the appear effect; a raised one keeps its usual icon
        // and lights.
        if (s.held->GetLevel() == 0) {
            DrawIcon(s.iconAppearFx.get());
        } else {
            DrawLights();
            DrawIcon(s.iconFx.get());
        }
        DrawWithFx(s.appear.get(), s.grantFx.get());
        if (IsOver(s.iconAppearFx.get()) && IsOver(s.grantFx.get())) s.appearing = false;
    } else if (s.armed) {
        Step(s.activeFx.get());
        DrawIcon(s.activeFx.get());
    } else {
        DrawLights();
        DrawIcon(s.iconFx.get());
    }
    DrawText(s.powerText.get());
    DrawText(s.nameText.get());
}

bool CollectedBonusManager::IsArmed() { return State().armed; }
bool CollectedBonusManager::IsWorking() { return State().working; }
bool CollectedBonusManager::IsHeldIdle() { return State().held && !State().working; }
int CollectedBonusManager::GetHeldLevel() { return IsHeldIdle() ? State().held->GetLevel() : -1; }
const TCollectedBonus* CollectedBonusManager::GetHeld() { return State().held.get(); }
int CollectedBonusManager::GetKind() { return State().kind; }
int CollectedBonusManager::GetPoints() { return State().total; }

int CollectedBonusManager::GetDueTip() {
    const ManagerState& s = State();
    if (!IsHeldIdle() || s.appearing || s.kind == kNoCollectedBonus) return -1;
    // Kind 3 gives tip 27.
    return kFirstSpellTip + s.kind;
}

CellTransform CollectedBonusManager::HoverTransform(int x, int y) {
    int width = GameField::GetSize().first;
    // On a field 10 cells wide, cell (3, 2) gives 23, and 23 % 4 picks effect 3. Neighbours in a
    // row get different effects.
    int index = (x + y * width) % kHoverEffects;
    // The remainder keeps the sign of the dividend in C++: cell (-1, 0) gives -1, which becomes 3.
    if (index < 0) index += kHoverEffects;
    const CFX& fx = State().hover[static_cast<size_t>(index)];
    return {fx.GetX(), fx.GetY(), fx.GetHScale(), fx.GetVScale(), fx.GetAngle()};
}

void CollectedBonusManager::Highlight(int x, int y) {
    const TCollectedBonus* held = State().held.get();
    if (!held) return;
    auto [width, height] = GameField::GetSize();
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j) {
            // The target need not be on the field for this loop; Affects alone decides which field
            // cells belong to the area.
            if (!held->Affects(x, y, i, j)) continue;
            CellTransform t = HoverTransform(i, j);
            GameField::CellAt(i, j).AddTransform(t.dx, t.dy, t.hscale, t.vscale, t.angle);
        }
}

// A bonus at work is saved as held: the restarted game gives it back unused.
void CollectedBonusManager::Save(TBinaryWriter& out) {
    const ManagerState& s = State();
    std::int32_t level = s.held ? s.held->GetLevel() : kNoCollectedBonus;
    // Read takes the fields back in this same order, so the two must change together.
    Transfer(out, s.total);
    Transfer(out, s.kind);
    Transfer(out, s.previousKind);
    Transfer(out, level);
}

// After a false answer save may hold values that were never accepted, so it must not go to
// Restore.
bool CollectedBonusManager::Read(TBinaryReader& in, CollectedBonusSave& save) {
    Transfer(in, save.total);
    Transfer(in, save.kind);
    Transfer(in, save.previousKind);
    Transfer(in, save.level);
    if (in.Failed()) {
        LOG_Print(LOG_ERROR, kTag, "Read", "saved collected bonus rejected: cut short");
        return false;
    }
    if (save.total < 0) return Reject(in, "points", save.total);
    if (!IsKindOrNone(save.kind)) return Reject(in, "kind", save.kind);
    if (!IsKindOrNone(save.previousKind)) return Reject(in, "previous kind", save.previousKind);
    if (save.level < kNoCollectedBonus || save.level > kCollectedBonusMaxLevel)
        return Reject(in, "level", save.level);
    // A held bonus is always of the chosen kind.
    if (save.level != kNoCollectedBonus && save.kind == kNoCollectedBonus)
        return Reject(in, "held bonus without a kind", save.level);
    return true;
}

// Init for the level must have run first: while noBonuses is true, Grant returns at once and the
// saved bonus would not come back.
void CollectedBonusManager::Restore(const CollectedBonusSave& save) {
    ManagerState& s = State();
    s.armed = false;
    s.working = false;
    s.appearing = false;
    s.held.reset();
    s.total = save.total;
    s.kind = save.kind;
    s.previousKind = save.previousKind;
    if (save.level == kNoCollectedBonus) return;
    // The first grant makes the bonus at level 0, the second raises it to the saved level.
    Grant(1);
    // For a saved level of 2 this calls AddLevel(2); for 0 it adds nothing.
    Grant(save.level);
}

bool CollectedBonusManager::Load(TBinaryReader& in) {
    CollectedBonusSave save;
    // Reading into a local leaves the manager's state as it was when the save is rejected.
    if (!Read(in, save)) return false;
    Restore(save);
    return true;
}
