/*
 * Starts the chosen fade and its sound without waiting, so the caller has to poll the engine for
 * the end of the fade.
 */
#include "shell/screen_fade.h"

#include "engine/scrconv.h"
#include "engine/sound.h"

namespace {

constexpr int kHalo = 0;
constexpr int kBlackTile = 0;
constexpr int kNoGuid = 0;
constexpr int kNotGiven = -1000;

}  // namespace

void ScreenFade_Start(bool toDark, const char* sound) {
    SCRCONV_SetHalo(kHalo);
    if (toDark)
        SCRCONV_StartFadingDark(kBlackTile, kNoGuid);
    else
        SCRCONV_StartFadingLight(kBlackTile, kNoGuid);
    SND_Play(sound, kNotGiven);
}
