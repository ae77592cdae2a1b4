#include "engine/gui_ps_group.h"

#include <utility>

namespace {

GuiPsGroupFactory g_psGroupFactory;

}  // namespace

void GUI_SetPsGroupFactory(GuiPsGroupFactory factory) { g_psGroupFactory = std::move(factory); }

std::unique_ptr<GuiPsGroup> GUI_MakePsGroup() { return g_psGroupFactory ? g_psGroupFactory() : nullptr; }
