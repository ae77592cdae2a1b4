/*
 * Fills a fixed table of sound records from the Lua data and turns calls by name into calls on the
 * mixer service. SND_Init must come first: it creates the service and reads names and files, but
 * loads none of them. SND_Load later obtains the mixer handle for a record, and the play, stop and
 * volume calls find that record again by its name. The volume sent to the mixer is a percentage
 * scaled by the record's own volume. Whether a sound plays is known twice, from the mark in the
 * record and from the mixer, and StillPlaying brings the mark in line with the mixer.
 */
#include "engine/sound.h"

#include <lua.hpp>

#include <algorithm>
#include <string>

#include "engine/config.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "platform/sound_service.h"

namespace {

constexpr const char* kTag = "K_SND";
constexpr int kTypeCount = 3;
constexpr int kMaxVolume = 100;
constexpr int kDevice = 1;
constexpr int kOutputFreq = 44100;
// Passed to SampleLoad as the number of simultaneous playbacks of one sample; the OVER_POS flag
// decides which of them gives way to a further start.
constexpr int kPlaybacksPerSample = 3;
// Looped, plus the ramping, surround and tracker-mode bits the mixer's decoder ignores.
constexpr int kMusicFlags = SOUND_MUSIC_LOOP | 0x3a00;
// Read in this order into one list. SND_Find returns the first match, so a name present in both
// tables resolves to its entry in "sounds".
constexpr const char* kSoundTables[] = {"sounds", "sounds_lang"};

struct SoundRecord {
    bool used = false;
    bool loaded = false;
    std::string name;
    std::string file;
    int type = SND_SAMPLE;
    bool loop = false;
    // Own volume in percent, kept as the data gives it; only the product with the group volume is
    // clamped.
    int volume = kMaxVolume;
    HSAMPLE sample = 0;
    HMUSIC music = 0;
    HCHANNEL channel = 0;  // the last start of a type 0 or 1 sound
    bool playing = false;  // set by a start, cleared by a stop
};

// `service` and `up` are separate states. With sound switched off in the configuration the service
// exists while `up` is false, so SND_Update and SND_Destroy test the pointer, while the loading,
// playing and volume calls test `up`. Once SND_Init has returned, a true `up` implies a valid
// pointer.
struct SoundModule {
    SoundService* service = nullptr;
    bool up = false;
    // Indexed by sound type. The entries for types 1 and 2 are written together by
    // SND_SetVolumeAll and so stay equal.
    int groupVolume[kTypeCount] = {kMaxVolume, kMaxVolume, kMaxVolume};
    SoundRecord records[kMaxSounds];
} g_snd;

int ClampVolume(int v) { return std::clamp(v, 0, kMaxVolume); }
// Types 1 and 2 are interchangeable as the group: InGroup(2, 1) is true, InGroup(0, 1) is false.
bool InGroup(int soundType, int groupType) {
    return groupType == SND_SAMPLE ? soundType == SND_SAMPLE : soundType != SND_SAMPLE;
}
bool IsRelease() { return K_ConfigBool(K_CFG_RELEASE); }
// Formatting a null pointer with %s is undefined, so the log gets an empty text instead.
const char* Text(const char* name) { return name ? name : ""; }

void LogNotFound(const char* func, const char* name) {
    LOG_Print(LOG_ERROR, kTag, func, "sound [%s] has not been found", Text(name));
}
void LogNotLoaded(const char* func, const char* name) {
    LOG_Print(LOG_ERROR, kTag, func, "sound [%s] has not been loaded", Text(name));
}

// The found record, or nullptr after logging the unknown name.
SoundRecord* Lookup(const char* func, const char* name) {
    int index = SND_Find(name);
    if (index < 0) {
        LogNotFound(func, name);
        return nullptr;
    }
    return &g_snd.records[index];
}

// Music is addressed by its own handle; a sample needs the channel that SND_Play obtained, which
// is 0 before the first start.
std::uint32_t ChannelOf(const SoundRecord& r) { return r.type == SND_MUSIC ? r.music : r.channel; }

// The playing mark, cleared once the playback has ended on its own: a non-looping sound that ran
// out must not count as the music that plays.
bool StillPlaying(SoundRecord& r) {
    // The mark is tested first, so the mixer is asked only about a channel that has been started.
    // Any answer other than playing clears the mark.
    if (r.playing && g_snd.service->ChannelIsActive(ChannelOf(r)) != SOUND_ACTIVE_PLAYING) r.playing = false;
    return r.playing;
}

// Reads the entry at the top of the stack (its key below it) into `r`; false when malformed.
bool ReadEntry(lua_State* L, SoundRecord& r) {
    // The key must be a real string: lua_tostring would turn a number key into a string in place,
    // and lua_next could not continue from it.
    if (lua_type(L, -2) != LUA_TSTRING || !lua_istable(L, -1)) return false;
    r.name = lua_tostring(L, -2);
    // Faults are collected here instead of returned at once, so that all four values are pushed
    // and the single pop at the end always balances the stack.
    bool ok = true;
    lua_rawgeti(L, -1, 1);
    if (lua_type(L, -1) == LUA_TSTRING)
        r.file = lua_tostring(L, -1);
    else
        ok = false;
    // Each value read stays on the stack, so the entry's table sinks by one: -1, -2, -3, then -4.
    lua_rawgeti(L, -2, 2);
    // A type that is not a number becomes -1, which the range check below refuses.
    r.type = lua_type(L, -1) == LUA_TNUMBER ? static_cast<int>(lua_tointeger(L, -1)) : -1;
    if (r.type < SND_SAMPLE || r.type > SND_MUSIC) ok = false;
    // A missing loop flag means no loop. Numbers need their own branch because Lua treats 0 as
    // true.
    lua_rawgeti(L, -3, 3);
    if (lua_isboolean(L, -1) || lua_isnil(L, -1))
        r.loop = lua_toboolean(L, -1);
    else if (lua_type(L, -1) == LUA_TNUMBER)
        r.loop = lua_tointeger(L, -1) != 0;
    else
        ok = false;
    // Unlike the loop flag, the volume is required: a missing one makes the entry malformed.
    lua_rawgeti(L, -4, 4);
    if (lua_type(L, -1) == LUA_TNUMBER)
        r.volume = static_cast<int>(lua_tointeger(L, -1));
    else
        ok = false;
    lua_pop(L, 4);
    return ok;
}

std::string KeyText(lua_State* L) {
    int type = lua_type(L, -2);
    // Keys of other types are named by their type, so an entry under a boolean key is logged as
    // "boolean".
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return lua_typename(L, type);
    lua_pushvalue(L, -2);  // converting a copy keeps the key usable for lua_next
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
}

// Walks table.SOUNDS with the real key kept on the stack, so a bad entry is skipped without
// ending the walk. Raw access only: no metamethod of the data can raise an error here.
void ReadSoundTable(lua_State* L, const char* table, int& count) {
    // The saved height lets each exit drop whatever was pushed, however far the reading got.
    int top = lua_gettop(L);
    lua_pushstring(L, table);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "SOUNDS");
        lua_rawget(L, -2);
    }
    // Serves both lookups: if the outer value was no table, nothing was pushed above it and the
    // same value fails here again.
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        return;
    }
    int sounds = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, sounds) != 0) {
        SoundRecord entry;
        if (!ReadEntry(L, entry)) {
            LOG_Print(LOG_ERROR, kTag, "SND_Init", "bad entry [%s] in %s.SOUNDS has been skipped", KeyText(L).c_str(),
                      table);
        } else if (count >= kMaxSounds) {
            LOG_Print(LOG_ERROR, kTag, "SND_Init", "no free record for sound [%s]", entry.name.c_str());
        } else {
            entry.used = true;
            // `count` belongs to the caller and runs on across the tables, so the second table
            // appends after the first.
            g_snd.records[count++] = std::move(entry);
        }
        // Drops the value only; lua_next needs the key to find the next entry.
        lua_pop(L, 1);
    }
    lua_settop(L, top);
}

