#include "platform/sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/sound_channels.h"

namespace {

constexpr int kChunkFrames = 1024;  // about 23 ms of latency at 44.1 kHz
constexpr int kOutputChannels = 2;
constexpr int kMixerMaxVolume = MIX_MAX_VOLUME;
constexpr int kFullPan = 255;

class SdlSound final : public SoundChannels {
public:
    SdlSound() : SoundChannels([] { return static_cast<std::uint32_t>(SDL_GetTicks()); }) {}
    ~SdlSound() override {
        if (IsInitialised()) Free();
        if (audioUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void Release() override { delete this; }

protected:
    bool ProbeDevices(std::vector<std::string>& names) override {
        if (!AudioUp()) return false;
        int count = SDL_GetNumAudioDevices(0);
        for (int i = 0; i < count; ++i) {
            const char* name = SDL_GetAudioDeviceName(i, 0);
            if (name) names.emplace_back(name);
        }
        return true;
    }

    int OpenOutput(const char* device, int freq) override {
        if (!AudioUp()) return SOUND_ERROR_DRIVER;
        Mix_Init(MIX_INIT_MOD | MIX_INIT_OGG);  // a decoder that is missing only shows at load
        if (Mix_OpenAudioDevice(freq, AUDIO_S16SYS, kOutputChannels, kChunkFrames, device, 0) != 0) {
            Mix_Quit();
            return SOUND_ERROR_DRIVER;
        }
        allocated_ = Mix_AllocateChannels(-1);  // the mixer opens with a few
        return SOUND_OK;
    }

    void CloseOutput() override {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        allocated_ = 0;
    }

    int Decode(const char* file, Decoded& out) override {
        SDL_RWops* rw = SDL_RWFromFile(file, "rb");
        if (!rw) return SOUND_ERROR_FILEOPEN;
        Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
        if (!chunk) return SOUND_ERROR_FORMAT;
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        std::uint32_t frameBytes = static_cast<std::uint32_t>(channels) * (SDL_AUDIO_BITSIZE(format) / 8);
        out.data = chunk;
        out.bytes = chunk->alen;
        out.freq = static_cast<std::uint32_t>(freq);
        out.channels = static_cast<std::uint32_t>(channels);
        out.lengthMs = frameBytes && freq
                           ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(chunk->alen) / frameBytes * 1000 /
                                                        static_cast<std::uint64_t>(freq))
                           : 0;
        return SOUND_OK;
    }

    void FreeDecoded(void* data) override { Mix_FreeChunk(static_cast<Mix_Chunk*>(data)); }

    void ReserveVoices(int count) override {
        if (count > allocated_) allocated_ = Mix_AllocateChannels(count);
    }

    bool StartVoice(int voice, void* data, bool loop, int volume, int pan) override {
        if (voice >= allocated_) return false;
        Mix_Volume(voice, 0);  // silent until the attributes are in place
        if (Mix_PlayChannel(voice, static_cast<Mix_Chunk*>(data), loop ? -1 : 0) < 0) return false;
        if (IsPaused()) Mix_Pause(voice);
        MixVoice(voice, volume, pan);
        return true;
    }

    void StopVoice(int voice) override { Mix_HaltChannel(voice); }

    void MixVoice(int voice, int volume, int pan) override {
        Mix_Volume(voice, volume * kMixerMaxVolume / 100);
        int left = pan > 0 ? kFullPan * (100 - pan) / 100 : kFullPan;
        int right = pan < 0 ? kFullPan * (100 + pan) / 100 : kFullPan;
        Mix_SetPanning(voice, static_cast<Uint8>(left), static_cast<Uint8>(right));
    }

    bool VoiceEnded(int voice, const VoiceTiming&) override { return Mix_Playing(voice) == 0; }

    void PauseOutput(bool paused) override {
        if (paused)
            Mix_Pause(-1);
        else
            Mix_Resume(-1);
    }

private:
    bool AudioUp() {
        if (!audioUp_) audioUp_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        return audioUp_;
    }

    bool audioUp_ = false;
    int allocated_ = 0;
};

}  // namespace

SoundService* CreateSdlSound() { return new SdlSound(); }
