#include "platform/sdl_hge.h"

// Placeholder until the SDL backend lands.
HgeService* CreateSdlHge() { return nullptr; }