// Gets the handle, centres the sample and switches spatial sound off, then marks the record as
// loaded. A failure at any step returns 0 and leaves the record unloaded, so a later SND_Load
// tries again.
int LoadSample(SoundRecord& r, int index) {
    SoundService& s = *g_snd.service;
    const char* name = r.name.c_str();
    int flags = SOUND_SAMPLE_OVER_POS | (r.loop ? SOUND_SAMPLE_LOOP : 0);
    HSAMPLE sample = s.SampleLoad(r.file.c_str(), kPlaybacksPerSample, flags);
    if (!sample) {
        LOG_Print(LOG_ERROR, kTag, "SND_Load", "BASS_SampleLoad failed, BASS errorcode is %i. Sound [%s] has not been loaded",
                  s.ErrorGetCode(), name);
        return 0;
    }
    SampleInfo info;
    if (!s.SampleGetInfo(sample, &info)) {
        LOG_Print(LOG_ERROR, kTag, "SND_Load",
                  "BASS_SampleGetInfo failed, BASS errorcode is %i. Sound [%s] has not been loaded", s.ErrorGetCode(),
                  name);
        return 0;
    }
    // The info was read first so that fields not changed here, such as the frequency, are written
    // back as they were.
    info.pan = 0;
    info.spatialMode = SOUND_SPATIAL_OFF;
    if (!s.SampleSetInfo(sample, &info)) {
        LOG_Print(LOG_ERROR, kTag, "SND_Load",
                  "BASS_SampleSetInfo failed, BASS errorcode is %i. Sound [%s] has not been loaded", s.ErrorGetCode(),
                  name);
        return 0;
    }
    // Handle and flag must be set before SND_SetVolume, which ignores a record that is not loaded
    // and uses the handle. The call gives the new sample the group volume set while it was still
    // unloaded.
    r.sample = sample;
    r.loaded = true;
    SND_SetVolume(name, g_snd.groupVolume[r.type]);
    if (!IsRelease())
        LOG_Print(LOG_INFO, kTag, "SND_Load", "sound [%s] has been loaded [%i] \"%s\" , freq=%i", name, index,
                  r.file.c_str(), static_cast<int>(info.freq));
    return 1;
}

