// The real mixer backend on SDL's dummy audio driver: a WAV the test writes is loaded, played,
// paused and stopped, and a playback ends by itself.
#include "platform/sdl_sound.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound_service.h"

namespace {

void Put16(std::ofstream& out, std::uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void Put32(std::ofstream& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A mono 16-bit tone of `ms` milliseconds.
std::string WriteTone(const std::string& name, int ms) {
    const char* home = std::getenv("GLIMMER_TEST_HOME");
    std::string path = std::string(home ? home : "/tmp") + "/" + name;
    constexpr std::uint32_t kRate = 22050;
    std::uint32_t frames = kRate * static_cast<std::uint32_t>(ms) / 1000;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    Put32(out, 36 + frames * 2);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.125))));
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
    std::vector<char> pattern(64 * 4 * 4, '\0');
    pattern[0] = static_cast<char>(kPeriod >> 8);
    pattern[1] = static_cast<char>(kPeriod & 0xFF);
    pattern[2] = 0x10;  // sample 1
    mod.insert(mod.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < kSampleWords * 2; ++i) mod.push_back(static_cast<char>((i / 8) % 2 ? 100 : -100));
    std::ofstream(path, std::ios::binary).write(mod.data(), static_cast<std::streamsize>(mod.size()));
    return path;
}

class SdlSoundTest : public ::testing::Test {
protected:
    SoundService* snd = nullptr;
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        snd = CreateSdlSound();
        ASSERT_NE(snd, nullptr);
    }
    void TearDown() override {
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
    EXPECT_GT(info.length, 44100u * 2 * 2);
    EXPECT_EQ(info.max, 3u);

    HCHANNEL ch = snd->SampleGetChannel(sample);
    ASSERT_NE(ch, 0u);
    ASSERT_TRUE(snd->ChannelPlay(ch, false));
    EXPECT_EQ(snd->ChannelIsActive(ch), SOUND_ACTIVE_PLAYING);
    EXPECT_TRUE(snd->ChannelSlideAttributes(ch, SOUND_KEEP, 20, -50, 0));
    int volume = 0, pan = 0;
    EXPECT_TRUE(snd->ChannelGetAttributes(ch, nullptr, &volume, &pan));
    EXPECT_EQ(volume, 20);
    EXPECT_EQ(pan, -50);
    EXPECT_TRUE(snd->Pause());
    EXPECT_EQ(snd->ChannelIsActive(ch), SOUND_ACTIVE_PLAYING);
    EXPECT_TRUE(snd->Start());
    EXPECT_TRUE(snd->ChannelStop(ch));
    EXPECT_EQ(snd->ChannelIsActive(ch), SOUND_ACTIVE_STOPPED);

    // The same file as a looped music beside the sample.
    HMUSIC music = snd->MusicLoad(tone.c_str(), SOUND_MUSIC_LOOP);
    ASSERT_NE(music, 0u) << "error " << snd->ErrorGetCode();
    ASSERT_TRUE(snd->ChannelPlay(music, true));
    ASSERT_TRUE(snd->ChannelPlay(snd->SampleGetChannel(sample), false));
    EXPECT_EQ(snd->ChannelIsActive(music), SOUND_ACTIVE_PLAYING);

    EXPECT_TRUE(snd->Stop());
    EXPECT_EQ(snd->ChannelIsActive(music), SOUND_ACTIVE_STOPPED);
    EXPECT_TRUE(snd->Free());
}

TEST_F(SdlSoundTest, AModuleLoadsAsAMusicBesideAnother) {
    std::string module = WriteModule("tune.mod");
    ASSERT_TRUE(snd->Init(1, 44100, 0));
    HMUSIC first = snd->MusicLoad(module.c_str(), SOUND_MUSIC_LOOP);
    ASSERT_NE(first, 0u) << "error " << snd->ErrorGetCode();
    HMUSIC second = snd->MusicLoad(module.c_str(), SOUND_MUSIC_LOOP);
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(snd->ChannelPlay(first, true));
    ASSERT_TRUE(snd->ChannelPlay(second, true));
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
    while (snd->ChannelIsActive(ch) == SOUND_ACTIVE_PLAYING && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(snd->ChannelIsActive(ch), SOUND_ACTIVE_STOPPED);
}

TEST_F(SdlSoundTest, MissingAndUnreadableFilesReportTheirErrors) {
    ASSERT_TRUE(snd->Init(1, 44100, 0));
    std::string junk = std::string(std::getenv("GLIMMER_TEST_HOME") ? std::getenv("GLIMMER_TEST_HOME") : "/tmp") +
                       "/junk.wav";
    std::ofstream(junk) << "this is not a sound";
    EXPECT_EQ(snd->SampleLoad("/nonexistent/missing.wav", 3, 0), 0u);
    EXPECT_EQ(snd->ErrorGetCode(), SOUND_ERROR_FILEOPEN);
    EXPECT_EQ(snd->MusicLoad(junk.c_str(), SOUND_MUSIC_LOOP), 0u);
    EXPECT_EQ(snd->ErrorGetCode(), SOUND_ERROR_FORMAT);
}

}  // namespace
