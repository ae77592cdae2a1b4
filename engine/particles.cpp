/*
 * Loads particle effects from the Lua table "ps" and runs the live ones. Data passes through three
 * fixed tables in g_ps: sources hold a particle file with its sprite, rate and blend; originals
 * combine sources by name with offsets, lifetime and jitter; live systems are made from originals.
 * VID_InitPS has to fill the first two before VID_CreatePS can find anything. A created system
 * emits after VID_StartPS, is advanced by UpdateLive, automatically or on request, and keeps its
 * slot until it is deleted. Handles and indices are positions in these tables, so a freed one can
 * be given out again.
 */
#include "engine/particles.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/geometry.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/hge_service.h"
#include "platform/particle_system.h"

namespace {

constexpr const char* kTag = "K_VID_PS";
constexpr const char* kTable = "ps";
constexpr const char* kSourceTable = "SOURCE_PS";
constexpr const char* kOriginalTable = "ORIGINAL_PS";
constexpr const char* kSpriteNameFormat = "particle_%i";
constexpr int kAdditiveCode = 1;  // a SOURCE_PS blend of 1 adds up; anything else blends by alpha
// The number of items in an original's description that come before its list of sources.
constexpr int kOriginalFixedItems = 10;

// A loaded source. The prototype serves as the pattern from which VID_CreatePS takes the particle
// info and the emission rate for new systems.
struct SourcePs {
    bool used = false;
    std::string name;
    std::string file;
    std::string spriteName;
    int sprite = -1;
    int rate = 0;
    int blend = 0;
    std::unique_ptr<ParticleSystem> prototype;
};

struct OriginalSource {
    std::string name;
    int offsetX = 0, offsetY = 0;
};

// A template for live systems. Sources are kept by name and looked up at creation, so a wrong name
// shows up in VID_CreatePS and not while loading.
struct OriginalPs {
    bool used = false;
    std::string name;
    int defaultX = 0, defaultY = 0;
    int lifetimeMin = 0, lifetimeMax = 0;
    bool stopEmissionAtEnd = false;
    int jitterMode = -1;
    int rangeX = 0, rangeY = 0;
    int chance = 0;
    int startDelay = 0;
    int sourceCount = 0;
    OriginalSource sources[kMaxPsSources];
};

// One source inside a live system, with a ParticleSystem of its own. The emitter is the place
// without jitter, from which new jitter is measured; current is where the system really stands.
struct LiveSource {
    int source = -1;
    float offsetX = 0, offsetY = 0;
    std::unique_ptr<ParticleSystem> system;
    int sprite = -1;
    int rate = 0;
    int blend = 0;
    int emission = 0;  // the file's rate, given back at each start after an emission stop
    float emitterX = 0, emitterY = 0;
    float currentX = 0, currentY = 0;  // the emitter plus any jitter
};

// Values are copied from the original, so the system doesn't depend on it after creation. Started,
// stopped and finished are separate: a stopped system may still show its last particles, and
// finished is set once it is over.
struct LivePs {
    bool used = false;
    int original = -1;
    int sourceCount = 0;
    LiveSource sources[kMaxPsSources];
    float baseX = 0, baseY = 0;
    int lifetimeMin = 0, lifetimeMax = 0, lifetime = 0;
    int age = 0;
    bool stopEmissionAtEnd = false;
    bool jitterOn = false;
    int jitterMode = -1;
    int rangeX = 0, rangeY = 0;
    int chance = 0;
    bool started = false, stopped = false, finished = false;
    bool autoUpdate = true;
    bool effectAttached = false;
    CFX effect;
    int startDelay = 0;
};

struct ParticleState {
    int sprites[kMaxPsSprites] = {};
    int spriteCount = 0;
    SourcePs sources[kMaxSourcePs];
    OriginalPs originals[kMaxOriginalPs];
    LivePs live[kMaxLivePs];
    bool release = false;  // release mode keeps every loading line out of the log
} g_ps;


// Checks a handle for the public functions. A wrong or freed one is logged under the caller's name
// and gives nullptr, which callers treat as "do nothing" or a neutral answer.
LivePs* Live(int handle, const char* func) {
    if (handle < 0 || handle >= kMaxLivePs || !g_ps.live[handle].used) {
        LOG_Print(LOG_ERROR, kTag, func, "wrong ps [%i]", handle);
        return nullptr;
    }
    return &g_ps.live[handle];
}

int FindSource(const std::string& name) {
    for (int i = 0; i < kMaxSourcePs; ++i)
        if (g_ps.sources[i].used && g_ps.sources[i].name == name) return i;
    return -1;
}

std::string ParticleSpriteName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, kSpriteNameFormat, index);
    return name;
}

