// The real graphics service: an SDL2 window with an OpenGL context (entry points through
// libepoxy). Quads are batched and drawn when the texture or blend mode changes; the 800x600
// picture is scaled and letterboxed in a desktop full screen. Works headless under SDL's
// offscreen video driver.
#pragma once

class HgeService;

// nullptr when SDL can't start at all.
HgeService* CreateSdlHge();
