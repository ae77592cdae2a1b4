// The fade a screen change runs: halo 0 over the black tile, with its sound. Whoever hands over
// to another screen starts it and polls SCRCONV_IsFadingDark or SCRCONV_IsFadingLight for its end.
#pragma once

void ScreenFade_Start(bool toDark, const char* sound);
