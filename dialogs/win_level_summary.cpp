#include "dialogs/win_level_summary.h"
WinLevelSummary::WinLevelSummary() : WinBase("WINDOW_BIG", "window_open", "window_close") {}
void WinLevelSummary::Setup(int, int, float) {}
void WinLevelSummary::Process() {}
