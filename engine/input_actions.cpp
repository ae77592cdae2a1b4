/*
 * Turns the held states of keys, buttons and the wheel into actions that answer a press, a release
 * or a double press. Callers take an id from ACT_Create, attach inputs with ACT_Add, then query
 * once a frame after INP_Update. The queries are not plain reads: they move the action's state on
 * and some add g_frameDelta to its timers, so a second call in one frame can answer differently.
 * ACT_IsDown and ACT_IsUp share the held flag: a press first seen by ACT_IsUp, or a release first
 * seen by ACT_IsDown, can go unreported by the other.
 */
#include "engine/input_actions.h"

#include "engine/config.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/timing.h"

namespace {

constexpr const char* kTag = "K_ACT";
// Differs from 0, with which ACT_IsDown answers true on every query while the input stays held.
constexpr int kNoRepeat = -1;

struct Binding {
    int device = 0;
    int key = 0;
};

struct Action {
    bool used = false;
    int bindingCount = 0;
    Binding bindings[kMaxActionBindings];
    int repeatInterval = kNoRepeat;
    int firstRepeatDelay = kNoRepeat;
    int repeatTimer = 0;
    bool held = false;
    bool firstRepeatPending = true;
    // Keeps an input already held at creation or reset from counting as a press, until ACT_IsDown
    // or ACT_IsUp finds the bindings free.
    bool waitForRelease = true;
    bool anyKeyHeld = false;
    bool anyKeyBinding = false;
    int doublePressWindow = 0;
    bool doublePressArmed = false;
    bool doublePressDown = false;
    int doublePressTimer = 0;
};

struct ActionTable {
    Action actions[kMaxActions];
} g_act;

// Free slots are refused like ids out of range, so the -1 of a full table and a deleted id both
// end here.
Action* Find(int id, const char* func) {
    if (id < 0 || id >= kMaxActions || !g_act.actions[id].used) {
        LOG_Print(LOG_ERROR, kTag, func, "wrong act [%i]", id);
        return nullptr;
    }
    return &g_act.actions[id];
}

bool IsAnyKey(const Binding& b) { return b.device == kDeviceKeyboard && b.key == kAnyKey; }

bool IsBindingDown(const Binding& b) {
    if (IsAnyKey(b)) return INP_IsAnyKeyboardKeyHeld();
    return INP_IsKeyHeld(b.device, b.key);  // key -100 elsewhere, or out of the table: never down
}

// ACT_IsUp leaves the any-key binding out because it tracks that one through anyKeyHeld.
bool AnyBindingDown(const Action& a, bool includeAnyKey) {
    for (int i = 0; i < a.bindingCount; ++i) {
        if (!includeAnyKey && IsAnyKey(a.bindings[i])) continue;
        if (IsBindingDown(a.bindings[i])) return true;
    }
    return false;
}

void Released(Action& a) {
    a.held = false;
    a.repeatTimer = a.firstRepeatDelay + 1;
}

}  // namespace

void ACT_InitAll() {
    for (auto& a : g_act.actions) a = Action{};
}

// Takes the lowest free slot, so a deleted id may soon name another action. The one time given
// serves as both first delay and interval.
int ACT_Create(int firstRepeatMs) {
    for (int id = 0; id < kMaxActions; ++id) {
        Action& a = g_act.actions[id];
        if (a.used) continue;
        a = Action{};
        a.used = true;
        a.repeatInterval = firstRepeatMs < 0 ? kNoRepeat : firstRepeatMs;
        a.firstRepeatDelay = a.repeatInterval;
        // Read once, so a changed setting reaches only actions created later.
        a.doublePressWindow = K_ConfigInt(K_CFG_DOUBLE_PRESS);
        a.waitForRelease = true;
        return id;
    }
    LOG_Print(LOG_ERROR, kTag, "ACT_Create", "array is overfilled");
    return -1;
}

void ACT_Delete(int id) {
    if (Action* a = Find(id, "ACT_Delete")) *a = Action{};
}

