// A particle group: the particle systems of one owner (a window, a screen, a control). It starts
// originals by name, holding back those with a start delay, and deletes each system once it is
// over: when its lifetime has passed, when its effect has ended, or when the owner stopped it
// through the group. The owner calls Update and Draw once per frame.
#pragma once

#include <string>

class CFX;

class TPsGroup {
public:
    static constexpr int kSlots = 200;

    TPsGroup() = default;
    ~TPsGroup();
    TPsGroup(const TPsGroup&) = delete;
    TPsGroup& operator=(const TPsGroup&) = delete;

    // The slot, or -1 when every slot is taken, the original is unknown or it can't be created.
    // An original with a start delay is created only once the delay has passed.
    int Add(const char* name, int x, int y, bool autoUpdate);
    // Add, and for a system started at once the effect with the start parameters (x, y, p3, p4).
    int AddWithFX(const char* name, const char* effectName, int x, int y, int p3, int p4, bool autoUpdate);
    // For a started slot; others are ignored. A restart keeps a stopped system from being freed.
    void Start(int slot, float x, float y);
    void Stop(int slot, bool killParticles);
    void Move(int slot, float x, float y, bool moveParticles);
    // The effect moving a started slot's system; null for any other slot or without an effect.
    const CFX* GetFX(int slot);
    void Update();
    void Draw();
    // Deletes every started system and frees every slot.
    void Clear();

private:
    struct Slot {
        bool used = false;
        int handle = -1;
        bool autoUpdate = true;
        bool stoppedByGroup = false;
        bool pending = false;  // waiting for its start delay
        bool dormant = false;  // stopped by the owner and freed; Start brings it back
        int waited = 0;
        int delay = 0;
        int x = 0, y = 0;
        std::string name;
    };

    Slot* Started(int slot);
    // Creates and starts the slot's system; false when it can't be created.
    bool Launch(Slot& slot, const char* name);

    Slot slots_[kSlots];
};
