// The real sound service: SDL2_mixer with one mixer channel per voice. Every file, music modules
// included, is decoded whole into a mixer chunk, so two musics can play (and cross-fade) at once.
#pragma once

class SoundService;

SoundService* CreateSdlSound();