void ACT_Add(int id, int device, int key) {
    Action* a = Find(id, "ACT_Add");
    if (!a) return;
    // A ninth binding takes the eighth's place.
    int place = a->bindingCount < kMaxActionBindings ? a->bindingCount++ : kMaxActionBindings - 1;
    a->bindings[place] = {device, key};
    // Recomputed over all bindings, since the one just overwritten may have been the any-key one.
    a->anyKeyBinding = false;
    for (int i = 0; i < a->bindingCount; ++i) a->anyKeyBinding = a->anyKeyBinding || IsAnyKey(a->bindings[i]);
}

// Has no effect on an action whose interval is -1 or 0: ACT_IsDown returns before it reads the
// delay.
void ACT_SetFirstRepeatTime(int id, int ms) {
    Action* a = Find(id, "ACT_SetFirstRepeatTime");
    if (!a) return;
    a->firstRepeatDelay = ms < 0 ? kNoRepeat : ms;
    a->repeatTimer = 0;
}

bool ACT_IsDown(int id) {
    Action* a = Find(id, "ACT_IsDown");
    if (!a) return false;
    if (!AnyBindingDown(*a, true)) {
        a->waitForRelease = false;
        Released(*a);
        a->firstRepeatPending = true;
        return false;
    }
    if (a->waitForRelease) return false;
    if (!a->held) {
        a->held = true;
        a->repeatTimer = 0;
        return true;
    }
    if (a->repeatInterval == kNoRepeat) return false;
    if (a->repeatInterval == 0) return true;
    a->repeatTimer += g_frameDelta;
    // With a delay of 500, an interval of 200 and 16 ms frames, the first repeat comes 32 queries
    // after the press (512), later ones every 13 (208).
    int limit = a->firstRepeatPending ? a->firstRepeatDelay : a->repeatInterval;
    if (a->repeatTimer <= limit) return false;
    a->repeatTimer = 0;
    a->firstRepeatPending = false;
    return true;
}

bool ACT_IsUp(int id) {
    Action* a = Find(id, "ACT_IsUp");
    if (!a) return false;
    if (AnyBindingDown(*a, false)) {
        if (!a->waitForRelease) {
            a->held = true;
            a->repeatTimer = 0;
        }
        return false;
    }
    if (!a->anyKeyBinding) {
        a->waitForRelease = false;
        if (!a->held) return false;
        Released(*a);
        return true;
    }
    // A named binding's release counts at once, even while other keyboard keys are held.
    if (a->held) {
        Released(*a);
        return true;
    }
    // Wait for release ends only when the keyboard is free too, so a key held through a reset
    // can't count as an any-key press.
    if (INP_IsAnyKeyboardKeyHeld()) {
        if (!a->waitForRelease) a->anyKeyHeld = true;
        return false;
    }
    a->waitForRelease = false;
    if (!a->anyKeyHeld) return false;
    a->anyKeyHeld = false;
    Released(*a);
    return true;
}

bool ACT_IsDoubleDown(int id) {
    Action* a = Find(id, "ACT_IsDown");
    if (!a) return false;
    if (a->doublePressArmed) {
        a->doublePressTimer += g_frameDelta;
        // The time runs from the first press's release; with a window of 300, a second press at
        // 300 still counts.
        if (a->doublePressTimer > a->doublePressWindow) {
            a->doublePressArmed = false;
            a->doublePressDown = false;
            a->doublePressTimer = 0;
        }
    }
    if (!AnyBindingDown(*a, true)) {
        if (a->doublePressDown) {
            a->doublePressArmed = true;
            a->doublePressTimer = 0;
            a->doublePressDown = false;
        }
        return false;
    }
    if (a->doublePressArmed) {
        a->doublePressArmed = false;
        a->doublePressDown = false;
        a->doublePressTimer = 0;
        return true;
    }
    a->doublePressDown = true;
    return false;
}

// Bindings and repeat times stay. Clearing held also means that letting go of the input afterwards
// reports no release.
void ACT_ResetFull(int id) {
    Action* a = Find(id, "ACT_ResetFull");
    if (!a) return;
    a->repeatTimer = 0;
    a->held = false;
    a->doublePressArmed = false;
    a->doublePressDown = false;
    a->doublePressTimer = 0;
    a->anyKeyHeld = false;
    a->waitForRelease = true;
}

void ACT_ResetAll() {
    for (int id = 0; id < kMaxActions; ++id)
        if (g_act.actions[id].used) ACT_ResetFull(id);
}
