/*
 * Chooses what soundCreate returns: the installed factory's service, or the SDL one without a
 * factory.
 */
#include "platform/sound_service.h"

#include "platform/sdl_sound.h"

namespace {
std::function<SoundService*()> g_factory;
}

void SetSoundFactory(std::function<SoundService*()> factory) { g_factory = std::move(factory); }

SoundService* soundCreate() { return g_factory ? g_factory() : CreateSdlSound(); }