int LoadMusic(SoundRecord& r, int index) {
    SoundService& s = *g_snd.service;
    const char* name = r.name.c_str();
    HMUSIC music = s.MusicLoad(r.file.c_str(), kMusicFlags);
    if (!music) {
        LOG_Print(LOG_ERROR, kTag, "SND_Load", "BASS_MusicLoad failed, BASS errorcode is %i. Sound [%s] has not been loaded",
                  s.ErrorGetCode(), name);
        return 0;
    }
    // Same order as in LoadSample: SND_SetVolume works only on a loaded record with its handle in
    // place.
    r.music = music;
    r.loaded = true;
    SND_SetVolume(name, g_snd.groupVolume[r.type]);
    if (!IsRelease())
        LOG_Print(LOG_INFO, kTag, "SND_Load", "music [%s] has been loaded [%i] \"%s\"", name, index, r.file.c_str());
    return 1;
}

}  // namespace

// Returns 0 only when the mixer cannot be brought up. Sound disabled in the configuration still
// returns 1, with `up` false and no records read.
int SND_Init() {
    // Releases the service of an earlier start, so a repeated call does not leave two of them.
    SND_Destroy();
    for (int& v : g_snd.groupVolume) v = kMaxVolume;
    // Raised before the mixer is ready because SND_SetVolumeAll below returns at once while it is
    // false. Every exit that leaves sound unusable has to lower it again.
    g_snd.up = true;
    for (auto& r : g_snd.records) r = SoundRecord{};

    g_snd.service = soundCreate();
    SoundService* s = g_snd.service;
    if (!s || s->GetVersion() != SOUND_VERSION) {
        LOG_Print(LOG_ERROR, kTag, "SND_Init", "BASS version 2.1 was not loaded. Incorrect BASS.DLL");
        g_snd.up = false;
        return 0;
    }
    // Counts up to the first index without a description; the number is used only in the log line.
    int devices = 0;
    while (s->GetDeviceDescription(devices)) ++devices;
    if (!s->Init(kDevice, kOutputFreq, g_windowHandle)) {
        g_snd.up = false;
        LOG_Print(LOG_ERROR, kTag, "SND_Init", "BASS was not initialized, BASS errorcode is %i", s->ErrorGetCode());
        return 0;
    }
    if (!s->Start()) {
        s->Free();
        LOG_Print(LOG_ERROR, kTag, "SND_Init", "BASS_Start failed");
        g_snd.up = false;
        return 0;
    }
    for (int type = 0; type < kTypeCount; ++type) SND_SetVolumeAll(type, g_snd.groupVolume[type]);
    LOG_Print(LOG_INFO, kTag, "SND_Init",
              "sound system was successfully initialized - device 1 from %i devices, 44100Hz, stereo, 16 bits", devices);
    if (!K_ConfigBool(K_CFG_SOUND_ON)) {
        LOG_Print(LOG_INFO, kTag, "SND_Init", "sound is disabled");
        g_snd.up = false;
        return 1;
    }
    int count = 0;
    // Without a Lua state the table stays empty and the start still succeeds, with 0 sounds.
    if (lua_State* L = INI_GetState())
        for (const char* table : kSoundTables) ReadSoundTable(L, table, count);
    LOG_Print(LOG_INFO, kTag, "SND_Init", "%i sounds has been found", count);
    return 1;
}

