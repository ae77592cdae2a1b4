// The particle-group calls a control makes, behind a small interface so that controls don't
// depend on how groups are built. By default they are the engine's particle groups; tests may
// install a factory of their own.
#pragma once

#include <functional>
#include <memory>

class GuiPsGroup {
public:
    virtual ~GuiPsGroup() = default;
    // The slot, or -1.
    virtual int Add(const char* name, int x, int y, bool autoUpdate) = 0;
    virtual void Start(int slot, int x, int y) = 0;
    virtual void Stop(int slot, bool kill) = 0;
    virtual void Move(int slot, int x, int y, bool moveParticles) = 0;
    virtual void Update() = 0;
    virtual void Draw() = 0;
    virtual void Clear() = 0;
};

using GuiPsGroupFactory = std::function<std::unique_ptr<GuiPsGroup>()>;

// An empty factory restores the engine's groups.
void GUI_SetPsGroupFactory(GuiPsGroupFactory factory);
std::unique_ptr<GuiPsGroup> GUI_MakePsGroup();
