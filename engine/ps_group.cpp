/*
 * Ties each slot number an owner holds to at most one live particle system and decides when that
 * system is created, stepped, drawn and deleted. A slot is free, pending, started or dormant, and
 * Started lets through only the started ones, whose handle is live. Add launches a system at once
 * or leaves it pending for Update, which also retires what is over and so has to run every frame.
 */
#include "engine/ps_group.h"

#include "engine/particles.h"
#include "engine/timing.h"

TPsGroup::~TPsGroup() { Clear(); }

TPsGroup::Slot* TPsGroup::Started(int slot) {
    if (slot < 0 || slot >= kSlots) return nullptr;
    Slot& s = slots_[slot];
    return s.used && !s.pending && !s.dormant ? &s : nullptr;
}

bool TPsGroup::Launch(Slot& slot, const char* name) {
    int handle = VID_CreatePS(name, static_cast<float>(slot.x), static_cast<float>(slot.y));
    if (handle < 0) return false;
    VID_StartPS(handle, static_cast<float>(slot.x), static_cast<float>(slot.y));
    VID_AutoUpdatePS(handle, slot.autoUpdate);
    slot.handle = handle;
    return true;
}

int TPsGroup::Add(const char* name, int x, int y, bool autoUpdate) {
    if (!name) name = "";
    int free = -1;
    for (int i = 0; i < kSlots && free < 0; ++i)
        if (!slots_[i].used) free = i;
    if (free < 0) return -1;
    int original = VID_FindOriginalPS(name);
    if (original < 0) return -1;

    // Built aside and copied in last, so a failed Launch leaves the free slot as it was.
    Slot s;
    s.x = x;
    s.y = y;
    s.autoUpdate = autoUpdate;
    s.delay = VID_GetOriginalDelayPS(original);
    if (s.delay < 1) {
        if (!Launch(s, name)) return -1;
    } else {
        s.pending = true;
    }
    s.name = name;
    s.used = true;
    slots_[free] = s;
    return free;
}

int TPsGroup::AddWithFX(const char* name, const char* effectName, int x, int y, int p3, int p4, bool autoUpdate) {
    int slot = Add(name, x, y, autoUpdate);
    // A delayed system is still pending here and gets no effect; a slot of -1 is filtered out the
    // same way.
    if (Slot* s = Started(slot)) VID_AddFX(s->handle, effectName, x, y, p3, p4);
    return slot;
}

void TPsGroup::Start(int slot, float x, float y) {
    // Tested before Started, which turns dormant slots away. If Launch fails the slot stays
    // dormant, so a later Start can try again.
    if (slot >= 0 && slot < kSlots && slots_[slot].used && slots_[slot].dormant) {
        // A system the group stopped and freed comes back under the same slot.
        Slot& d = slots_[slot];
        d.x = static_cast<int>(x);
        d.y = static_cast<int>(y);
        if (Launch(d, d.name.c_str()))
            d.dormant = false;
        return;
    }
    if (Slot* s = Started(slot)) {
        VID_StartPS(s->handle, x, y);
        s->stoppedByGroup = false;
    }
}

void TPsGroup::Stop(int slot, bool killParticles) {
    if (Slot* s = Started(slot)) {
        VID_StopPS(s->handle, killParticles);
        // Without this an endless system, whose lifetime is never over, would hold its slot for ever.
        s->stoppedByGroup = true;
    }
}

void TPsGroup::Move(int slot, float x, float y, bool moveParticles) {
    if (Slot* s = Started(slot)) VID_MovePS(s->handle, x, y, moveParticles);
}

const CFX* TPsGroup::GetFX(int slot) {
    Slot* s = Started(slot);
    return s ? VID_GetFXPS(s->handle) : nullptr;
}

void TPsGroup::Update() {
    for (Slot& s : slots_) {
        if (!s.used || s.dormant) continue;
        if (s.pending) {
            s.waited += g_frameDelta;
            // The delay has to be exceeded: with a delay of 100 and frame deltas of 20, waited is
            // 100 after five updates and the sixth launches.
            if (s.waited > s.delay) {
                s.pending = false;
                if (!Launch(s, s.name.c_str())) s = Slot{};
            }
            continue;
        }
        // VID_UpdateAutoPS steps the others; stepping them here too would do it twice a frame.
        if (!s.autoUpdate) VID_UpdatePS(s.handle);
        if (!s.stoppedByGroup && VID_IsStopFXPS(s.handle)) {
            VID_StopPS(s.handle, false);
            s.stoppedByGroup = true;
        }
        if (VID_IsLivePS(s.handle)) continue;
        // Lifetime comes first, so a stopped system that has also outlived it gives up its slot
        // instead of going dormant.
        if (VID_IsLifeTimeOverPS(s.handle)) {
            VID_DeletePS(s.handle);
            s = Slot{};
        } else if (s.stoppedByGroup) {
            // Stopped by its owner and died out: the live system is freed (an endless one would
            // otherwise hold it for ever), the slot kept so that the owner can start it again.
            VID_DeletePS(s.handle);
            s.handle = -1;
            s.dormant = true;
            s.stoppedByGroup = false;
        }
    }
}

void TPsGroup::Draw() {
    for (const Slot& s : slots_)
        if (s.used && !s.pending && !s.dormant) VID_DrawPS(s.handle, -1000, -1000);
}

void TPsGroup::Clear() {
    for (Slot& s : slots_) {
        // Pending and dormant slots own no live system and are only reset.
        if (s.used && !s.pending && !s.dormant) VID_DeletePS(s.handle);
        s = Slot{};
    }
}
