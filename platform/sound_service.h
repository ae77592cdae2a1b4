// The sound service the engine is written against: one output device, samples that hand out
// playback channels, music modules that are channels themselves, volume slides and an error code
// per call. Volumes are 0..100, pans -100..100. Slides advance when Update runs (once a frame) on
// the service's own output clock, which stands still while the output is paused. Two backends:
// SDL2_mixer (sdl_sound.cpp) and a silent recording double for tests (recording_sound.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

using HSAMPLE = std::uint32_t;   // 0 = failure
using HCHANNEL = std::uint32_t;  // 0 = failure; a music's handle is its channel
using HMUSIC = std::uint32_t;

// The interface version the engine expects from GetVersion.
constexpr int SOUND_VERSION = 0x10002;

// Sample and music flags.
constexpr int SOUND_SAMPLE_LOOP = 4;
constexpr int SOUND_SAMPLE_OVER_POS = 0x20000;  // a new playback takes over the longest-running one
constexpr int SOUND_MUSIC_LOOP = 4;
// Other music bits ask for module rendering choices (ramping, surround, tracker quirks) that the
// mixer's decoder makes itself; they are accepted and ignored.

// ChannelIsActive answers.
constexpr int SOUND_ACTIVE_STOPPED = 0;
constexpr int SOUND_ACTIVE_PLAYING = 1;

// An attribute argument that leaves the value as it is.
constexpr int SOUND_KEEP = -1000;
// A slide target volume: down to silence, then stop the channel.
constexpr int SOUND_SLIDE_STOP = -2;

// Error codes, as ErrorGetCode reports the last call's outcome.
enum SoundError : int {
    SOUND_OK = 0,
    SOUND_ERROR_INIT = 1,      // Init has not run (or Free has)
    SOUND_ERROR_ALREADY = 2,   // Init twice
    SOUND_ERROR_DEVICE = 3,    // no such device
    SOUND_ERROR_DRIVER = 4,    // the device could not be opened
    SOUND_ERROR_START = 5,     // the output is stopped
    SOUND_ERROR_FILEOPEN = 6,
    SOUND_ERROR_FORMAT = 7,    // the file is not a sound the decoder reads
    SOUND_ERROR_HANDLE = 8,    // not a live sample, music or channel
    SOUND_ERROR_NOCHAN = 9,    // every playback of the sample is busy and may not be taken over
    SOUND_ERROR_ILLPARAM = 10,
    SOUND_ERROR_PLAY = 11,     // the backend could not start the playback
};

// Spatial modes of a sample; the engine turns positioning off.
constexpr std::uint32_t SOUND_SPATIAL_NORMAL = 0;
constexpr std::uint32_t SOUND_SPATIAL_OFF = 2;

struct SampleInfo {
    std::uint32_t freq = 0;      // playback rate, Hz
    std::uint32_t volume = 100;  // volume of playbacks started from now on
    std::int32_t pan = 0;        // pan of playbacks started from now on
    std::uint32_t flags = 0;
    std::uint32_t length = 0;    // decoded bytes
    std::uint32_t max = 1;       // simultaneous playbacks
    std::uint32_t channels = 2;  // 1 mono, 2 stereo
    std::uint32_t spatialMode = SOUND_SPATIAL_NORMAL;
};
static_assert(offsetof(SampleInfo, spatialMode) == 28, "the engine writes the spatial mode as the word at byte 28");

class SoundService {
public:
    virtual ~SoundService() = default;

    virtual int GetVersion() = 0;
    // Device 0 is "no sound" (listed, not openable), 1 the system's default output, 2.. the named
    // outputs; nullptr past the last.
    virtual const char* GetDeviceDescription(int device) = 0;
    virtual bool Init(int device, int freq, int window) = 0;
    virtual bool Start() = 0;  // starts the output, or resumes it after Pause
    virtual bool Stop() = 0;   // stops every channel and the output
    virtual bool Pause() = 0;  // holds the whole output; channels keep their places
    virtual bool Free() = 0;   // frees every sample and music and closes the device
    virtual int ErrorGetCode() = 0;

    // Whole files only. `max` playbacks at once (1..65535).
    virtual HSAMPLE SampleLoad(const char* file, int max, int flags) = 0;
    virtual bool SampleGetInfo(HSAMPLE sample, SampleInfo* info) = 0;
    virtual bool SampleSetInfo(HSAMPLE sample, const SampleInfo* info) = 0;
    // A playback channel of the sample with its default volume and pan: a stopped one, else the
    // oldest playing one when the sample has SOUND_SAMPLE_OVER_POS. The handle it replaces dies.
    virtual HCHANNEL SampleGetChannel(HSAMPLE sample) = 0;
    virtual bool SampleStop(HSAMPLE sample) = 0;  // every playback of the sample
    virtual HMUSIC MusicLoad(const char* file, int flags) = 0;

    // Without restart a playing channel plays on; a stopped one starts from the beginning.
    // Starting cancels a fade to a stop.
    virtual bool ChannelPlay(std::uint32_t handle, bool restart) = 0;
    virtual bool ChannelStop(std::uint32_t handle) = 0;
    virtual int ChannelIsActive(std::uint32_t handle) = 0;  // SOUND_ACTIVE_*
    // SOUND_KEEP leaves an attribute. A volume set here ends a running slide, except a fade to a
    // stop, which goes on from the new volume over its remaining time.
    virtual bool ChannelSetAttributes(std::uint32_t handle, int freq, int volume, int pan) = 0;
    virtual bool ChannelGetAttributes(std::uint32_t handle, int* freq, int* volume, int* pan) = 0;
    // Slides the volume (or SOUND_SLIDE_STOP) linearly over `timeMs`; frequency and pan are set at
    // once. Replaces a slide already running.
    virtual bool ChannelSlideAttributes(std::uint32_t handle, int freq, int volume, int pan, int timeMs) = 0;

    virtual void Update() = 0;  // advances slides and notices ended playbacks
    virtual void Release() = 0;
};

// Makes the service; never nullptr (a device that can't open shows at Init).
SoundService* soundCreate();

// Tests replace the real backend; an empty function restores it.
void SetSoundFactory(std::function<SoundService*()> factory);