// The particle sprite's handle by its name, -1 when it is not one of the loaded ones.
int FindParticleSprite(const std::string& name) {
    for (int i = 0; i < g_ps.spriteCount; ++i)
        if (ParticleSpriteName(i) == name) return g_ps.sprites[i];
    return -1;
}

// The names of ps[field] in the table's own order, read in one pass: the store's key iterator
// resumes from the text of the last key, so one key that isn't a name would end its walk and lose
// every entry after it. Such keys are logged and left out here.
std::vector<std::string> EntryNames(const char* field, const char* func) {
    std::vector<std::string> names;
    lua_State* L = INI_GetState();
    if (!L) return names;
    int top = lua_gettop(L);
    lua_pushstring(L, kTable);
    // Raw access keeps metamethods out of the lookup, so reading the table can't run script code.
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, field);
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                // The type is tested before lua_tolstring, which would turn a number key into a
                // string in place and confuse lua_next.
                if (lua_type(L, -2) == LUA_TSTRING) {
                    size_t len = 0;
                    const char* text = lua_tolstring(L, -2, &len);
                    names.emplace_back(text, len);
                } else {
                    LOG_Print(LOG_ERROR, kTag, func, "ps.%s has a %s key instead of a name", field,
                              lua_typename(L, lua_type(L, -2)));
                }
                // Removes the value but leaves the key, from which lua_next goes on.
                lua_pop(L, 1);
            }
        }
    }
    // Restores the stack from whichever depth was reached, so the branches above need no pops of
    // their own.
    lua_settop(L, top);
    return names;
}

// Reads ps.SOURCE_PS[name] into the first free slot; false (logged) when the entry can't be used.
bool LoadSource(const std::string& name, int slot) {
    const char* func = "VID_InitPS";
    std::string file, spriteName;
    INI_GetStr(file, kTable, kSourceTable, name.c_str(), 0);
    // The error is asked for after each read and gathered in ok, so a later success can't hide an
    // earlier failure.
    bool ok = !INI_IsError();
    INI_GetStr(spriteName, kTable, kSourceTable, name.c_str(), 1);
    ok = ok && !INI_IsError();
    int rate = INI_GetInt(kTable, kSourceTable, name.c_str(), 2);
    ok = ok && !INI_IsError();
    int blendCode = INI_GetInt(kTable, kSourceTable, name.c_str(), 3);
    ok = ok && !INI_IsError();
    if (!ok) {
        LOG_Print(LOG_ERROR, kTag, func, "source ps \"%s\" has a wrong description", name.c_str());
        return false;
    }
    int sprite = FindParticleSprite(spriteName);
    if (sprite < 0) {
        LOG_Print(LOG_ERROR, kTag, func, "source ps \"%s\" uses unknown sprite \"%s\"", name.c_str(),
                  spriteName.c_str());
        return false;
    }
    // Without a rate each frame's milliseconds would be taken for seconds.
    if (rate < 1) {
        LOG_Print(LOG_ERROR, kTag, func, "source ps \"%s\" has a wrong rate [%i]", name.c_str(), rate);
        return false;
    }
    std::string error;
    auto prototype = ParticleSystem::FromFile(file, VID_GetSpriteImage(sprite), static_cast<float>(rate), error);
    if (!prototype) {
        LOG_Print(LOG_ERROR, kTag, func, "source ps \"%s\": %s", name.c_str(), error.c_str());
        return false;
    }
    // The slot is written after the last check, so a refused entry leaves it free for the next
    // name.
    SourcePs& s = g_ps.sources[slot];
    s.used = true;
    s.name = name;
    s.file = file;
    s.spriteName = spriteName;
    s.sprite = sprite;
    s.rate = rate;
    s.blend = blendCode == kAdditiveCode ? (BLEND_COLORMUL | BLEND_ALPHAADD) : (BLEND_COLORMUL | BLEND_ALPHABLEND);
    s.prototype = std::move(prototype);
    if (!g_ps.release)
        LOG_Print(LOG_INFO, kTag, func, "source ps \"%s\"[%i] has been created using sprite \"%s\"[%i]", name.c_str(),
                  slot, spriteName.c_str(), sprite);
    return true;
}