// May be called without a running service. The records are reset as well, because their handles
// and loaded marks mean nothing once the service is gone.
void SND_Destroy() {
    if (g_snd.service) {
        g_snd.service->Stop();
        g_snd.service->Free();
        g_snd.service->Release();
        g_snd.service = nullptr;
    }
    g_snd.up = false;
    for (auto& r : g_snd.records) r = SoundRecord{};
}

// Tests the service and not `up`, so the mixer is also updated while sound is disabled by the
// configuration.
void SND_Update() {
    if (g_snd.service) g_snd.service->Update();
}

void SND_Pause() {
    if (g_snd.up) g_snd.service->Pause();
}

void SND_Resume() {
    if (g_snd.up) g_snd.service->Start();
}

// Exact, case-sensitive scan that returns the first match, or -1 for null and unknown names. The
// index is valid in g_snd.records until the next SND_Init or SND_Destroy.
int SND_Find(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < kMaxSounds; ++i)
        if (g_snd.records[i].used && g_snd.records[i].name == name) return i;
    return -1;
}

int SND_Load(const char* name) {
    // Reports success while sound is down, so a caller does not take disabled sound for a failed
    // load.
    if (!g_snd.up) return 1;
    int index = SND_Find(name);
    if (index < 0) {
        LogNotFound("SND_Load", name);
        return 0;
    }
    SoundRecord& r = g_snd.records[index];
    if (r.loaded) return 1;
    return r.type == SND_MUSIC ? LoadMusic(r, index) : LoadSample(r, index);
}

