// The real graphics service: an SDL2 window with an OpenGL context (entry points through
// libepoxy). The game draws into an offscreen picture of the configured size; quads are batched
// and drawn when the texture or blend mode changes; at the end of a scene the picture is scaled
// and letterboxed into the window. A window of the picture's own size that keeps its pixels over
// a swap is drawn into directly. Works headless under SDL's offscreen video driver.
#pragma once

class HgeService;

// The service object; SDL itself is started by System_Initiate, which reports its failures.
HgeService* CreateSdlHge();

// SDL keycode (layout-dependent, as the virtual keys are) to its Windows virtual-key code; 0 for
// keys without one. Both Shift, Ctrl, Alt and Enter keys give one code each.
int SdlKeyToVirtualKey(int sdlKeycode);

// Where a picture of pictureW x pictureH lies inside an output of outW x outH: scaled to fit with
// its proportions kept, centred, the rest left as bars.
struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
};
PictureRect FitPicture(int outW, int outH, int pictureW, int pictureH);