// Each source's emitter follows the base; a jittered emitter keeps its offset from its place.
void MoveLive(LivePs& ps, float x, float y, bool moveParticles) {
    ps.baseX = x;
    ps.baseY = y;
    for (int i = 0; i < ps.sourceCount; ++i) {
        LiveSource& s = ps.sources[i];
        float emitterX = x + s.offsetX, emitterY = y + s.offsetY;
        // Shifting by the emitter's change keeps the jitter: with the emitter at 100 and current
        // at 103, a move to 120 leaves current at 123.
        s.currentX += emitterX - s.emitterX;
        s.currentY += emitterY - s.emitterY;
        s.emitterX = emitterX;
        s.emitterY = emitterY;
        s.system->MoveTo(s.currentX, s.currentY, moveParticles);
    }
}

int ParticlesAlive(const LivePs& ps) {
    int alive = 0;
    for (int i = 0; i < ps.sourceCount; ++i) alive += ps.sources[i].system->GetParticlesAlive();
    return alive;
}

// The systems go on running with a rate of 0, so existing particles play out. VID_StartPS puts the
// rate back.
void StopEmission(LivePs& ps) {
    for (int i = 0; i < ps.sourceCount; ++i) ps.sources[i].system->SetEmission(0);
}

void StopSources(LivePs& ps, bool killParticles) {
    for (int i = 0; i < ps.sourceCount; ++i) ps.sources[i].system->Stop(killParticles);
}

// Mode 0 uses the draw as it is, and mode 1 shifts it down by half the range, by 5 for a range of
// 10, to spread it around the emitter. Other modes give no offset.
int JitterOffset(int mode, int range) {
    if (mode == 0) return RND_Int(range);
    if (mode == 1) return RND_Int(range) - range / 2;
    return 0;
}

// One frame of a live system: follow the attached effect, jitter and advance the sources, then
// count the lifetime. The move comes before the sources advance, so new particles appear at this
// frame's position.
void UpdateLive(LivePs& ps) {
    if (ps.effectAttached) {
        ps.effect.Update(-1);
        MoveLive(ps, ps.effect.GetX(), ps.effect.GetY(), false);
    }
    for (int i = 0; i < ps.sourceCount; ++i) {
        LiveSource& s = ps.sources[i];
        if (ps.jitterOn && RND_Chance(ps.chance, 0)) {
            // Measured from the emitter and not from the current place, so repeated jitter doesn't
            // make the source drift away.
            s.currentX = s.emitterX + static_cast<float>(JitterOffset(ps.jitterMode, ps.rangeX));
            s.currentY = s.emitterY + static_cast<float>(JitterOffset(ps.jitterMode, ps.rangeY));
            s.system->MoveTo(s.currentX, s.currentY, false);
        }
        // The frame's milliseconds reach one fixed step of the source's rate: one step per frame
        // that has time at all.
        s.system->Update(static_cast<float>(g_frameDelta));
    }
    // A lifetime of 0 means no limit, and a stopped system no longer ages, so the ending below
    // happens once per run.
    if (!ps.stopped && ps.lifetime >= 1) {
        ps.age += g_frameDelta;
        // The age must exceed the lifetime: with 1000 ms and frames of 16 ms, the 62nd frame
        // reaches 992 and the 63rd, at 1008, ends it.
        if (ps.age > ps.lifetime) {
            if (ps.stopEmissionAtEnd) {
                StopEmission(ps);
            } else {
                StopSources(ps, true);
                // The particles were killed, so the system is over right away; in the other branch
                // it has to wait for the last one to die.
                ps.finished = true;
            }
            ps.stopped = true;
        }
    }
    // Also completes a system stopped through VID_StopPS, which leaves finished alone.
    if (ps.stopped && ParticlesAlive(ps) == 0) ps.finished = true;
}

// Assigning an empty LivePs destroys the slot's particle systems through their unique_ptrs and
// marks the slot free.
void DeleteLive(int handle) { g_ps.live[handle] = LivePs{}; }

}  // namespace

