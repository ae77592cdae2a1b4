// The real mixer backend on SDL's dummy audio driver: a WAV the test writes is loaded, played,
// paused and stopped, and a playback ends by itself. Long WAVs, which play from their files, are
// followed frame by frame in what the mixer sends to the device.
#include "platform/sdl_sound.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound_service.h"

namespace {

// Writes the low byte first, as WAV fields require, so the file comes out the same whatever the
// host's byte order.
void Put16(std::ofstream& out, std::uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
// The low half goes first, which with Put16 gives little-endian order: 22050 (0x5622) is written
// as 22 56 00 00.
void Put32(std::ofstream& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Falls back to /tmp when GLIMMER_TEST_HOME is unset. The directory has to exist already, since
// nothing here creates it.
std::string TestPath(const std::string& name) {
    const char* home = std::getenv("GLIMMER_TEST_HOME");
    return std::string(home ? home : "/tmp") + "/" + name;
}

// A mono 16-bit tone of `ms` milliseconds.
std::string WriteTone(const std::string& name, int ms) {
    std::string path = TestPath(name);
    constexpr std::uint32_t kRate = 22050;
    // Multiplies before dividing, so short tones keep their frames: 30 ms gives 661500 / 1000 =
    // 661 frames. The product fits 32 bits up to about 194 seconds.
    std::uint32_t frames = kRate * static_cast<std::uint32_t>(ms) / 1000;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 36 bytes of headers plus two bytes per mono
    // frame. For 2000 ms that is 36 + 88200 = 88236.
    Put32(out, 36 + frames * 2);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kRate);
    // Bytes per second, then the two bytes of one mono frame and the 16 bits of one sample. These
    // have to agree with each other, or a decoder may refuse the file.
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, frames * 2);
    // A step of 0.125 radians at 22050 Hz is a tone of about 439 Hz. Its peak of 8000 is well
    // inside the 16-bit range.
    for (std::uint32_t i = 0; i < frames; ++i)
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.125))));
    // The stream is closed as the function returns, so the samples are on disk before the caller
    // loads the path.
    return path;
}

// A four-channel tracker module: one pattern whose first row plays a short square-wave sample.
std::string WriteModule(const std::string& name) {
    const char* home = std::getenv("GLIMMER_TEST_HOME");
    std::string path = std::string(home ? home : "/tmp") + "/" + name;
    constexpr int kSampleWords = 512;
    constexpr int kPeriod = 428;  // middle C
    std::vector<char> mod(20, '\0');
    for (int i = 0; i < 31; ++i) {
        std::vector<char> header(30, '\0');
        if (i == 0) {
            // Module fields are big-endian and lengths count 16-bit words: 512 is stored as 02 00
            // and stands for the 1024 bytes appended at the end.
            header[22] = static_cast<char>(kSampleWords >> 8);
            header[23] = static_cast<char>(kSampleWords & 0xFF);
            header[25] = 64;  // volume
        }
        header[29] = 1;  // repeat length of one word: no loop
        mod.insert(mod.end(), header.begin(), header.end());
    }
    mod.push_back(1);    // song length
    mod.push_back(127);
    mod.insert(mod.end(), 128, '\0');  // order list: pattern 0
    for (char c : std::string("M.K.")) mod.push_back(c);
    // 64 rows of four channels with four bytes a cell, 1024 bytes in all. Cells left at zero play
    // nothing new.
    std::vector<char> pattern(64 * 4 * 4, '\0');
    // The low four bits of the first byte and the whole second byte hold the period: 428 is 0x1AC,
    // stored as 01 AC. The upper half of the third byte holds the low bits of the sample number.
    pattern[0] = static_cast<char>(kPeriod >> 8);
    pattern[1] = static_cast<char>(kPeriod & 0xFF);
    pattern[2] = 0x10;  // sample 1
    mod.insert(mod.end(), pattern.begin(), pattern.end());
    // Signed 8-bit samples that change sign every 8 bytes, so one cycle of the square wave is 16
    // samples long.
    for (int i = 0; i < kSampleWords * 2; ++i) mod.push_back(static_cast<char>((i / 8) % 2 ? 100 : -100));
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary).write(mod.data(), static_cast<std::streamsize>(mod.size()));
    return path;
}

