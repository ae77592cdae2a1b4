// A sound service that makes no sound: it keeps the same playbacks, slides and pauses as the real
// one on a clock the test sets (nowMs), pretends every file decodes unless told otherwise, and
// records what was asked of it. Playbacks end after their file's length unless they loop.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/sound_channels.h"

class RecordingSound : public SoundChannels {
public:
    RecordingSound();
    ~RecordingSound() override;

    // What the test controls.
    std::uint32_t nowMs = 0;
    int version = SOUND_VERSION;
    bool noAudio = false;  // the system has no audio at all: only device 0 is listed
    std::vector<std::string> deviceNames = {"recorded output"};
    int openError = SOUND_OK;  // Init fails with this code
    bool failStart = false;
    std::set<std::string> missingFiles;   // SOUND_ERROR_FILEOPEN
    std::set<std::string> badFiles;       // SOUND_ERROR_FORMAT
    std::map<std::string, std::uint32_t> lengthsMs;
    std::uint32_t defaultLengthMs = 1000;
    std::uint32_t sampleFreq = 22050;

    // What the double records.
    std::vector<std::string> calls;   // "Init 1 44100 7", "SampleLoad click.wav 3 131072",
                                      // "SampleSetInfo volume pan mode", "Pause" ...
    std::vector<std::string> events;  // "start click.wav #0", "stop click.wav #0", "end click.wav #0"
    bool outputOpen = false;
    bool outputPaused = false;
    bool released = false;

    // Files of the voices playing now, in voice order (one entry per playback).
    std::vector<std::string> Playing();
    int PlayingCount(const std::string& file);
    int VolumeOf(std::uint32_t handle);
    // Volume of the newest playback of `file` that plays now; -1 when none.
    int PlayingVolume(const std::string& file);
    void ClearRecord();

    int GetVersion() override { return version; }
    bool Init(int device, int freq, int window) override;
    bool Start() override;
    bool Stop() override;
    bool Pause() override;
    bool Free() override;
    HSAMPLE SampleLoad(const char* file, int max, int flags) override;
    bool SampleSetInfo(HSAMPLE sample, const SampleInfo* info) override;
    HMUSIC MusicLoad(const char* file, int flags) override;
    void Release() override { released = true; }

protected:
    bool ProbeDevices(std::vector<std::string>& names) override;
    int OpenOutput(const char* device, int freq) override;
    void CloseOutput() override;
    int Decode(const char* file, Decoded& out) override;
    void FreeDecoded(void* data) override;
    void ReserveVoices(int count) override;
    bool StartVoice(int voice, void* data, bool loop, int volume, int pan) override;
    void StopVoice(int voice) override;
    void MixVoice(int voice, int volume, int pan) override;
    bool VoiceEnded(int voice, const VoiceTiming& timing) override;
    void PauseOutput(bool paused) override;

private:
    struct VoiceRecord {
        std::string file;
        bool playing = false;
        int volume = 0;
        int pan = 0;
        std::uint64_t startOrder = 0;
    };
    std::uint64_t starts_ = 0;
    std::vector<VoiceRecord> records_;
};
