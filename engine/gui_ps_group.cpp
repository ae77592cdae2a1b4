/*
 * Passes a control's particle calls on to a TPsGroup, turning whole-number positions into floats
 * for Start and Move, unless an installed factory supplies another kind of group.
 */
#include "engine/gui_ps_group.h"

#include <utility>

#include "engine/ps_group.h"

namespace {

// Controls' groups are the engine's particle groups unless a test installs its own.
class EnginePsGroup : public GuiPsGroup {
public:
    int Add(const char* name, int x, int y, bool autoUpdate) override { return group_.Add(name, x, y, autoUpdate); }
    void Start(int slot, int x, int y) override {
        group_.Start(slot, static_cast<float>(x), static_cast<float>(y));
    }
    void Stop(int slot, bool kill) override { group_.Stop(slot, kill); }
    void Move(int slot, int x, int y, bool moveParticles) override {
        group_.Move(slot, static_cast<float>(x), static_cast<float>(y), moveParticles);
    }
    void Update() override { group_.Update(); }
    void Draw() override { group_.Draw(); }
    void Clear() override { group_.Clear(); }

private:
    TPsGroup group_;
};

GuiPsGroupFactory g_psGroupFactory;

}  // namespace

// Affects only groups made from now on; those already handed out stay as they are.
void GUI_SetPsGroupFactory(GuiPsGroupFactory factory) { g_psGroupFactory = std::move(factory); }

// Without a factory, each call makes a new group, which the caller owns.
std::unique_ptr<GuiPsGroup> GUI_MakePsGroup() {
    if (g_psGroupFactory) return g_psGroupFactory();
    return std::make_unique<EnginePsGroup>();
}
