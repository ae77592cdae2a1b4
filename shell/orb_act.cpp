/*
 * Passes each call on to the engine's ACT_ functions through one handle, created in the
 * constructor and deleted in the destructor.
 */
#include "shell/orb_act.h"

#include "engine/input_actions.h"

ORB_Act::ORB_Act(int kind, int firstRepeatMs) : handle_(ACT_Create(firstRepeatMs)), kind_(kind) {
    // A throw here means the destructor never runs, so ACT_Delete isn't called with -1.
    if (handle_ == -1) throw ORB_ActCreationError();
}

ORB_Act::~ORB_Act() { ACT_Delete(handle_); }

void ORB_Act::AddKey(int device, int key) { ACT_Add(handle_, device, key); }

bool ORB_Act::IsTriggered() {
    switch (kind_) {
    case kPressed: return ACT_IsDown(handle_);
    case kReleased: return ACT_IsUp(handle_);
    case kDoublePress: return ACT_IsDoubleDown(handle_);
    // Asked in this order, and only until one answers.
    case kAny: return ACT_IsDown(handle_) || ACT_IsUp(handle_) || ACT_IsDoubleDown(handle_);
    default: return false;
    }
}
