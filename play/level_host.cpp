/*
 * Holds the level's host by plain pointer, unowned and possibly null, and lets a tip anchor's
 * first mark stand.
 */
#include "play/level_host.h"

namespace {
TLevelHost* g_levelHost = nullptr;
}

void LevelHost_Set(TLevelHost* host) { g_levelHost = host; }

TLevelHost* LevelHost_Get() { return g_levelHost; }

void LevelHost_MarkTipAnchor(TipAnchor which, int x, int y) {
    if (!g_levelHost) return;
    CellPos& anchor = g_levelHost->TipAnchorCell(which);
    if (anchor.x == kTipAnchorNone && anchor.y == kTipAnchorNone) anchor = {x, y};
}