// Returns 0 only when a particle sprite fails to load, which also asks the engine to quit. Faulty
// sources and originals are logged and skipped, and the rest stay usable.
int VID_InitPS() {
    for (int h = 0; h < kMaxLivePs; ++h) DeleteLive(h);
    for (auto& o : g_ps.originals) o = OriginalPs{};
    for (auto& s : g_ps.sources) s = SourcePs{};
    g_ps.spriteCount = 0;
    // Read before loading begins, since the loading lines below depend on it.
    g_ps.release = K_ConfigBool(K_CFG_RELEASE);
    const char* func = "VID_InitPS";

    // Without a sprite count the game is taken to have no particles: the tables stay empty, and
    // that is a success.
    int wanted = INI_GetInt(kTable, "COMMON", "num_sprites");
    if (INI_IsError()) {
        if (!g_ps.release) LOG_Print(LOG_INFO, kTag, func, "%i ps sprites has been loaded", 0);
        return 1;
    }
    // Keeps the count within the sprite array: -3 becomes 0, and too large a number becomes
    // kMaxPsSprites.
    wanted = std::min(std::max(wanted, 0), kMaxPsSprites);
    for (int i = 0; i < wanted; ++i) {
        std::string name = ParticleSpriteName(i);
        int sprite = VID_LoadSprite(name.c_str());
        if (sprite < 0) {
            g_quitRequest = true;
            g_quitCode = 0;
            return 0;
        }
        VID_CenterHotSpot(sprite);
        g_ps.sprites[g_ps.spriteCount++] = sprite;
    }
    if (!g_ps.release) LOG_Print(LOG_INFO, kTag, func, "%i ps sprites has been loaded", g_ps.spriteCount);

    // Sources come after the sprites because LoadSource looks up its sprite among those already
    // loaded.
    std::vector<std::string> sourceNames = EntryNames(kSourceTable, func);
    int sources = 0;
    for (const auto& name : sourceNames) {
        if (sources == kMaxSourcePs) {
            LOG_Print(LOG_ERROR, kTag, func, "source ps array is overfilled");
            break;
        }
        // The count grows on success alone, so it is also the next free slot and the table has no
        // gaps.
        if (LoadSource(name, sources)) ++sources;
    }
    if (!g_ps.release) LOG_Print(LOG_INFO, kTag, func, "%i source ps has been loaded", sources);

    int originals = 0;
    for (const auto& name : EntryNames(kOriginalTable, func)) {
        if (originals == kMaxOriginalPs) {
            VID_LoadOriginalPS(name.c_str());  // logs the full table once
            break;
        }
        if (VID_LoadOriginalPS(name.c_str()))
            ++originals;
        else
            LOG_Print(LOG_ERROR, kTag, func, "original ps \"%s\" has a wrong description", name.c_str());
    }
    if (!g_ps.release) LOG_Print(LOG_INFO, kTag, func, "%i ps has been loaded", originals);
    return 1;
}

void VID_DestroyPS() {
    // Goes through the delete functions so that the sources and originals are logged as they go;
    // the live systems are removed before what they were made from.
    for (int h = 0; h < kMaxLivePs; ++h)
        if (g_ps.live[h].used) VID_DeletePS(h);
    for (int i = 0; i < kMaxOriginalPs; ++i)
        if (g_ps.originals[i].used) VID_DeleteOriginalPS(i);
    for (int i = 0; i < kMaxSourcePs; ++i)
        if (g_ps.sources[i].used) VID_DeleteSourcePS(i);
    g_ps.spriteCount = 0;
}