void SND_LoadAll(int type) {
    if (!g_snd.up) return;
    if (type < 0 || type >= kTypeCount) {
        LOG_Print(LOG_ERROR, kTag, "SND_LoadAll", "illegal type [%i]", type);
        return;
    }
    // A failed sound only clears this flag; the loop goes on and loads the rest of the group.
    bool all = true;
    for (auto& r : g_snd.records)
        if (r.used && !r.loaded && InGroup(r.type, type) && !SND_Load(r.name.c_str())) all = false;
    if (all)
        LOG_Print(LOG_INFO, kTag, "SND_LoadAll", "all sounds successfully loaded");
    else
        LOG_Print(LOG_ERROR, kTag, "SND_LoadAll", "some sounds was not loaded");
}

// Does not load on demand: a sound that is not loaded is logged and skipped. SND_PlayMusic is the
// call that loads first.
void SND_Play(const char* name, int fadeMs) {
    if (!g_snd.up) return;
    SoundRecord* r = Lookup("SND_Play", name);
    if (!r) return;
    if (!r->loaded) {
        LogNotLoaded("SND_Play", name);
        return;
    }
    SoundService& s = *g_snd.service;
    // Group volume times own volume in percent: 50 and 80 give 50 * 80 / 100 = 40.
    int vol = ClampVolume(g_snd.groupVolume[r->type] * r->volume / kMaxVolume);
    if (fadeMs < 0) fadeMs = K_ConfigInt(K_CFG_FADE_IN);
    switch (r->type) {
    case SND_SAMPLE:
        // Only the channel of the latest start is kept, so overlapping earlier playbacks of an
        // effect are out of reach of ChannelOf. Effects ignore the fade time.
        r->channel = s.SampleGetChannel(r->sample);
        s.ChannelPlay(r->channel, false);
        break;
    case SND_LOOPED:
        r->channel = s.SampleGetChannel(r->sample);
        if (fadeMs > 0) {
            // Silence is set before the start; otherwise the loop would be heard at its full
            // volume until the slide begins.
            s.ChannelSetAttributes(r->channel, SOUND_KEEP, 0, SOUND_KEEP);
            s.ChannelPlay(r->channel, true);
            s.ChannelSlideAttributes(r->channel, SOUND_KEEP, vol, SOUND_KEEP, fadeMs);
        } else {
            // No volume is set here, because SND_SetVolume has already stored it in the sample's
            // info.
            s.ChannelPlay(r->channel, true);
        }
        break;
    default:
        if (fadeMs > 0) {
            s.ChannelSetAttributes(r->music, SOUND_KEEP, 0, SOUND_KEEP);
            s.ChannelPlay(r->music, true);
            s.ChannelSlideAttributes(r->music, SOUND_KEEP, vol, SOUND_KEEP, fadeMs);
        } else {
            // An earlier fade-out left the music at silence; without this it would restart mute.
            s.ChannelSetAttributes(r->music, SOUND_KEEP, vol, SOUND_KEEP);
            if (!s.ChannelPlay(r->music, true))
                LOG_Print(LOG_ERROR, kTag, "SND_Play", "BASS_ChannelPlay failed, BASS errorcode is %i. Sound [%s]",
                          s.ErrorGetCode(), r->name.c_str());
        }
        break;
    }
    r->playing = true;
}

void SND_Stop(const char* name, int fadeMs) {
    if (!g_snd.up) return;
    SoundRecord* r = Lookup("SND_Stop", name);
    if (!r) return;
    if (r->loaded) {
        SoundService& s = *g_snd.service;
        if (fadeMs < 0) fadeMs = K_ConfigInt(K_CFG_FADE_OUT);
        // Only a looped sound or music that really plays can fade; everything else stops at once.
        // StillPlaying comes last, so the mixer is asked only when a fade is possible.
        bool fade = fadeMs > 0 && r->type != SND_SAMPLE && StillPlaying(*r);
        if (fade)
            s.ChannelSlideAttributes(ChannelOf(*r), SOUND_KEEP, SOUND_SLIDE_STOP, SOUND_KEEP, fadeMs);
        else if (r->type == SND_MUSIC)
            s.ChannelStop(r->music);
        else
            s.SampleStop(r->sample);
    }
    // Cleared even while a fade-out is still running, so SND_PlayMusic already treats that music
    // as stopped and may start it again.
    r->playing = false;
}

