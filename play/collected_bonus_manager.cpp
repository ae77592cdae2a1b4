#include "play/collected_bonus_manager.h"

#include <array>

#include "engine/cursor.h"
#include "engine/fx.h"
#include "play/game_field.h"

namespace {

constexpr const char* kHoverEffect = "area_hint";
constexpr const char* kMenuCursor = "cursor_menu";

struct ManagerState {
    bool armed = false;
    bool working = false;
    std::array<CFX, kHoverEffects> hover;
};

ManagerState& State() {
    static ManagerState state;
    return state;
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
