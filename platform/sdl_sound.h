// The real sound service: SDL2_mixer with one mixer channel per voice, so two musics can play
// (and cross-fade) at once. Files, music modules included, are decoded whole into mixer chunks,
// except long WAVs already in the output's format, which each playback reads from the file as it
// plays.
#pragma once

class SoundService;

SoundService* CreateSdlSound();