// Gives each test its own backend, created but not initialised, so a test can look at the device
// list before it calls Init.
class SdlSoundTest : public ::testing::Test {
protected:
    SoundService* snd = nullptr;
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The driver variable has to be in the environment before SDL opens its audio. It is set
        // without overwriting, so a driver chosen outside the test run stays in force.
        snd = CreateSdlSound();
        ASSERT_NE(snd, nullptr);
    }
    void TearDown() override {
        // TearDown runs even when the assertion in SetUp has failed, so the pointer may still be
        // null here.
        if (snd) snd->Release();
    }
};

TEST_F(SdlSoundTest, LoadsPlaysPausesAndStopsAWav) {
    std::string tone = WriteTone("tone.wav", 2000);
    EXPECT_EQ(snd->GetVersion(), SOUND_VERSION);
    EXPECT_STREQ(snd->GetDeviceDescription(0), "no sound");
    ASSERT_NE(snd->GetDeviceDescription(1), nullptr);
    ASSERT_TRUE(snd->Init(1, 44100, 0)) << "error " << snd->ErrorGetCode();

    HSAMPLE sample = snd->SampleLoad(tone.c_str(), 3, SOUND_SAMPLE_OVER_POS);
    ASSERT_NE(sample, 0u) << "error " << snd->ErrorGetCode();
    SampleInfo info;
    ASSERT_TRUE(snd->SampleGetInfo(sample, &info));
    EXPECT_EQ(info.freq, 44100u);  // decoded to the output's rate
    // 176400 bytes is one second of 16-bit stereo at 44100 Hz. The two-second source holds 88200
    // bytes of samples, so the bound is passed by a length counted after conversion and not by the
    // file's own.
    EXPECT_GT(info.length, 44100u * 2 * 2);
    EXPECT_EQ(info.max, 3u);

    HCHANNEL ch = snd->SampleGetChannel(sample);
    ASSERT_NE(ch, 0u);
    ASSERT_TRUE(snd->ChannelPlay(ch, false));
    EXPECT_EQ(snd->ChannelIsActive(ch), SOUND_ACTIVE_PLAYING);
    // With a slide time of 0 the new values hold at once, so they can be read back below without
    // an Update in between.
    EXPECT_TRUE(snd->ChannelSlideAttributes(ch, SOUND_KEEP, 20, -50, 0));
    int volume = 0, pan = 0;
    EXPECT_TRUE(snd->ChannelGetAttributes(ch, nullptr, &volume, &pan));
    EXPECT_EQ(volume, 20);
    EXPECT_EQ(pan, -50);
    EXPECT_TRUE(snd->Pause());
    // A paused output doesn't end its playbacks: the channel still counts as playing, and Start
    // lets it go on.
    EXPECT_EQ(snd->ChannelIsActive(ch), SOUND_ACTIVE_PLAYING);
    EXPECT_TRUE(snd->Start());
    EXPECT_TRUE(snd->ChannelStop(ch));
    EXPECT_EQ(snd->ChannelIsActive(ch), SOUND_ACTIVE_STOPPED);

    // The same file as a looped music beside the sample.
    HMUSIC music = snd->MusicLoad(tone.c_str(), SOUND_MUSIC_LOOP);
    ASSERT_NE(music, 0u) << "error " << snd->ErrorGetCode();
    ASSERT_TRUE(snd->ChannelPlay(music, true));
    // Asks for a channel again, since the earlier playback was stopped, and runs it while the
    // music is playing.
    ASSERT_TRUE(snd->ChannelPlay(snd->SampleGetChannel(sample), false));
    EXPECT_EQ(snd->ChannelIsActive(music), SOUND_ACTIVE_PLAYING);

    // Stop acts on the whole output, so the music ends without a ChannelStop of its own.
    EXPECT_TRUE(snd->Stop());
    EXPECT_EQ(snd->ChannelIsActive(music), SOUND_ACTIVE_STOPPED);
    EXPECT_TRUE(snd->Free());
}