// Reads one description: default x and y, shortest and longest lifetime, the stop-emission flag,
// jitter mode, the two jitter ranges, chance and start delay, followed by triples of source name
// and offsets. Returns 1 on success and 0 when the table is full or a fixed item can't be read.
int VID_LoadOriginalPS(const char* name) {
    const char* func = "VID_LoadOriginalPS";
    if (!name) name = "";
    int slot = -1;
    for (int i = 0; i < kMaxOriginalPs && slot < 0; ++i)
        if (!g_ps.originals[i].used) slot = i;
    if (slot < 0) {
        LOG_Print(LOG_ERROR, kTag, func, "original ps array is overfilled");
        return 0;
    }
    int values[kOriginalFixedItems] = {};
    bool stopEmissionAtEnd = false;
    for (int i = 0; i < kOriginalFixedItems; ++i) {
        // Item 4 is the one yes-or-no value among the fixed items; its place in values stays 0 and
        // isn't used.
        if (i == 4)
            stopEmissionAtEnd = INI_GetBool(kTable, kOriginalTable, name, i);
        else
            values[i] = INI_GetInt(kTable, kOriginalTable, name, i);
        if (INI_IsError()) return 0;
    }
    OriginalPs o;
    o.name = name;
    o.defaultX = values[0];
    o.defaultY = values[1];
    o.lifetimeMin = values[2];
    o.lifetimeMax = values[3];
    // A shortest lifetime below 1 means no limit, whatever the longest says. If just the longest
    // is missing, the lifetime is fixed: 500 and 0 become 500 and 500.
    if (o.lifetimeMin < 1) {
        o.lifetimeMin = 0;
        o.lifetimeMax = 0;
    } else if (o.lifetimeMax < 1) {
        o.lifetimeMax = o.lifetimeMin;
    }
    o.stopEmissionAtEnd = stopEmissionAtEnd;
    o.jitterMode = values[5];
    o.rangeX = values[6];
    o.rangeY = values[7];
    o.chance = values[8];
    o.startDelay = values[9];
    for (int k = 0; k < kMaxPsSources; ++k) {
        // Triples follow the fixed items, so the third source (k = 2) starts at item 16.
        int first = kOriginalFixedItems + 3 * k;
        OriginalSource& s = o.sources[k];
        INI_GetStr(s.name, kTable, kOriginalTable, name, first);
        // A missing item is the normal end of the list. The count is raised after a whole triple,
        // so an incomplete one isn't used.
        if (INI_IsError()) break;
        s.offsetX = INI_GetInt(kTable, kOriginalTable, name, first + 1);
        if (INI_IsError()) break;
        s.offsetY = INI_GetInt(kTable, kOriginalTable, name, first + 2);
        if (INI_IsError()) break;
        o.sourceCount = k + 1;
    }
    o.used = true;
    // Stored once it is complete, so an early return leaves the slot free.
    g_ps.originals[slot] = std::move(o);
    if (!g_ps.release)
        LOG_Print(LOG_INFO, kTag, func, "original ps \"%s\"[%i] has been created with %i source ps", name, slot,
                  g_ps.originals[slot].sourceCount);
    return 1;
}

// Live systems made from this original go on, as they hold their own copies of its values.
void VID_DeleteOriginalPS(int index) {
    if (index < 0 || index >= kMaxOriginalPs || !g_ps.originals[index].used) {
        LOG_Print(LOG_ERROR, kTag, "VID_DeleteOriginalPS", "wrong original ps [%i]", index);
        return;
    }
    if (!g_ps.release)
        LOG_Print(LOG_INFO, kTag, "VID_DeleteOriginalPS", "original ps \"%s\"[%i] has been deleted",
                  g_ps.originals[index].name.c_str(), index);
    g_ps.originals[index] = OriginalPs{};
}

void VID_DeleteSourcePS(int index) {
    if (index < 0 || index >= kMaxSourcePs || !g_ps.sources[index].used) {
        LOG_Print(LOG_ERROR, kTag, "VID_DeleteSourcePS", "wrong source ps [%i]", index);
        return;
    }
    // A reference into the table, so the log line has to come before the slot is cleared.
    const SourcePs& s = g_ps.sources[index];
    if (!g_ps.release)
        LOG_Print(LOG_INFO, kTag, "VID_DeleteSourcePS", "source ps \"%s\"[%i] using sprite \"%s\"[%i] has been deleted",
                  s.name.c_str(), index, s.spriteName.c_str(), s.sprite);
    g_ps.sources[index] = SourcePs{};
}

// If a name occurs twice, the lower slot wins.
int VID_FindOriginalPS(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < kMaxOriginalPs; ++i)
        if (g_ps.originals[i].used && g_ps.originals[i].name == name) return i;
    return -1;
}

int VID_GetOriginalDelayPS(int index) {
    // A wrong index answers 0 without a log line, the same as an original with no delay.
    if (index < 0 || index >= kMaxOriginalPs || !g_ps.originals[index].used) return 0;
    return g_ps.originals[index].startDelay;
}

