// The bookkeeping both sound backends share: handles, each sample's fixed set of playbacks (the
// oldest taken over when all are busy), volume slides on the output clock, pause and error
// codes. A backend only decodes files and drives numbered voices; every sample playback and every
// music owns one voice for the service's life, so a voice number never changes hands.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sound_service.h"

class SoundChannels : public SoundService {
public:
    explicit SoundChannels(std::function<std::uint32_t()> clock);

    int GetVersion() override { return SOUND_VERSION; }
    const char* GetDeviceDescription(int device) override;
    bool Init(int device, int freq, int window) override;
    bool Start() override;
    bool Stop() override;
    bool Pause() override;
    bool Free() override;
    int ErrorGetCode() override { return error_; }

    HSAMPLE SampleLoad(const char* file, int max, int flags) override;
    bool SampleGetInfo(HSAMPLE sample, SampleInfo* info) override;
    bool SampleSetInfo(HSAMPLE sample, const SampleInfo* info) override;
    HCHANNEL SampleGetChannel(HSAMPLE sample) override;
    bool SampleStop(HSAMPLE sample) override;
    HMUSIC MusicLoad(const char* file, int flags) override;

    bool ChannelPlay(std::uint32_t handle, bool restart) override;
    bool ChannelStop(std::uint32_t handle) override;
    int ChannelIsActive(std::uint32_t handle) override;
    bool ChannelSetAttributes(std::uint32_t handle, int freq, int volume, int pan) override;
    bool ChannelGetAttributes(std::uint32_t handle, int* freq, int* volume, int* pan) override;
    bool ChannelSlideAttributes(std::uint32_t handle, int freq, int volume, int pan, int timeMs) override;

    void Update() override;

    // Milliseconds of output since the service was made, pauses left out.
    std::uint32_t OutputTime() const;

    static constexpr int kMaxPlaybacks = 64;

protected:
    struct Decoded {
        void* data = nullptr;  // the backend's own
        std::uint32_t bytes = 0;
        std::uint32_t freq = 0;
        std::uint32_t channels = 2;
        std::uint32_t lengthMs = 0;
    };
    struct VoiceTiming {
        bool loop = false;
        std::uint32_t startedAt = 0;  // output time
        std::uint32_t lengthMs = 0;
    };

    // Named outputs of the system; false when there is no audio at all.
    virtual bool ProbeDevices(std::vector<std::string>& names) = 0;
    // `device` nullptr = the system default. SOUND_OK or an error code.
    virtual int OpenOutput(const char* device, int freq) = 0;
    virtual void CloseOutput() = 0;
    virtual int Decode(const char* file, Decoded& out) = 0;
    virtual void FreeDecoded(void* data) = 0;
    virtual void ReserveVoices(int count) = 0;
    // From the beginning; a paused output keeps the new playback held too.
    virtual bool StartVoice(int voice, void* data, bool loop, int volume, int pan) = 0;
    virtual void StopVoice(int voice) = 0;
    virtual void MixVoice(int voice, int volume, int pan) = 0;
    virtual bool VoiceEnded(int voice, const VoiceTiming& timing) = 0;
    virtual void PauseOutput(bool paused) = 0;

    bool Fail(int code) {
        error_ = code;
        return false;
    }
    std::uint32_t FailHandle(int code) {
        error_ = code;
        return 0;
    }
    bool Succeed() {
        error_ = SOUND_OK;
        return true;
    }
    bool IsInitialised() const { return initialised_; }
    bool IsPaused() const { return paused_; }

private:
    struct Slide {
        bool active = false;
        bool stopAtEnd = false;
        double target = 0;
        std::uint32_t remainingMs = 0;
        std::uint32_t lastStep = 0;  // output time
    };
    struct Voice {
        std::uint32_t handle = 0;  // the live channel handle, 0 before the first
        int owner = -1;            // index into samples_ or musics_
        bool music = false;
        bool playing = false;
        std::uint64_t startSerial = 0;  // orders playbacks by age
        std::uint32_t startedAt = 0;
        double volume = 100;
        int pan = 0;
        int freq = 0;
        Slide slide;
    };
    struct Sample {
        Decoded decoded;
        SampleInfo info;
        std::vector<int> voices;
    };
    struct Music {
        Decoded decoded;
        int flags = 0;
        int voice = -1;
    };

    void ProbeOnce();
    Voice* FindVoice(std::uint32_t handle, int* index = nullptr);
    Sample* FindSample(HSAMPLE sample);
    void* DataOf(const Voice& voice);
    bool Loops(const Voice& voice);
    std::uint32_t LengthOf(const Voice& voice);
    void NoticeEnd(int index);
    void StopVoiceAt(int index);
    void Remix(int index);
    void StepSlide(int index, std::uint32_t now);
    int AddVoice(int owner, bool music);
    std::uint32_t NewHandle() { return nextHandle_++; }

    std::function<std::uint32_t()> clock_;
    bool probed_ = false;
    bool audioAvailable_ = false;
    std::vector<std::string> devices_;
    bool initialised_ = false;
    bool started_ = false;
    bool paused_ = false;
    std::uint32_t pausedAt_ = 0;
    std::uint32_t pausedTotal_ = 0;
    int outputFreq_ = 0;
    int error_ = SOUND_OK;

    std::uint32_t nextHandle_ = 1;
    std::uint64_t nextSerial_ = 1;
    std::vector<Voice> voices_;
    std::vector<Sample> samples_;
    std::vector<Music> musics_;
    std::unordered_map<std::uint32_t, int> sampleByHandle_;
    std::unordered_map<std::uint32_t, int> voiceByHandle_;
};
