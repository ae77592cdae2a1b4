/*
 * Keeps the books for voices that a backend plays by number. Callers' handles map to voice
 * indices, a voice names the sample or music that owns it, and playing, stopping and mixing reach
 * the backend through virtual calls that take that index. The playing flag is a cached answer, so
 * ChannelPlay, ChannelIsActive and SampleGetChannel refresh it with NoticeEnd before relying on
 * it. Slides move when Update runs, on a clock that leaves pauses out. Init must succeed before
 * loading or playing; Free drops samples, musics and voices but lets handle numbers and time run
 * on.
 */
#include "platform/sound_channels.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kNoSoundDevice = "no sound";
constexpr const char* kDefaultDevice = "default output";
constexpr int kMinPan = -100, kMaxPan = 100;
constexpr int kMaxVolume = 100;

bool VolumeInRange(int volume) { return volume >= 0 && volume <= kMaxVolume; }
bool PanInRange(int pan) { return pan >= kMinPan && pan <= kMaxPan; }

}  // namespace

SoundChannels::SoundChannels(std::function<std::uint32_t()> clock) : clock_(std::move(clock)) {}

// Paused at 5000 with 1000 already held, this stays at 4000; resuming at 7000 raises the held
// total to 3000, so time goes on from 4000 without a jump.
std::uint32_t SoundChannels::OutputTime() const { return (paused_ ? pausedAt_ : clock_()) - pausedTotal_; }

void SoundChannels::ProbeOnce() {
    if (probed_) return;
    // Set before the result is known, so a failed probe is not repeated either, and the device
    // numbers stay the same between listing and Init.
    probed_ = true;
    audioAvailable_ = ProbeDevices(devices_);
}

const char* SoundChannels::GetDeviceDescription(int device) {
    if (device == 0) return kNoSoundDevice;
    ProbeOnce();
    if (!audioAvailable_ || device < 0) return nullptr;
    if (device == 1) return kDefaultDevice;
    // Named outputs start at device 2: with two names, devices 2 and 3 give entries 0 and 1, and 4
    // gives nullptr.
    size_t named = static_cast<size_t>(device - 2);
    return named < devices_.size() ? devices_[named].c_str() : nullptr;
}

bool SoundChannels::Init(int device, int freq, int /*window: SDL needs none*/) {
    if (initialised_) return Fail(SOUND_ERROR_ALREADY);
    ProbeOnce();
    // Device 0 would be a silent output; the recording backend plays that part.
    if (!audioAvailable_ || device < 1 || static_cast<size_t>(device) > devices_.size() + 1)
        return Fail(SOUND_ERROR_DEVICE);
    if (freq <= 0) return Fail(SOUND_ERROR_ILLPARAM);
    int rc = OpenOutput(device == 1 ? nullptr : devices_[device - 2].c_str(), freq);
    if (rc != SOUND_OK) return Fail(rc);
    // State changes only once the output is open, so a failed Init can be tried again. The output
    // counts as started from here, without a call to Start.
    initialised_ = true;
    started_ = true;
    paused_ = false;
    outputFreq_ = freq;
    return Succeed();
}

bool SoundChannels::Start() {
    if (!initialised_) return Fail(SOUND_ERROR_INIT);
    if (paused_) {
        pausedTotal_ += clock_() - pausedAt_;
        paused_ = false;
        PauseOutput(false);
    }
    started_ = true;
    return Succeed();
}

bool SoundChannels::Stop() {
    if (!initialised_) return Fail(SOUND_ERROR_INIT);
    // Voices stop before the pause is lifted, so held playbacks are not heard again when the
    // output resumes. Loaded samples and handles survive, but ChannelPlay fails until Start.
    for (size_t i = 0; i < voices_.size(); ++i) StopVoiceAt(static_cast<int>(i));
    if (paused_) {
        pausedTotal_ += clock_() - pausedAt_;
        paused_ = false;
        PauseOutput(false);
    }
    started_ = false;
    return Succeed();
}

bool SoundChannels::Pause() {
    if (!initialised_) return Fail(SOUND_ERROR_INIT);
    if (!started_) return Fail(SOUND_ERROR_START);
    // A second Pause must not move pausedAt_, or the time held so far would be counted as output
    // time.
    if (!paused_) {
        pausedAt_ = clock_();
        paused_ = true;
        PauseOutput(true);
    }
    return Succeed();
}

bool SoundChannels::Free() {
    if (!initialised_) return Fail(SOUND_ERROR_INIT);
    // Playing voices may still be using the decoded data, so they are stopped before it is freed.
    for (size_t i = 0; i < voices_.size(); ++i) StopVoiceAt(static_cast<int>(i));
    for (auto& s : samples_) FreeDecoded(s.decoded.data);
    for (auto& m : musics_) FreeDecoded(m.decoded.data);
    samples_.clear();
    musics_.clear();
    voices_.clear();
    sampleByHandle_.clear();
    voiceByHandle_.clear();
    CloseOutput();
    // Adds an unfinished pause to the total, so that output time carries on from where it was
    // held.
    if (paused_) pausedTotal_ += clock_() - pausedAt_;
    initialised_ = started_ = paused_ = false;
    return Succeed();
}