// Prepares a system but doesn't fire it: particles need a call to VID_StartPS. Returns the handle,
// or -1 when the name, a slot or one of the sources is missing.
int VID_CreatePS(const char* name, float x, float y) {
    const char* func = "VID_CreatePS";
    if (!name) name = "";
    int original = VID_FindOriginalPS(name);
    if (original < 0) {
        LOG_Print(LOG_ERROR, kTag, func, "original ps \"%s\" not found", name);
        return -1;
    }
    int handle = -1;
    for (int h = 0; h < kMaxLivePs && handle < 0; ++h)
        if (!g_ps.live[h].used) handle = h;
    if (handle < 0) {
        LOG_Print(LOG_ERROR, kTag, func, "ps array is overfilled");
        return -1;
    }
    const OriginalPs& o = g_ps.originals[original];
    LivePs& ps = g_ps.live[handle];
    ps = LivePs{};
    // The original's default position applies when neither coordinate was given.
    if (CAL_IsNotGiven(x) && CAL_IsNotGiven(y)) {
        ps.baseX = static_cast<float>(o.defaultX);
        ps.baseY = static_cast<float>(o.defaultY);
    } else {
        ps.baseX = x;
        ps.baseY = y;
    }
    for (int k = 0; k < o.sourceCount; ++k) {
        int source = FindSource(o.sources[k].name);
        if (source < 0) {
            LOG_Print(LOG_ERROR, kTag, func, "source ps \"%s\" not found", o.sources[k].name.c_str());
            // Frees the systems already built for earlier sources. The slot wasn't marked used
            // yet, so it is simply available again.
            DeleteLive(handle);
            return -1;
        }
        const SourcePs& src = g_ps.sources[source];
        LiveSource& s = ps.sources[k];
        s.source = source;
        s.offsetX = static_cast<float>(o.sources[k].offsetX);
        s.offsetY = static_cast<float>(o.sources[k].offsetY);
        s.system = std::make_unique<ParticleSystem>(src.prototype->GetInfo(), VID_GetSpriteImage(src.sprite),
                                                    static_cast<float>(src.rate));
        s.system->SetBlend(src.blend);
        s.sprite = src.sprite;
        s.rate = src.rate;
        s.blend = src.blend;
        s.emission = src.prototype->GetEmission();
        s.emitterX = s.currentX = ps.baseX + s.offsetX;
        s.emitterY = s.currentY = ps.baseY + s.offsetY;
        s.system->MoveTo(s.currentX, s.currentY, false);
        // Raised after each system is built, so the loops over sourceCount don't meet an empty
        // pointer.
        ps.sourceCount = k + 1;
    }
    ps.used = true;
    ps.original = original;
    ps.lifetimeMin = o.lifetimeMin;
    ps.lifetimeMax = o.lifetimeMax;
    // Drawn again at each start, so repeated runs of one system can differ in length.
    ps.lifetime = RND_Range(o.lifetimeMin, o.lifetimeMax);
    ps.stopEmissionAtEnd = o.stopEmissionAtEnd;
    // A negative jitter mode switches jitter off altogether.
    ps.jitterOn = o.jitterMode >= 0;
    ps.jitterMode = o.jitterMode;
    ps.rangeX = o.rangeX;
    ps.rangeY = o.rangeY;
    ps.chance = o.chance;
    ps.startDelay = o.startDelay;
    return handle;
}

// Starts or restarts a system. Without both coordinates it fires where it already stands; the
// flags, the age and the lifetime begin anew, so a finished system can be used again.
void VID_StartPS(int handle, float x, float y) {
    LivePs* ps = Live(handle, "VID_StartPS");
    if (!ps) return;
    if (!CAL_IsNotGiven(x) && !CAL_IsNotGiven(y)) MoveLive(*ps, x, y, false);
    for (int i = 0; i < ps->sourceCount; ++i) {
        LiveSource& s = ps->sources[i];
        // An emission stopped at the end of an earlier run must not leave the new run silent.
        s.system->SetEmission(s.emission);
        s.system->FireAt(s.currentX, s.currentY);
    }
    ps->started = true;
    ps->stopped = false;
    ps->finished = false;
    ps->lifetime = RND_Range(ps->lifetimeMin, ps->lifetimeMax);
    ps->age = 0;
}

