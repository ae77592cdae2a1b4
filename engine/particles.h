// Particle effects in three layers, all described in the engine data's global table `ps`: sources
// (one particle file drawn with one of the "particle_%i" sprites at an update rate), originals
// (named compositions of up to 20 sources with offsets, a lifetime, emitter jitter and a start
// delay) and live systems (an original at a position, addressed by a handle). Live systems age by
// the clamped frame delta and step their particles once per frame; an attached effect moves them
// in real time. Owners usually go through TPsGroup (ps_group.h), which frees what is over.
#pragma once

class CFX;

constexpr int kMaxSourcePs = 500;
constexpr int kMaxOriginalPs = 500;
constexpr int kMaxLivePs = 1000;
constexpr int kMaxPsSprites = 100;
constexpr int kMaxPsSources = 20;  // per original and live system

// Loads the particle sprites, the sources and the originals; 0 when a particle sprite can't be
// loaded (the engine's quit flag is then set with code 0), else 1.
int VID_InitPS();
// Deletes every live, original and source system.
void VID_DestroyPS();
int VID_LoadOriginalPS(const char* name);
void VID_DeleteOriginalPS(int index);
void VID_DeleteSourcePS(int index);
// The original's slot by name, -1 (nothing logged) when unknown; its start delay in ms.
int VID_FindOriginalPS(const char* name);
int VID_GetOriginalDelayPS(int index);

// Positions of -1000 mean "not given": (-1000, -1000) at creation is the original's default place,
// and start and draw move the system only when neither coordinate is -1000.
int VID_CreatePS(const char* name, float x, float y);
void VID_StartPS(int handle, float x, float y);
void VID_StopPS(int handle, bool killParticles);
void VID_StopEmissionPS(int handle);
void VID_MovePS(int handle, float x, float y, bool moveParticles);
void VID_AutoUpdatePS(int handle, bool on);
void VID_AddFX(int handle, const char* effectName, int p1, int p2, int p3, int p4);
void VID_UpdatePS(int handle);
// The frame loop's step: VID_UpdatePS for every live system with auto update on.
void VID_UpdateAutoPS();
void VID_DrawPS(int handle, float x, float y);
bool VID_IsLivePS(int handle);
bool VID_IsLifeTimeOverPS(int handle);
bool VID_IsStopFXPS(int handle);
// The effect that moves the system; null when none is attached (or the handle is wrong).
const CFX* VID_GetFXPS(int handle);
int VID_GetParticlesAlivePS(int handle);
void VID_DeletePS(int handle);
