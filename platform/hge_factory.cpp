/*
 * Hands out the graphics service: a wrong version gets null, an installed factory goes first, SDL
 * is the default.
 */
#include "platform/hge_service.h"

#include "platform/sdl_hge.h"

namespace {
std::function<HgeService*()> g_factory;
}

void SetHgeFactory(std::function<HgeService*()> factory) { g_factory = std::move(factory); }

HgeService* hgeCreate(int version) {
    if (version != HGE_VERSION) return nullptr;
    if (g_factory) return g_factory();
    return CreateSdlHge();
}