TEST_F(SdlSoundTest, AModuleLoadsAsAMusicBesideAnother) {
    std::string module = WriteModule("tune.mod");
    ASSERT_TRUE(snd->Init(1, 44100, 0));
    HMUSIC first = snd->MusicLoad(module.c_str(), SOUND_MUSIC_LOOP);
    ASSERT_NE(first, 0u) << "error " << snd->ErrorGetCode();
    // Loads the same path a second time while the first handle is still held. Both loads must give
    // a usable music that can play beside the other.
    HMUSIC second = snd->MusicLoad(module.c_str(), SOUND_MUSIC_LOOP);
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(snd->ChannelPlay(first, true));
    ASSERT_TRUE(snd->ChannelPlay(second, true));
    // Starts a one-second fade to a stop. The Update right after it comes at the very beginning of
    // the fade, so neither music may have ended yet.
    EXPECT_TRUE(snd->ChannelSlideAttributes(first, SOUND_KEEP, SOUND_SLIDE_STOP, SOUND_KEEP, 1000));
    snd->Update();
    EXPECT_EQ(snd->ChannelIsActive(first), SOUND_ACTIVE_PLAYING);
    EXPECT_EQ(snd->ChannelIsActive(second), SOUND_ACTIVE_PLAYING);
}

TEST_F(SdlSoundTest, APlaybackEndsByItself) {
    std::string blip = WriteTone("blip.wav", 30);
    ASSERT_TRUE(snd->Init(1, 44100, 0)) << "error " << snd->ErrorGetCode();
    HSAMPLE sample = snd->SampleLoad(blip.c_str(), 1, 0);
    ASSERT_NE(sample, 0u);
    HCHANNEL ch = snd->SampleGetChannel(sample);
    ASSERT_TRUE(snd->ChannelPlay(ch, false));
    // The dummy driver mixes in real time; give it far longer than the 30 ms it needs.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The loop doesn't call Update, so ChannelIsActive alone has to notice the end. It also leaves
    // at the deadline, and the check below tells the two ways out apart.
    while (snd->ChannelIsActive(ch) == SOUND_ACTIVE_PLAYING && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(snd->ChannelIsActive(ch), SOUND_ACTIVE_STOPPED);
}

TEST_F(SdlSoundTest, MissingAndUnreadableFilesReportTheirErrors) {
    ASSERT_TRUE(snd->Init(1, 44100, 0));
    std::string junk = std::string(std::getenv("GLIMMER_TEST_HOME") ? std::getenv("GLIMMER_TEST_HOME") : "/tmp") +
                       "/junk.wav";
    // The temporary stream closes here, so the text is on disk before MusicLoad opens it. The file
    // exists but has no sound header, which must give the format error and not the file-open one.
    std::ofstream(junk) << "this is not a sound";
    EXPECT_EQ(snd->SampleLoad("/nonexistent/missing.wav", 3, 0), 0u);
    EXPECT_EQ(snd->ErrorGetCode(), SOUND_ERROR_FILEOPEN);
    EXPECT_EQ(snd->MusicLoad(junk.c_str(), SOUND_MUSIC_LOOP), 0u);
    EXPECT_EQ(snd->ErrorGetCode(), SOUND_ERROR_FORMAT);
}

// --- Long WAVs, which play from their files ---

struct Frame {
    std::int16_t left = 0, right = 0;
};
bool Silent(Frame f) { return f.left == 0 && f.right == 0; }

// Also the default rate of the long WAVs, so their frames need no rate conversion and can be
// compared by exact value.
constexpr std::uint32_t kOutputRate = 44100;
// Just over the 1 MiB of samples from which a WAV plays from its file: about 6 s.
constexpr std::uint32_t kLongFrames = 271111;
// Has to stay below 32767 so that the counters fit a signed 16-bit sample.
constexpr int kBlock = 30000;

// Frame i of a counting WAV says which it is: the left sample counts within blocks of kBlock
// frames, the right counts blocks, both from 1 so that silence is no frame. kLongFrames isn't a
// whole number of blocks, so the end of the file never looks like the end of a block.
Frame Counting(std::uint32_t i) {
    return {static_cast<std::int16_t>(i % kBlock + 1), static_cast<std::int16_t>(i / kBlock + 1)};
}
// The inverse of Counting: left 5001 and right 3 give 2 * 30000 + 5001 - 1 = 65000. Values outside
// the counters' ranges give -1, which marks a frame the WAV can't have held.
long FrameNumber(Frame f) {
    if (f.left < 1 || f.left > kBlock || f.right < 1) return -1;
    return static_cast<long>(f.right - 1) * kBlock + f.left - 1;
}
// Both channels count 1..kBlock over and over, so each still reads alone when panned to its side.
Frame Ramp(std::uint32_t i) {
    auto v = static_cast<std::int16_t>(i % kBlock + 1);
    return {v, v};
}

void Append16(std::vector<char>& b, std::uint32_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Append32(std::vector<char>& b, std::uint32_t v) {
    Append16(b, v & 0xFFFF);
    Append16(b, v >> 16);
}

// Describes a 16-bit stereo WAV for Write. The defaults give one long enough to play from its
// file.
struct StereoWav {
    std::uint32_t frames = kLongFrames;
    std::function<Frame(std::uint32_t)> frameAt = Counting;
    std::uint32_t rate = kOutputRate;
    bool metadata = false;      // an odd-sized chunk ahead of the format, as tagging tools write
    std::uint32_t tailBytes = 0;  // a part frame after the last whole one
};
// Where the samples begin: 12 bytes of RIFF header, 24 of format chunk and 8 of data header make
// 44. The metadata chunk adds 14. It has to match the layout in Write, or Rewrite would overwrite
// headers.
std::uint32_t DataOffset(const StereoWav& wav) { return wav.metadata ? 58 : 44; }

// Builds the whole file in memory, patches the RIFF size once the length is known, and writes it
// in one go.
std::string Write(const std::string& name, const StereoWav& wav) {
    std::uint32_t dataBytes = wav.frames * 4 + wav.tailBytes;
    std::vector<char> b;
    b.reserve(dataBytes + 64);
    for (char c : std::string("RIFF")) b.push_back(c);
    Append32(b, 0);
    for (char c : std::string("WAVE")) b.push_back(c);
    if (wav.metadata) {
        // The length is passed because the text holds zero bytes that would otherwise end it. The
        // chunk states a size of 5, and the sixth byte is the padding to an even length, which a
        // reader has to skip to find the format chunk.
        for (char c : std::string("LIST\x05\0\0\0INFOx\0", 14)) b.push_back(c);
    }
    for (char c : std::string("fmt ")) b.push_back(c);
    Append32(b, 16);
    Append16(b, 1);
    Append16(b, 2);
    Append32(b, wav.rate);
    Append32(b, wav.rate * 4);
    Append16(b, 4);
    Append16(b, 16);
    for (char c : std::string("data")) b.push_back(c);
    Append32(b, dataBytes);
    for (std::uint32_t i = 0; i < wav.frames; ++i) {
        Frame f = wav.frameAt(i);
        Append16(b, static_cast<std::uint16_t>(f.left));
        Append16(b, static_cast<std::uint16_t>(f.right));
    }
    b.insert(b.end(), wav.tailBytes, '\0');
    // Chunks are padded to an even length. The padding byte isn't part of the stated data size,
    // but it does count in the RIFF size below.
    if (dataBytes % 2) b.push_back('\0');
    std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
    // Fills in the size left as zero at bytes 4 to 7, low byte first. It leaves out the eight
    // bytes of the tag and the size field itself.
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<char>((riff >> (8 * i)) & 0xFF);
    std::string path = TestPath(name);
    std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
    return path;
}

// Overwrites every frame of a written WAV in place with `frame`.
void Rewrite(const std::string& path, const StereoWav& wav, Frame frame) {
    std::vector<char> b;
    for (std::uint32_t i = 0; i < wav.frames; ++i) {
        Append16(b, static_cast<std::uint16_t>(frame.left));
        Append16(b, static_cast<std::uint16_t>(frame.right));
    }
    // Opening for both input and output keeps the existing contents. Output alone would empty the
    // file and lose its headers.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(DataOffset(wav));
    file.write(b.data(), static_cast<std::streamsize>(b.size()));
}

// Everything the mixer hands the device, from Attach on.
class OutputCapture {
public:
    // Reserves all the room up front, so appending on the audio thread never has to reallocate.
    OutputCapture() { frames_.reserve(kCapacity); }
    void Attach() { Mix_SetPostMix(&OutputCapture::Record, this); }
    void Detach() { Mix_SetPostMix(nullptr, nullptr); }

    // Returns a copy, so a test can walk through the frames without holding up the mixer.
    std::vector<Frame> Frames() {
        std::lock_guard<std::mutex> lock(mutex_);
        return frames_;
    }
    std::size_t Size() {
        std::lock_guard<std::mutex> lock(mutex_);
        return frames_.size();
    }
    // The dummy driver mixes in real time, slower still on a busy machine: the timeout is many
    // times what any wait needs.
    bool WaitFor(const std::function<bool(const std::vector<Frame>&)>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (done(frames_)) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool WaitForMore(std::size_t frames) {
        // Counts captured frames whether silent or not, so it can also measure time in which
        // nothing is heard.
        std::size_t target = Size() + frames;
        return WaitFor([target](const std::vector<Frame>& f) { return f.size() >= target; });
    }

private:
    // Ninety seconds, or 3969000 frames. Later frames are dropped, so a wait for more than that
    // would run into its timeout.
    static constexpr std::size_t kCapacity = kOutputRate * 90;

    // SDL_mixer calls this as a plain C function after mixing, which is why it is static and gets
    // the object as `self`. `len` is in bytes, and the buffer is read as interleaved 16-bit
    // stereo: 4096 bytes give 1024 frames.
    static void SDLCALL Record(void* self, Uint8* stream, int len) {
        auto* capture = static_cast<OutputCapture*>(self);
        std::lock_guard<std::mutex> lock(capture->mutex_);
        const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
        for (int i = 0; i + 1 < len / 2 && capture->frames_.size() < kCapacity; i += 2)
            capture->frames_.push_back({samples[i], samples[i + 1]});
    }

    std::mutex mutex_;
    std::vector<Frame> frames_;
};

// How one playback of a counting WAV came out: its frames must follow on from each other, with
// silence only where nothing played.
struct Walk {
    // Frame numbers within the WAV, whereas faultAt is an index into the capture.
    long first = -1, last = -1;
    long heard = 0;
    int wraps = 0;
    long faultAt = -1;  // capture index of the first frame that doesn't follow
    std::size_t silentBetween = 0;  // silent frames after the first heard
};
// From capture index `from` on.
Walk FollowCounting(const std::vector<Frame>& frames, std::size_t from = 0) {
    Walk w;
    for (std::size_t i = from; i < frames.size(); ++i) {
        if (Silent(frames[i])) {
            if (w.first >= 0) ++w.silentBetween;
            continue;
        }
        long n = FrameNumber(frames[i]);
        // The modulo lets a loop continue: after frame 271110 the next expected is 271111 % 271111
        // = 0. The first sounding frame may have any valid number, so callers check `first`
        // themselves.
        bool follows = w.first < 0 ? n >= 0 : n == (w.last + 1) % static_cast<long>(kLongFrames);
        if (!follows && w.faultAt < 0) w.faultAt = static_cast<long>(i);
        if (w.first < 0) w.first = n;
        // Frame 0 counts as a wrap only once something has been heard, so the start of the
        // playback isn't one.
        if (w.heard > 0 && n == 0) ++w.wraps;
        w.last = n;
        ++w.heard;
    }
    return w;
}
long HeardFrames(const std::vector<Frame>& frames, std::size_t from = 0) {
    long heard = 0;
    for (std::size_t i = from; i < frames.size(); ++i) heard += !Silent(frames[i]);
    return heard;
}

// One channel of a ramp capture: where it was first and last heard, and whether each value in
// between followed the one before without a gap.
struct ChannelWalk {
    long start = -1, end = -1;
    std::int16_t firstValue = 0;
    long faultAt = -1;
};
// Reads one side and ignores the other. It compares exact values, so that side has to come through
// the panning at full level.
ChannelWalk FollowRamp(const std::vector<Frame>& frames, bool left) {
    ChannelWalk w;
    std::int16_t last = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        std::int16_t v = left ? frames[i].left : frames[i].right;
        // A zero isn't a fault by itself. If the channel sounds again later, the index is no
        // longer `end` + 1, and the gap is reported there.
        if (v == 0) continue;
        if (w.start < 0) {
            w.start = static_cast<long>(i);
            w.firstValue = v;
        } else if ((v != last + 1 && !(last == kBlock && v == 1)) || w.end + 1 != static_cast<long>(i)) {
            if (w.faultAt < 0) w.faultAt = static_cast<long>(i);
        }
        last = v;
        w.end = static_cast<long>(i);
    }
    return w;
}

class SdlSoundStreamTest : public SdlSoundTest {
protected:
    OutputCapture capture;
    void SetUp() override {
        SdlSoundTest::SetUp();
        ASSERT_TRUE(snd->Init(1, static_cast<int>(kOutputRate), 0)) << "error " << snd->ErrorGetCode();
        capture.Attach();
    }
    void TearDown() override {
        // The capture is taken out before the backend is released, while the object the callback
        // points to still exists.
        capture.Detach();
        SdlSoundTest::TearDown();
    }
    // Sets the pan before playing, so the very first frame is already panned. It uses EXPECT
    // because ASSERT can't be used in a function that returns a value.
    HCHANNEL Play(HSAMPLE sample, int pan = 0) {
        HCHANNEL ch = snd->SampleGetChannel(sample);
        EXPECT_NE(ch, 0u);
        EXPECT_TRUE(snd->ChannelSetAttributes(ch, SOUND_KEEP, SOUND_KEEP, pan));
        EXPECT_TRUE(snd->ChannelPlay(ch, false)) << "error " << snd->ErrorGetCode();
        return ch;
    }
};

TEST_F(SdlSoundStreamTest, ALoopedStreamPlaysTheFileInOrderHoldsItsPlaceInAPauseAndWraps) {
    StereoWav wav;
    wav.metadata = true;
    HSAMPLE sample = snd->SampleLoad(Write("loop.wav", wav).c_str(), 1, SOUND_SAMPLE_LOOP);
    ASSERT_NE(sample, 0u) << "error " << snd->ErrorGetCode();
    HCHANNEL ch = Play(sample);

    // One second heard puts the pause well inside the file, far from both its start and its wrap.
    ASSERT_TRUE(capture.WaitFor([](const std::vector<Frame>& f) { return HeardFrames(f) >= kOutputRate; }));
    ASSERT_TRUE(snd->Pause());
    ASSERT_TRUE(capture.WaitForMore(4 * 1024));  // a few mixer buffers while paused
    ASSERT_TRUE(snd->Start());
    ASSERT_TRUE(capture.WaitFor([](const std::vector<Frame>& f) {
        Walk w = FollowCounting(f);
        // A fault ends the wait at once instead of running into the timeout. Otherwise it goes on
        // for half a second past the wrap, so the frames on both sides of the join are checked.
        return w.faultAt >= 0 || (w.wraps > 0 && w.last > kOutputRate / 2);
    }));
    snd->Update();
    EXPECT_EQ(snd->ChannelIsActive(ch), SOUND_ACTIVE_PLAYING);

    Walk w = FollowCounting(capture.Frames());
    EXPECT_EQ(w.first, 0);
    EXPECT_EQ(w.faultAt, -1) << "the frames stop following each other there";
    // The wait ended about half a second into the second round, and another wrap would need six
    // seconds more.
    EXPECT_EQ(w.wraps, 1);
    // The output keeps coming while paused, but as silence. 4096 frames were awaited, and the
    // lower bound leaves room for buffers already mixed when the pause began.
    EXPECT_GE(w.silentBetween, 1024u) << "the pause was not heard";
}

TEST_F(SdlSoundStreamTest, AOneShotStreamEndsAfterItsLastFrameAndRestartsFromTheFirst) {
    HSAMPLE sample = snd->SampleLoad(Write("once.wav", StereoWav{}).c_str(), 1, 0);
    ASSERT_NE(sample, 0u) << "error " << snd->ErrorGetCode();
    HCHANNEL ch = Play(sample);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (snd->ChannelIsActive(ch) == SOUND_ACTIVE_PLAYING && std::chrono::steady_clock::now() < deadline) {
        snd->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(snd->ChannelIsActive(ch), SOUND_ACTIVE_STOPPED);

    // Once stopped it has been heard to the end, and nothing after.
    Walk w = FollowCounting(capture.Frames());
    EXPECT_EQ(w.first, 0);
    EXPECT_EQ(w.last, static_cast<long>(kLongFrames) - 1);
    // Together with the missing fault, this count shows that each frame of the file was heard
    // exactly once.
    EXPECT_EQ(w.heard, static_cast<long>(kLongFrames));
    EXPECT_EQ(w.faultAt, -1);
    ASSERT_TRUE(capture.WaitForMore(4 * 1024));
    // The total is unchanged after another 4096 frames of output, so no leftover buffer is played
    // after the end.
    EXPECT_EQ(HeardFrames(capture.Frames()), static_cast<long>(kLongFrames));

    // Taken before the replay starts, so the frames of the first playback are left out of the
    // second walk.
    std::size_t replayFrom = capture.Size();
    // Restart isn't asked for, yet the playback must begin at frame 0 because the previous one had
    // ended.
    ASSERT_TRUE(snd->ChannelPlay(ch, false));
    ASSERT_TRUE(
        capture.WaitFor([replayFrom](const std::vector<Frame>& f) { return HeardFrames(f, replayFrom) >= 4096; }));
    Walk replay = FollowCounting(capture.Frames(), replayFrom);
    EXPECT_EQ(replay.first, 0);
    EXPECT_EQ(replay.faultAt, -1);
}

TEST_F(SdlSoundStreamTest, TwoPlaybacksOfOneStreamKeepTheirOwnPlacesAndPans) {
    StereoWav wav;
    wav.frameAt = Ramp;
    HSAMPLE sample = snd->SampleLoad(Write("ramp.wav", wav).c_str(), 2, SOUND_SAMPLE_LOOP);
    ASSERT_NE(sample, 0u) << "error " << snd->ErrorGetCode();
    // Makes a condition that counts the frames sounding on one side, so each playback can be
    // awaited separately though both go into the same capture.
    auto heardOn = [](bool left, long frames) {
        return [left, frames](const std::vector<Frame>& f) {
            long n = 0;
            for (Frame x : f) n += (left ? x.left : x.right) != 0;
            return n >= frames;
        };
    };
    HCHANNEL leftOnly = Play(sample, -100);
    ASSERT_TRUE(capture.WaitFor(heardOn(true, kOutputRate / 2)));
    HCHANNEL rightOnly = Play(sample, 100);
    ASSERT_TRUE(capture.WaitFor(heardOn(false, kOutputRate / 2)));
    ASSERT_TRUE(snd->ChannelStop(leftOnly));
    // A further quarter second with only the right side playing puts the two ends clearly apart
    // for the last check.
    ASSERT_TRUE(capture.WaitForMore(kOutputRate / 4));
    EXPECT_EQ(snd->ChannelIsActive(leftOnly), SOUND_ACTIVE_STOPPED);
    EXPECT_EQ(snd->ChannelIsActive(rightOnly), SOUND_ACTIVE_PLAYING);

    std::vector<Frame> frames = capture.Frames();
    ChannelWalk left = FollowRamp(frames, true), right = FollowRamp(frames, false);
    EXPECT_EQ(left.firstValue, 1);
    EXPECT_EQ(right.firstValue, 1);
    EXPECT_EQ(left.faultAt, -1);
    EXPECT_EQ(right.faultAt, -1);
    // The second started from the beginning half a second after the first, which played on.
    ASSERT_GT(right.start, left.start);
    // At least 22050 left frames were captured before the second playback started, so the first
    // one's counter is normally a little past that here. A value near 1 would mean that the second
    // had sent the first back to the beginning.
    EXPECT_GT(frames[static_cast<std::size_t>(right.start)].left, kOutputRate / 4);
    // The first stopped alone.
    EXPECT_LT(left.end, right.end);
}

TEST_F(SdlSoundStreamTest, LengthsAreTheMixersOwnWhetherStreamedOrDecoded) {
    StereoWav withMetadata, otherRate, partFrame, shortOne;
    withMetadata.metadata = true;
    otherRate.rate = 22050;
    // Two extra bytes make half a frame, so the data size is no multiple of four and the reported
    // length has to deal with the rest as the mixer does.
    partFrame.tailBytes = 2;
    shortOne.frames = 20000;
    const std::pair<const char*, StereoWav> cases[] = {
        {"plain.wav", StereoWav{}}, {"tagged.wav", withMetadata}, {"slow.wav", otherRate},
        {"ragged.wav", partFrame},  {"short.wav", shortOne},
    };
    for (const auto& [name, wav] : cases) {
        SCOPED_TRACE(name);
        std::string path = Write(name, wav);
        HSAMPLE sample = snd->SampleLoad(path.c_str(), 1, SOUND_SAMPLE_LOOP);
        ASSERT_NE(sample, 0u) << "error " << snd->ErrorGetCode();
        SampleInfo info;
        ASSERT_TRUE(snd->SampleGetInfo(sample, &info));
        // Uses the mixer's own decoder as the reference instead of a computed length. It converts
        // to the open device's format, so it depends on the Init in SetUp.
        Mix_Chunk* decoded = Mix_LoadWAV(path.c_str());
        ASSERT_NE(decoded, nullptr) << Mix_GetError();
        EXPECT_EQ(info.length, decoded->alen);
        EXPECT_EQ(info.freq, kOutputRate);
        EXPECT_EQ(info.channels, 2u);
        Mix_FreeChunk(decoded);
    }
}

TEST_F(SdlSoundStreamTest, LongWavsPlayFromTheirFilesShortOnesFromMemory) {
    // In a counting WAV these values belong to frame 180006, about four seconds in. Hearing them
    // first therefore means the rewritten samples were read.
    const Frame rewritten = {7, 7};
    StereoWav longOne, shortOne;
    longOne.metadata = true;
    shortOne.frames = 20000;
    std::string longPath = Write("long.wav", longOne), shortPath = Write("short.wav", shortOne);
    HSAMPLE longSample = snd->SampleLoad(longPath.c_str(), 1, 0);
    HSAMPLE shortSample = snd->SampleLoad(shortPath.c_str(), 1, 0);
    ASSERT_NE(longSample, 0u);
    ASSERT_NE(shortSample, 0u);
    // The files change after loading and before playing. A sample held in memory must still give
    // the old frames, while one read from its file gives the new ones.
    Rewrite(longPath, longOne, rewritten);
    Rewrite(shortPath, shortOne, rewritten);

    // Plays a sample and returns its first sounding frame. On a timeout the frame stays zero,
    // which neither set of checks below accepts.
    auto firstHeard = [this](HSAMPLE sample) {
        std::size_t from = capture.Size();
        Play(sample);
        Frame heard;
        capture.WaitFor([&](const std::vector<Frame>& f) {
            for (std::size_t i = from; i < f.size(); ++i)
                if (!Silent(f[i])) {
                    heard = f[i];
                    return true;
                }
            return false;
        });
        // Stops the sample before the next one is played, so the two aren't mixed into one frame.
        snd->SampleStop(sample);
        return heard;
    };
    Frame fromLong = firstHeard(longSample);
    EXPECT_EQ(fromLong.left, rewritten.left);
    EXPECT_EQ(fromLong.right, rewritten.right);
    Frame fromShort = firstHeard(shortSample);
    EXPECT_EQ(fromShort.left, 1);
    EXPECT_EQ(fromShort.right, 1);
}

}  // namespace