// Doesn't set finished itself: the next update does once no particle is left, and until then
// VID_IsLivePS still answers true for a running system.
void VID_StopPS(int handle, bool killParticles) {
    LivePs* ps = Live(handle, "VID_StopPS");
    if (!ps) return;
    StopSources(*ps, killParticles);
    ps->stopped = true;
}

// Unlike VID_StopPS this leaves stopped unset, so the lifetime goes on counting and an empty
// system isn't taken as finished.
void VID_StopEmissionPS(int handle) {
    LivePs* ps = Live(handle, "VID_StopEmissionPS");
    if (ps) StopEmission(*ps);
}

void VID_MovePS(int handle, float x, float y, bool moveParticles) {
    LivePs* ps = Live(handle, "VID_MovePS");
    if (ps) MoveLive(*ps, x, y, moveParticles);
}

// With automatic updating off, the owner has to call VID_UpdatePS. Calling that with it still on
// would advance the system twice in one frame.
void VID_AutoUpdatePS(int handle, bool on) {
    LivePs* ps = Live(handle, "VID_AutoUpdatePS");
    if (ps) ps->autoUpdate = on;
}

void VID_AddFX(int handle, const char* effectName, int p1, int p2, int p3, int p4) {
    LivePs* ps = Live(handle, "VID_AddFX");
    if (!ps) return;
    ps->effect.StartByName(effectName ? effectName : "", static_cast<float>(p1), static_cast<float>(p2),
                           static_cast<float>(p3), static_cast<float>(p4));
    ps->effectAttached = true;
    // Existing particles are carried along to the effect's starting place; the later moves in
    // UpdateLive leave them behind as a trail.
    MoveLive(*ps, ps->effect.GetX(), ps->effect.GetY(), true);
}

void VID_UpdatePS(int handle) {
    LivePs* ps = Live(handle, "VID_UpdatePS");
    if (ps) UpdateLive(*ps);
}

// K_FrameFunc calls this before the game's callbacks, so they see positions already moved for the
// frame.
void VID_UpdateAutoPS() {
    for (auto& ps : g_ps.live)
        if (ps.used && ps.autoUpdate) UpdateLive(ps);
}

void VID_DrawPS(int handle, float x, float y) {
    LivePs* ps = Live(handle, "VID_DrawPS");
    if (!ps || !g_hge) return;
    if (!CAL_IsNotGiven(x) && !CAL_IsNotGiven(y)) MoveLive(*ps, x, y, false);
    for (int i = 0; i < ps->sourceCount; ++i) {
        LiveSource& s = ps->sources[i];
        // Fetched each time: the sprite may have been deleted or given a new texture meanwhile.
        QuadSprite* image = VID_GetSpriteImage(s.sprite);
        // A source without an image is skipped, and the others are still drawn.
        if (!image) continue;
        s.system->SetSprite(image);
        s.system->SetBlend(s.blend);
        s.system->Render(*g_hge);
    }
}

// False before the first start and after the end. A deleted handle also answers false but logs an
// error, so owners should forget a handle when they delete it.
bool VID_IsLivePS(int handle) {
    LivePs* ps = Live(handle, "VID_IsLivePS");
    return ps && ps->started && !ps->finished;
}

// Uses the same strict comparison as UpdateLive. It stays true after the end because the age stops
// counting, until a new start resets it; a system without a limit answers false.
bool VID_IsLifeTimeOverPS(int handle) {
    LivePs* ps = Live(handle, "VID_IsLifeTimeOverPS");
    return ps && ps->lifetime > 0 && ps->lifetime < ps->age;
}

bool VID_IsStopFXPS(int handle) {
    LivePs* ps = Live(handle, "VID_IsStopFXPS");
    return ps && ps->effectAttached && ps->effect.IsOver();
}

// The pointer leads into the live table itself. It must not be kept beyond VID_DeletePS, after
// which the slot holds an empty effect and later perhaps another system's.
const CFX* VID_GetFXPS(int handle) {
    LivePs* ps = Live(handle, "VID_GetFXPS");
    return ps && ps->effectAttached ? &ps->effect : nullptr;
}

int VID_GetParticlesAlivePS(int handle) {
    LivePs* ps = Live(handle, "VID_GetParticlesAlivePS");
    return ps ? ParticlesAlive(*ps) : 0;
}

void VID_DeletePS(int handle) {
    if (Live(handle, "VID_DeletePS")) DeleteLive(handle);
}