// The returned index holds until Free, but growing voices_ can move its elements, so pointers and
// references to voices must not be kept across this call.
int SoundChannels::AddVoice(int owner, bool music) {
    Voice v;
    v.owner = owner;
    v.music = music;
    voices_.push_back(v);
    return static_cast<int>(voices_.size()) - 1;
}

HSAMPLE SoundChannels::SampleLoad(const char* file, int max, int flags) {
    if (!initialised_) return FailHandle(SOUND_ERROR_INIT);
    if (!file || max < 1 || max > kMaxPlaybacks) return FailHandle(SOUND_ERROR_ILLPARAM);
    Sample s;
    int rc = Decode(file, s.decoded);
    if (rc != SOUND_OK) return FailHandle(rc);
    s.info.freq = s.decoded.freq;
    s.info.flags = static_cast<std::uint32_t>(flags);
    s.info.length = s.decoded.bytes;
    s.info.max = static_cast<std::uint32_t>(max);
    s.info.channels = s.decoded.channels;
    // This is the place the sample will take in samples_, and its voices record it as their owner,
    // so nothing may be added to samples_ before the push below.
    int index = static_cast<int>(samples_.size());
    for (int i = 0; i < max; ++i) s.voices.push_back(AddVoice(index, false));
    samples_.push_back(std::move(s));
    // The backend is told the total, not the increase: 3 existing voices and a max of 4 give 7.
    ReserveVoices(static_cast<int>(voices_.size()));
    HSAMPLE handle = NewHandle();
    sampleByHandle_[handle] = index;
    Succeed();
    return handle;
}

// The pointer lasts only until the next SampleLoad or Free, since both change samples_.
SoundChannels::Sample* SoundChannels::FindSample(HSAMPLE sample) {
    auto it = sampleByHandle_.find(sample);
    return it == sampleByHandle_.end() ? nullptr : &samples_[it->second];
}

bool SoundChannels::SampleGetInfo(HSAMPLE sample, SampleInfo* info) {
    Sample* s = FindSample(sample);
    if (!s) return Fail(SOUND_ERROR_HANDLE);
    if (!info) return Fail(SOUND_ERROR_ILLPARAM);
    *info = s->info;
    return Succeed();
}

bool SoundChannels::SampleSetInfo(HSAMPLE sample, const SampleInfo* info) {
    Sample* s = FindSample(sample);
    if (!s) return Fail(SOUND_ERROR_HANDLE);
    // Volume is unsigned here, so a caller's -1 arrives as a huge number and fails the upper
    // limit.
    if (!info || info->volume > kMaxVolume || !PanInRange(info->pan) || info->freq == 0)
        return Fail(SOUND_ERROR_ILLPARAM);
    // Length, playback count and layout belong to the loaded data.
    s->info.freq = info->freq;
    s->info.volume = info->volume;
    s->info.pan = info->pan;
    // Unlike volume and pan, which are copied when a channel is handed out, flags are read from
    // the sample each time, so a changed loop bit also reaches channels already given out.
    s->info.flags = info->flags;
    s->info.spatialMode = info->spatialMode;
    return Succeed();
}

HCHANNEL SoundChannels::SampleGetChannel(HSAMPLE sample) {
    Sample* s = FindSample(sample);
    if (!s) return FailHandle(SOUND_ERROR_HANDLE);
    int chosen = -1;
    for (int index : s->voices) {
        NoticeEnd(index);
        // A channel that was handed out but not yet played counts as stopped, so asking twice
        // before ChannelPlay returns the same voice and ends the first handle.
        if (!voices_[index].playing) {
            chosen = index;
            break;
        }
    }
    if (chosen < 0) {
        if (!(s->info.flags & SOUND_SAMPLE_OVER_POS)) return FailHandle(SOUND_ERROR_NOCHAN);
        // Serials are given at each successful start, so the smallest is the longest-running
        // playback: of 7, 5 and 6, the voice with 5 is taken.
        chosen = *std::min_element(s->voices.begin(), s->voices.end(), [this](int a, int b) {
            return voices_[a].startSerial < voices_[b].startSerial;
        });
        StopVoiceAt(chosen);
    }
    Voice& v = voices_[chosen];
    // Once the old handle is erased, a caller still holding it gets SOUND_ERROR_HANDLE and cannot
    // disturb the new playback. For a voice's first use this erases 0, which is not a handle
    // NewHandle starts from.
    voiceByHandle_.erase(v.handle);
    v.handle = NewHandle();
    voiceByHandle_[v.handle] = chosen;
    v.volume = s->info.volume;
    v.pan = s->info.pan;
    v.freq = static_cast<int>(s->info.freq);
    // A slide can be set on a stopped channel too, and the new handle must not inherit it.
    v.slide = Slide{};
    Succeed();
    return v.handle;
}

