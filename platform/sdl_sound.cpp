#include "platform/sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/sound_channels.h"
#include "platform/sound_stream.h"

namespace {

constexpr int kChunkFrames = 1024;  // about 23 ms of latency at 44.1 kHz
constexpr int kOutputChannels = 2;
constexpr int kMixerMaxVolume = MIX_MAX_VOLUME;
constexpr int kFullPan = 255;

// From this many bytes of samples on a WAV plays from its file: the music loops are megabytes each
// and stay loaded for good, while every sound effect is far shorter and starts at once from
// memory.
constexpr std::uint32_t kStreamFromBytes = 1u << 20;
// Metadata chunks ahead of the samples are small; a file whose samples start further in is
// decoded whole.
constexpr std::size_t kWavHeadBytes = 64 * 1024;
// A stream's channel plays this much silence on a loop and the stream is written over it: a few
// mixer buffers, so most mixes see it in one piece.
constexpr std::uint32_t kStreamSilenceFrames = 4 * kChunkFrames;

// A long WAV's samples in its file. The descriptor stays open while the sample is loaded and
// every playback reads at its own offset, so starting one opens nothing and can't fail on the
// file.
class WavFile final : public SoundSource {
public:
    explicit WavFile(int fd) : fd_(fd) {}
    ~WavFile() { ::close(fd_); }
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    std::size_t ReadAt(std::uint64_t offset, void* into, std::size_t bytes) const override {
        auto* at = static_cast<std::uint8_t*>(into);
        std::size_t done = 0;
        while (done < bytes) {
            ssize_t got = ::pread(fd_, at + done, bytes - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

private:
    int fd_;
};

// What Decode hands the service for every file.
struct Loaded {
    Mix_Chunk* chunk = nullptr;  // the whole sound decoded, or for a stream the silence it rides on
    std::unique_ptr<WavFile> stream;  // set when the samples are read from the file as they play
    WavLayout layout;
    std::vector<std::uint8_t> silence;
};

// A voice's playback of a stream. Kept for the service's life, one per voice, so the audio
// thread's pointer to it never dangles and starting a playback allocates nothing.
struct VoiceStream {
    SoundCursor cursor;
    bool playing = false;  // main thread only
};

// Runs in the audio thread under the mixer's lock, before the channel's volume and its panning
// (registered after it) apply.
void SDLCALL FillFromFile(int, void* stream, int len, void* cursor) {
    static_cast<SoundCursor*>(cursor)->Fill(static_cast<std::uint8_t*>(stream), static_cast<std::size_t>(len));
}

// The mixer drops a channel's effects when it halts; a stream that lost its effect any other way
// ends rather than loop silence for ever.
void SDLCALL StreamDropped(int, void* cursor) { static_cast<SoundCursor*>(cursor)->Finish(); }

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
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        auto loaded = std::make_unique<Loaded>();
        std::uint32_t bytes = 0;
        if (OpenStream(file, freq, format, channels, *loaded)) {
            bytes = loaded->layout.dataBytes;
        } else {
            SDL_RWops* rw = SDL_RWFromFile(file, "rb");
            if (!rw) return SOUND_ERROR_FILEOPEN;
            loaded->chunk = Mix_LoadWAV_RW(rw, 1);
            if (!loaded->chunk) return SOUND_ERROR_FORMAT;
            bytes = loaded->chunk->alen;
        }
        std::uint32_t frameBytes = static_cast<std::uint32_t>(channels) * (SDL_AUDIO_BITSIZE(format) / 8);
        out.data = loaded.release();
        out.bytes = bytes;
        out.freq = static_cast<std::uint32_t>(freq);
        out.channels = static_cast<std::uint32_t>(channels);
        out.lengthMs = frameBytes && freq ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(bytes) / frameBytes *
                                                                       1000 / static_cast<std::uint64_t>(freq))
                                          : 0;
        return SOUND_OK;
    }

    void FreeDecoded(void* data) override {
        // Freeing the chunk halts whatever still plays it (the service stops its playbacks first
        // anyway), so no fill reads a stream's file after this.
        auto* loaded = static_cast<Loaded*>(data);
        Mix_FreeChunk(loaded->chunk);
        delete loaded;
    }

    void ReserveVoices(int count) override {
        if (count > allocated_) allocated_ = Mix_AllocateChannels(count);
    }