bool SND_IsPlay(const char* name) {
    if (!g_snd.up) return false;
    SoundRecord* r = Lookup("SND_IsPlay", name);
    if (!r) return false;
    if (!r->loaded) {
        LogNotLoaded("SND_IsPlay", name);
        return false;
    }
    // Asks the mixer instead of the mark, so a sound that is fading out can still count as playing
    // here after SND_Stop.
    return g_snd.service->ChannelIsActive(ChannelOf(*r)) == SOUND_ACTIVE_PLAYING;
}

void SND_PlayMusic(const char* name, int fadeOutMs, int fadeInMs) {
    if (!g_snd.up) return;
    SoundRecord* r = Lookup("SND_PlayMusic", name);
    if (!r) return;
    if (!r->loaded && !SND_Load(name)) {
        LogNotLoaded("SND_PlayMusic", name);
        return;
    }
    if (r->type == SND_SAMPLE) return;
    if (StillPlaying(*r)) {
        // Music that already plays goes on undisturbed unless the configuration asks for a
        // restart, which then happens without fades, whatever times were passed.
        if (!K_ConfigBool(K_CFG_MUSIC_RESTART)) return;
        SND_Stop(name, 0);
        SND_Play(name, 0);
        return;
    }
    // Ends at the first other music found playing. The new one is started right after the stop
    // call, so its fade-in overlaps the old one's fade-out.
    for (auto& other : g_snd.records) {
        if (&other == r || !other.used || !other.loaded || other.type == SND_SAMPLE || !StillPlaying(other)) continue;
        SND_Stop(other.name.c_str(), fadeOutMs);
        break;
    }
    SND_Play(name, fadeInMs);
}

// Applies a volume without storing it: a later SND_Play that sets the volume takes it from
// groupVolume again.
void SND_SetVolume(const char* name, int percent) {
    if (!g_snd.up) return;
    SoundRecord* r = Lookup("SND_SetVolume", name);
    if (!r || !r->loaded) return;
    SoundService& s = *g_snd.service;
    // The inner clamp limits the request before scaling: 150 percent of a sound with own volume 60
    // gives 60, not 90.
    int effective = ClampVolume(ClampVolume(percent) * r->volume / kMaxVolume);
    if (r->type == SND_MUSIC) {
        s.ChannelSetAttributes(r->music, SOUND_KEEP, effective, SOUND_KEEP);
        return;
    }
    SampleInfo info;
    if (s.SampleGetInfo(r->sample, &info)) {
        info.volume = static_cast<std::uint32_t>(effective);
        s.SampleSetInfo(r->sample, &info);
    }
    // The sample's info serves later starts; a loop that already runs has to be changed on its
    // channel.
    if (r->type == SND_LOOPED && r->playing) s.ChannelSetAttributes(r->channel, SOUND_KEEP, effective, SOUND_KEEP);
}

void SND_SetVolumeAll(int type, int volume) {
    if (!g_snd.up) return;
    if (type < 0 || type >= kTypeCount) {
        LOG_Print(LOG_ERROR, kTag, "SND_SetVolumeAll", "illegal type [%i]", type);
        return;
    }
    volume = ClampVolume(volume);
    if (type == SND_SAMPLE) {
        g_snd.groupVolume[SND_SAMPLE] = volume;
    } else {
        g_snd.groupVolume[SND_LOOPED] = volume;
        g_snd.groupVolume[SND_MUSIC] = volume;
    }
    // Unloaded records are skipped and take the group volume at the end of their own load.
    for (auto& r : g_snd.records)
        if (r.used && r.loaded && InGroup(r.type, type)) SND_SetVolume(r.name.c_str(), g_snd.groupVolume[r.type]);
}