bool SoundChannels::SampleStop(HSAMPLE sample) {
    Sample* s = FindSample(sample);
    if (!s) return Fail(SOUND_ERROR_HANDLE);
    for (int index : s->voices) StopVoiceAt(index);
    return Succeed();
}

HMUSIC SoundChannels::MusicLoad(const char* file, int flags) {
    if (!initialised_) return FailHandle(SOUND_ERROR_INIT);
    if (!file) return FailHandle(SOUND_ERROR_ILLPARAM);
    Music m;
    int rc = Decode(file, m.decoded);
    if (rc != SOUND_OK) return FailHandle(rc);
    m.flags = flags;
    int index = static_cast<int>(musics_.size());
    m.voice = AddVoice(index, true);
    musics_.push_back(m);
    ReserveVoices(static_cast<int>(voices_.size()));
    // Taken after AddVoice, which may have moved the voices. Unlike a sample's channel, this
    // handle stays the same until Free.
    Voice& v = voices_[m.voice];
    v.handle = NewHandle();
    v.freq = static_cast<int>(m.decoded.freq);
    voiceByHandle_[v.handle] = m.voice;
    Succeed();
    return v.handle;
}

SoundChannels::Voice* SoundChannels::FindVoice(std::uint32_t handle, int* index) {
    auto it = voiceByHandle_.find(handle);
    if (it == voiceByHandle_.end()) return nullptr;
    if (index) *index = it->second;
    return &voices_[it->second];
}

// Sample and music indices both start at 0, so owner means nothing without the music flag.
void* SoundChannels::DataOf(const Voice& v) {
    return v.music ? musics_[v.owner].decoded.data : samples_[v.owner].decoded.data;
}

bool SoundChannels::Loops(const Voice& v) {
    return v.music ? (musics_[v.owner].flags & SOUND_MUSIC_LOOP) != 0
                   : (samples_[v.owner].info.flags & SOUND_SAMPLE_LOOP) != 0;
}

std::uint32_t SoundChannels::LengthOf(const Voice& v) {
    return v.music ? musics_[v.owner].decoded.lengthMs : samples_[v.owner].decoded.lengthMs;
}

// Dropping the slide with the playback keeps a leftover fade from acting on the next start.
void SoundChannels::NoticeEnd(int index) {
    Voice& v = voices_[index];
    if (!v.playing) return;
    VoiceTiming timing{Loops(v), v.startedAt, LengthOf(v)};
    if (VoiceEnded(index, timing)) {
        v.playing = false;
        v.slide = Slide{};
    }
}

void SoundChannels::StopVoiceAt(int index) {
    Voice& v = voices_[index];
    if (v.playing) StopVoice(index);
    v.playing = false;
    v.slide = Slide{};
}

void SoundChannels::Remix(int index) {
    Voice& v = voices_[index];
    if (v.playing) MixVoice(index, static_cast<int>(std::lround(v.volume)), v.pan);
}

bool SoundChannels::ChannelPlay(std::uint32_t handle, bool restart) {
    if (!initialised_) return Fail(SOUND_ERROR_INIT);
    int index = -1;
    Voice* v = FindVoice(handle, &index);
    if (!v) return Fail(SOUND_ERROR_HANDLE);
    if (!started_) return Fail(SOUND_ERROR_START);
    // The volume stays where the fade had brought it: a fade from 80 cancelled halfway plays on at
    // 40.
    if (v->slide.stopAtEnd) v->slide = Slide{};
    NoticeEnd(index);
    if (v->playing && !restart) return Succeed();
    // StopVoice is called directly, not through StopVoiceAt, so an ordinary volume slide carries
    // on across a restart.
    if (v->playing) StopVoice(index);
    // Cleared before StartVoice, so a failed start leaves the channel marked as stopped.
    v->playing = false;
    if (!StartVoice(index, DataOf(*v), Loops(*v), static_cast<int>(std::lround(v->volume)), v->pan))
        return Fail(SOUND_ERROR_PLAY);
    v->playing = true;
    v->startSerial = nextSerial_++;
    // Kept in output time, so a pause does not count towards the playback's length.
    v->startedAt = OutputTime();
    return Succeed();
}

bool SoundChannels::ChannelStop(std::uint32_t handle) {
    int index = -1;
    if (!FindVoice(handle, &index)) return Fail(SOUND_ERROR_HANDLE);
    StopVoiceAt(index);
    return Succeed();
}

