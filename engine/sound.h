// Sounds and music by name. The records come from the engine data's sounds and sounds_lang
// tables at start and load on demand. Two volume groups scale each sound's own volume: effects
// (type 0) and music (types 1 and 2, always set together). While the sound is not up (no device,
// or switched off) every call returns at once.
#pragma once

constexpr int kMaxSounds = 300;

enum SoundType : int {
    SND_SAMPLE = 0,  // one-shot effect
    SND_LOOPED = 1,  // looped sample, music group
    SND_MUSIC = 2,   // music module, music group
};

int SND_Init();
void SND_Destroy();
void SND_Update();  // once a frame: fades and ended playbacks
void SND_Pause();   // the window lost the focus
void SND_Resume();

int SND_Find(const char* name);
int SND_Load(const char* name);
void SND_LoadAll(int type);

// A negative fade takes the configured fade-in (play) or fade-out (stop).
void SND_Play(const char* name, int fadeMs);
void SND_Stop(const char* name, int fadeMs);
bool SND_IsPlay(const char* name);
// Stops the music that plays (fading it out) and fades the new one in.
void SND_PlayMusic(const char* name, int fadeOutMs, int fadeInMs);

void SND_SetVolume(const char* name, int percent);
void SND_SetVolumeAll(int type, int volume);