    bool StartVoice(int voice, void* data, bool loop, int volume, int pan) override {
        if (voice >= allocated_) return false;
        auto* loaded = static_cast<Loaded*>(data);
        if (loaded->stream) {
            if (!StartStream(voice, *loaded, loop, volume, pan)) return false;
            if (IsPaused()) Mix_Pause(voice);
            return true;
        }
        Mix_Volume(voice, 0);  // silent until the attributes are in place
        if (Mix_PlayChannel(voice, loaded->chunk, loop ? -1 : 0) < 0) return false;
        if (IsPaused()) Mix_Pause(voice);
        MixVoice(voice, volume, pan);
        return true;
    }

    void StopVoice(int voice) override {
        Mix_HaltChannel(voice);
        if (VoiceStream* s = StreamOf(voice)) s->playing = false;
    }

    void MixVoice(int voice, int volume, int pan) override {
        Mix_Volume(voice, volume * kMixerMaxVolume / 100);
        int left = pan > 0 ? kFullPan * (100 - pan) / 100 : kFullPan;
        int right = pan < 0 ? kFullPan * (100 + pan) / 100 : kFullPan;
        Mix_SetPanning(voice, static_cast<Uint8>(left), static_cast<Uint8>(right));
    }

    bool VoiceEnded(int voice, const VoiceTiming&) override {
        VoiceStream* s = StreamOf(voice);
        if (!s || !s->playing) return Mix_Playing(voice) == 0;
        // The silence under a stream loops for ever, so the stream's end halts it, from here: the
        // mixer may not be called from its own callbacks.
        if (!s->cursor.Finished() && Mix_Playing(voice) != 0) return false;
        Mix_HaltChannel(voice);
        s->playing = false;
        return true;
    }

    void PauseOutput(bool paused) override {
        if (paused)
            Mix_Pause(-1);
        else
            Mix_Resume(-1);
    }

private:
    // A long WAV already in the output's format, set up to play from its file.
    static bool OpenStream(const char* path, int freq, Uint16 format, int channels, Loaded& into) {
        // The samples go to the mixer as they are in the file: little-endian 16-bit.
        if (format != AUDIO_S16LSB || channels <= 0 || freq <= 0) return false;
        int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;  // the decoder reports it
        auto file = std::make_unique<WavFile>(fd);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) < kStreamFromBytes)
            return false;
        std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
        std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(size, kWavHeadBytes)));
        if (file->ReadAt(0, head.data(), head.size()) != head.size()) return false;
        std::optional<WavLayout> layout = ParseWavHead(head, size);
        if (!layout || layout->dataBytes < kStreamFromBytes ||
            !PlaysUnconverted(*layout, static_cast<std::uint32_t>(freq), static_cast<std::uint16_t>(channels)))
            return false;
        std::vector<std::uint8_t> silence(std::size_t{kStreamSilenceFrames} * layout->blockAlign, 0);
        into.chunk = Mix_QuickLoad_RAW(silence.data(), static_cast<Uint32>(silence.size()));
        if (!into.chunk) return false;
        into.silence = std::move(silence);  // the chunk keeps pointing at the same bytes
        into.layout = *layout;
        into.stream = std::move(file);
        return true;
    }

    bool StartStream(int voice, Loaded& loaded, bool loop, int volume, int pan) {
        if (static_cast<std::size_t>(voice) >= streams_.size()) streams_.resize(static_cast<std::size_t>(voice) + 1);
        if (!streams_[voice]) streams_[voice] = std::make_unique<VoiceStream>();
        VoiceStream& s = *streams_[voice];
        // Nothing of an earlier playback may run on: a pan set after one ended leaves its effect
        // behind, and ahead of the fill it would pan nothing.
        Mix_HaltChannel(voice);
        Mix_UnregisterAllEffects(voice);
        s.cursor.Start(*loaded.stream, loaded.layout.dataOffset, loaded.layout.dataBytes, loop);
        // The fill, then volume and pan, all before the channel starts: the first mix is already
        // the file's first bytes as they should sound, and the panning runs after the fill.
        if (!Mix_RegisterEffect(voice, FillFromFile, StreamDropped, &s.cursor)) return false;
        MixVoice(voice, volume, pan);
        if (Mix_PlayChannel(voice, loaded.chunk, -1) < 0) {
            Mix_UnregisterAllEffects(voice);
            return false;
        }
        s.playing = true;
        return true;
    }

    VoiceStream* StreamOf(int voice) {
        return static_cast<std::size_t>(voice) < streams_.size() ? streams_[voice].get() : nullptr;
    }

    bool AudioUp() {
        if (!audioUp_) audioUp_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        return audioUp_;
    }

    bool audioUp_ = false;
    int allocated_ = 0;
    std::vector<std::unique_ptr<VoiceStream>> streams_;
};

}  // namespace

SoundService* CreateSdlSound() { return new SdlSound(); }
