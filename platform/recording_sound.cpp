/*
 * Supplies SoundChannels with a silent back end and a clock that reads nowMs. The public overrides
 * note a call and pass it to the base class; the protected ones replace device, decoder and voices
 * with simple records. Decode hands out the file's name as its data, and StartVoice copies that
 * name into the voice's record, which is what the queries by file search.
 */
#include "platform/recording_sound.h"

#include <algorithm>

// The clock captures this, not a copy, so a changed nowMs shows at the next read. Members are
// initialised after the base, so the base constructor mustn't read it.
RecordingSound::RecordingSound() : SoundChannels([this] { return nowMs; }) {}

RecordingSound::~RecordingSound() {
    // Freeing has to happen here: once the base destructor runs, virtual calls no longer reach
    // this class's overrides. The qualified call also leaves no "Free" in the record.
    if (IsInitialised()) SoundChannels::Free();
}

std::vector<std::string> RecordingSound::Playing() {
    std::vector<std::string> files;
    for (const auto& v : records_)
        if (v.playing) files.push_back(v.file);
    return files;
}

int RecordingSound::PlayingCount(const std::string& file) {
    auto files = Playing();
    return static_cast<int>(std::count(files.begin(), files.end(), file));
}

int RecordingSound::VolumeOf(std::uint32_t handle) {
    // Stays -1 unless the call below writes a volume.
    int volume = -1;
    ChannelGetAttributes(handle, nullptr, &volume, nullptr);
    return volume;
}

int RecordingSound::PlayingVolume(const std::string& file) {
    const VoiceRecord* newest = nullptr;
    // Voice order says nothing about age, since a low voice can be started again later; startOrder
    // decides.
    for (const auto& v : records_)
        if (v.playing && v.file == file && (!newest || v.startOrder > newest->startOrder)) newest = &v;
    return newest ? newest->volume : -1;
}

void RecordingSound::ClearRecord() {
    calls.clear();
    events.clear();
}

bool RecordingSound::Init(int device, int freq, int window) {
    calls.push_back("Init " + std::to_string(device) + " " + std::to_string(freq) + " " + std::to_string(window));
    return SoundChannels::Init(device, freq, window);
}

bool RecordingSound::Start() {
    calls.push_back("Start");
    // The attempt is recorded first, then fails without reaching the base class.
    if (failStart) return Fail(SOUND_ERROR_DRIVER);
    return SoundChannels::Start();
}

bool RecordingSound::Stop() {
    calls.push_back("Stop");
    return SoundChannels::Stop();
}

bool RecordingSound::Pause() {
    calls.push_back("Pause");
    return SoundChannels::Pause();
}

bool RecordingSound::Free() {
    calls.push_back("Free");
    return SoundChannels::Free();
}

HSAMPLE RecordingSound::SampleLoad(const char* file, int max, int flags) {
    calls.push_back("SampleLoad " + std::string(file ? file : "") + " " + std::to_string(max) + " " +
                    std::to_string(flags));
    return SoundChannels::SampleLoad(file, max, flags);
}

bool RecordingSound::SampleSetInfo(HSAMPLE sample, const SampleInfo* info) {
    // A null info leaves no entry but is still passed on, so the base class decides the result.
    if (info)
        calls.push_back("SampleSetInfo " + std::to_string(info->volume) + " " + std::to_string(info->pan) + " " +
                        std::to_string(info->spatialMode));
    return SoundChannels::SampleSetInfo(sample, info);
}

HMUSIC RecordingSound::MusicLoad(const char* file, int flags) {
    calls.push_back("MusicLoad " + std::string(file ? file : "") + " " + std::to_string(flags));
    return SoundChannels::MusicLoad(file, flags);
}

bool RecordingSound::ProbeDevices(std::vector<std::string>& names) {
    if (noAudio) return false;
    names = deviceNames;
    return true;
}

int RecordingSound::OpenOutput(const char*, int) {
    if (openError != SOUND_OK) return openError;
    outputOpen = true;
    return SOUND_OK;
}

void RecordingSound::CloseOutput() {
    // Voice numbers have no record after this until ReserveVoices makes room again.
    records_.clear();
    outputOpen = false;
    outputPaused = false;
}

int RecordingSound::Decode(const char* file, Decoded& out) {
    // A file listed in both sets counts as missing.
    if (missingFiles.count(file)) return SOUND_ERROR_FILEOPEN;
    if (badFiles.count(file)) return SOUND_ERROR_FORMAT;
    auto length = lengthsMs.find(file);
    out.lengthMs = length == lengthsMs.end() ? defaultLengthMs : length->second;
    out.freq = sampleFreq;
    out.channels = 2;
    // Two channels at two bytes each make 4 bytes per sample frame: 1000 ms at 22050 gives 88200.
    // The 64-bit product matters because 32 bits would wrap at about 195 seconds at that rate.
    out.bytes = static_cast<std::uint32_t>(static_cast<std::uint64_t>(out.lengthMs) * sampleFreq / 1000 * 4);
    // Whoever takes the data has to return it through FreeDecoded, which casts it back to this
    // exact type.
    out.data = new std::string(file);
    return SOUND_OK;
}

void RecordingSound::FreeDecoded(void* data) { delete static_cast<std::string*>(data); }

void RecordingSound::ReserveVoices(int count) {
    // Only grows, so existing voices keep their records. Growing may move them, so references
    // mustn't be held across it.
    if (count > static_cast<int>(records_.size())) records_.resize(static_cast<size_t>(count));
}

bool RecordingSound::StartVoice(int voice, void* data, bool, int volume, int pan) {
    // The number isn't checked; it must lie below the count reserved.
    VoiceRecord& v = records_[static_cast<size_t>(voice)];
    v.file = *static_cast<std::string*>(data);
    v.playing = true;
    v.volume = volume;
    v.pan = pan;
    v.startOrder = ++starts_;
    events.push_back("start " + v.file + " #" + std::to_string(voice));
    return true;
}

void RecordingSound::StopVoice(int voice) {
    VoiceRecord& v = records_[static_cast<size_t>(voice)];
    v.playing = false;
    events.push_back("stop " + v.file + " #" + std::to_string(voice));
}

void RecordingSound::MixVoice(int voice, int volume, int pan) {
    records_[static_cast<size_t>(voice)].volume = volume;
    records_[static_cast<size_t>(voice)].pan = pan;
}

bool RecordingSound::VoiceEnded(int voice, const VoiceTiming& timing) {
    // Ends exactly at its length: started at 500 with 1000 ms, it is over at 1500. Asking again
    // after that would add a second "end" event.
    if (timing.loop || OutputTime() - timing.startedAt < timing.lengthMs) return false;
    VoiceRecord& v = records_[static_cast<size_t>(voice)];
    v.playing = false;
    events.push_back("end " + v.file + " #" + std::to_string(voice));
    return true;
}

void RecordingSound::PauseOutput(bool paused) { outputPaused = paused; }
