#include "play/collected_bonus_manager.h"

#include <array>

#include "engine/cursor.h"
#include "engine/fx.h"
#include "engine/log.h"
#include "play/game_field.h"
#include "shell/streams.h"

namespace {

constexpr const char* kHoverEffect = "area_hint";
constexpr const char* kMenuCursor = "cursor_menu";
constexpr const char* kTag = "CollectedBonusManager";

struct ManagerState {
    bool armed = false;
    bool working = false;
    std::int32_t total = 0;
    std::int32_t kind = kNoCollectedBonus;
    std::int32_t previousKind = kNoCollectedBonus;
    std::array<CFX, kHoverEffects> hover;
};

ManagerState& State() {
    static ManagerState state;
    return state;
}

bool IsKindOrNone(std::int32_t kind) { return kind >= kNoCollectedBonus && kind < kCollectedBonusKinds; }

bool Reject(TBinaryReader& in, const char* why, int value) {
    LOG_Print(LOG_ERROR, kTag, "Read", "saved collected bonus rejected: %s (%d)", why, value);
    in.Fail();
    return false;
}

}  // namespace

void CollectedBonusManager::LoadResources() {
    for (CFX& fx : State().hover)
        fx.StartByName(kHoverEffect, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven);
}

void CollectedBonusManager::Release() {
    ManagerState& s = State();
    s.armed = false;
    s.working = false;
}

void CollectedBonusManager::Init(const LuaValue& /*level*/) {
    ManagerState& s = State();
    s.armed = false;
    s.working = false;
    s.total = 0;
    s.kind = kNoCollectedBonus;
    s.previousKind = kNoCollectedBonus;
}

// No bonus to earn: the points have nothing to count toward.
void CollectedBonusManager::AddPoints(int /*n*/) {}

// Arming needs a held bonus, and none is ever held.
void CollectedBonusManager::Arm() {}

void CollectedBonusManager::Disarm() {
    CUR_SetNum(kMenuCursor);
    State().armed = false;
}

void CollectedBonusManager::Apply(int /*x*/, int /*y*/) {}

void CollectedBonusManager::Update() {
    constexpr float kPlatformDelta = -1.0f;
    for (CFX& fx : State().hover) fx.Update(kPlatformDelta);
}

// The panel shows the held bonus only.
void CollectedBonusManager::Render() {}

bool CollectedBonusManager::IsArmed() { return State().armed; }
bool CollectedBonusManager::IsWorking() { return State().working; }
bool CollectedBonusManager::IsHeldIdle() { return false; }
int CollectedBonusManager::GetHeldLevel() { return -1; }

CellTransform CollectedBonusManager::HoverTransform(int x, int y) {
    int width = GameField::GetSize().first;
    int index = (x + y * width) % kHoverEffects;
    if (index < 0) index += kHoverEffects;
    const CFX& fx = State().hover[index];
    return {fx.GetX(), fx.GetY(), fx.GetHScale(), fx.GetVScale(), fx.GetAngle()};
}

void CollectedBonusManager::Save(TBinaryWriter& out) {
    const ManagerState& s = State();
    std::int32_t level = GetHeldLevel();
    Transfer(out, s.total);
    Transfer(out, s.kind);
    Transfer(out, s.previousKind);
    Transfer(out, level);
}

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

void CollectedBonusManager::Apply(const CollectedBonusSave& save) {
    ManagerState& s = State();
    s.armed = false;
    s.working = false;
    s.total = save.total;
    s.kind = save.kind;
    s.previousKind = save.previousKind;
}

bool CollectedBonusManager::Load(TBinaryReader& in) {
    CollectedBonusSave save;
    if (!Read(in, save)) return false;
    Apply(save);
    return true;
}