int SoundChannels::ChannelIsActive(std::uint32_t handle) {
    int index = -1;
    Voice* v = FindVoice(handle, &index);
    if (!v) {
        Fail(SOUND_ERROR_HANDLE);
        return SOUND_ACTIVE_STOPPED;
    }
    NoticeEnd(index);
    Succeed();
    return v->playing ? SOUND_ACTIVE_PLAYING : SOUND_ACTIVE_STOPPED;
}

bool SoundChannels::ChannelSetAttributes(std::uint32_t handle, int freq, int volume, int pan) {
    int index = -1;
    Voice* v = FindVoice(handle, &index);
    if (!v) return Fail(SOUND_ERROR_HANDLE);
    // Every argument is checked before one is applied, so a refused call leaves the channel as it
    // was.
    if ((freq != SOUND_KEEP && freq <= 0) || (volume != SOUND_KEEP && !VolumeInRange(volume)) ||
        (pan != SOUND_KEEP && !PanInRange(pan)))
        return Fail(SOUND_ERROR_ILLPARAM);
    if (freq != SOUND_KEEP) v->freq = freq;
    if (pan != SOUND_KEEP) v->pan = pan;
    if (volume != SOUND_KEEP) {
        // A fade to a stop must still end in the stop, or a replaced music would play on.
        if (v->slide.active && !v->slide.stopAtEnd) v->slide = Slide{};
        v->volume = volume;
    }
    Remix(index);
    return Succeed();
}

bool SoundChannels::ChannelGetAttributes(std::uint32_t handle, int* freq, int* volume, int* pan) {
    Voice* v = FindVoice(handle);
    if (!v) return Fail(SOUND_ERROR_HANDLE);
    if (freq) *freq = v->freq;
    if (volume) *volume = static_cast<int>(std::lround(v->volume));
    if (pan) *pan = v->pan;
    return Succeed();
}

bool SoundChannels::ChannelSlideAttributes(std::uint32_t handle, int freq, int volume, int pan, int timeMs) {
    int index = -1;
    Voice* v = FindVoice(handle, &index);
    if (!v) return Fail(SOUND_ERROR_HANDLE);
    if ((freq != SOUND_KEEP && freq <= 0) || (pan != SOUND_KEEP && !PanInRange(pan)) ||
        (volume != SOUND_KEEP && volume != SOUND_SLIDE_STOP && !VolumeInRange(volume)) || timeMs < 0)
        return Fail(SOUND_ERROR_ILLPARAM);
    if (freq != SOUND_KEEP) v->freq = freq;
    if (pan != SOUND_KEEP) v->pan = pan;
    if (volume != SOUND_KEEP) {
        bool stop = volume == SOUND_SLIDE_STOP;
        if (timeMs == 0) {
            v->slide = Slide{};
            if (stop) {
                // An immediate stop keeps the channel's volume, whereas a timed fade leaves it at
                // 0 until a new volume is set.
                StopVoiceAt(index);
                return Succeed();
            }
            v->volume = volume;
        } else {
            // No starting volume is stored, since StepSlide works from the current one; a replaced
            // slide therefore continues from the level it had reached.
            v->slide.active = true;
            v->slide.stopAtEnd = stop;
            v->slide.target = stop ? 0 : volume;
            v->slide.remainingMs = static_cast<std::uint32_t>(timeMs);
            v->slide.lastStep = OutputTime();
        }
    }
    Remix(index);
    return Succeed();
}

void SoundChannels::StepSlide(int index, std::uint32_t now) {
    Voice& v = voices_[index];
    Slide& s = v.slide;
    if (!s.active) return;
    std::uint32_t step = now - s.lastStep;
    s.lastStep = now;
    // Catching the last step here also keeps the division below from meeting zero and the unsigned
    // remainder from wrapping. Sliding from 100 to 0 over 1000 ms, a 250 ms step gives 75 with 750
    // left, and the next gives 75 - 75 * 250 / 750 = 50.
    if (step >= s.remainingMs) {
        v.volume = s.target;
        // Copied first because s refers to the voice's own slide, which the next line clears.
        bool stop = s.stopAtEnd;
        s = Slide{};
        if (stop) {
            StopVoiceAt(index);
            return;
        }
    } else {
        // Moving the same share of the remaining way keeps the slide a straight line even when
        // the volume was reset part-way.
        v.volume += (s.target - v.volume) * step / s.remainingMs;
        s.remainingMs -= step;
    }
    Remix(index);
}

void SoundChannels::Update() {
    if (!initialised_) return;
    // One reading serves all voices, so two cross-fading musics step to the same moment. During a
    // pause it stands still and the steps are 0.
    std::uint32_t now = OutputTime();
    for (size_t i = 0; i < voices_.size(); ++i) {
        int index = static_cast<int>(i);
        NoticeEnd(index);
        StepSlide(index, now);
    }
}
