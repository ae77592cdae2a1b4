// The playback rules both backends share, driven through the recording double's clock.
#include "platform/sound_channels.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/recording_sound.h"

namespace {

// Gives each test a fresh recording double with its output already open. Time passes only when a
// test moves the clock, so results don't depend on the machine's speed.
class SoundChannelsTest : public ::testing::Test {
protected:
    RecordingSound snd;

    void SetUp() override { ASSERT_TRUE(snd.Init(1, 44100, 0)); }
    // Moves the clock first and then updates, so the update sees the whole step at once. Ends and
    // slides are worked out for the new time, not for the moments in between.
    void Advance(std::uint32_t ms) {
        snd.nowMs += ms;
        snd.Update();
    }
    HCHANNEL Play(HSAMPLE sample) {
        HCHANNEL ch = snd.SampleGetChannel(sample);
        EXPECT_TRUE(snd.ChannelPlay(ch, false));
        return ch;
    }
};

TEST(SoundDevices, ListedAndOpenedByNumber) {
    RecordingSound snd;
    snd.deviceNames = {"speakers", "headset"};
    // Number 0 is the silent entry and 1 the default output, so the named devices start at 2. With
    // two names the list ends at 3, and 4 gives null.
    EXPECT_STREQ(snd.GetDeviceDescription(0), "no sound");
    EXPECT_STREQ(snd.GetDeviceDescription(1), "default output");
    EXPECT_STREQ(snd.GetDeviceDescription(2), "speakers");
    EXPECT_STREQ(snd.GetDeviceDescription(3), "headset");
    EXPECT_EQ(snd.GetDeviceDescription(4), nullptr);

    EXPECT_EQ(snd.SampleLoad("a.wav", 1, 0), 0u);
    EXPECT_EQ(snd.ErrorGetCode(), SOUND_ERROR_INIT);
    // 0 is listed but can't be opened, 4 is just past the end, and -1 is below the range. None of
    // these failures may keep the valid Init below from working.
    for (int device : {0, 4, -1}) {
        EXPECT_FALSE(snd.Init(device, 44100, 0)) << device;
        EXPECT_EQ(snd.ErrorGetCode(), SOUND_ERROR_DEVICE);
    }
    EXPECT_TRUE(snd.Init(3, 44100, 0));
    // A second Init fails even with a valid device, because the output is already open.
    EXPECT_FALSE(snd.Init(1, 44100, 0));
    EXPECT_EQ(snd.ErrorGetCode(), SOUND_ERROR_ALREADY);

    RecordingSound silent;
    silent.noAudio = true;
    EXPECT_STREQ(silent.GetDeviceDescription(0), "no sound");
    // Without audio even the default output is missing from the list, and opening it fails like an
    // unknown device.
    EXPECT_EQ(silent.GetDeviceDescription(1), nullptr);
    EXPECT_FALSE(silent.Init(1, 44100, 0));
    EXPECT_EQ(silent.ErrorGetCode(), SOUND_ERROR_DEVICE);
}

TEST_F(SoundChannelsTest, Playbacks_TheOldestIsTakenOverOnlyWhenTheSampleAllowsIt) {
    HSAMPLE plain = snd.SampleLoad("plain.wav", 3, 0);
    HSAMPLE over = snd.SampleLoad("over.wav", 3, SOUND_SAMPLE_OVER_POS);
    std::vector<HCHANNEL> plainChannels, overChannels;
    // Starts playbacks at 0, 10 and 20 ms, so they differ in age and the oldest is clear. The
    // clock then stands at 30 ms.
    for (int i = 0; i < 3; ++i) {
        plainChannels.push_back(Play(plain));
        overChannels.push_back(Play(over));
        Advance(10);
    }
    // Three playbacks is the limit given at loading. Without the override flag a fourth is
    // refused, and the running ones are left alone.
    EXPECT_EQ(snd.SampleGetChannel(plain), 0u);
    EXPECT_EQ(snd.ErrorGetCode(), SOUND_ERROR_NOCHAN);

    HCHANNEL fourth = Play(over);
    EXPECT_NE(fourth, 0u);
    // The count stays at three because the new playback took the place of the oldest one.
    EXPECT_EQ(snd.PlayingCount("over.wav"), 3);
    EXPECT_EQ(snd.ChannelIsActive(overChannels[0]), SOUND_ACTIVE_STOPPED);
    EXPECT_EQ(snd.ErrorGetCode(), SOUND_ERROR_HANDLE);  // the handle died with its playback
    EXPECT_EQ(snd.ChannelIsActive(overChannels[1]), SOUND_ACTIVE_PLAYING);

    // Once a playback has ended by itself its place is free again: nothing is taken over.
    snd.ClearRecord();
    Advance(975);  // only the first plain playback has run its 1000 ms
    // The clock is at 1005 ms: the playback from 0 ms ended at 1000, and the one from 10 ms lasts
    // until 1010. The new one reuses place #0, as the events show.
    EXPECT_NE(Play(plain), 0u);
    EXPECT_EQ(snd.events, (std::vector<std::string>{"end plain.wav #0", "start plain.wav #0"}));
}

TEST_F(SoundChannelsTest, Playbacks_LoopedOnesNeverEnd) {
    HSAMPLE looped = snd.SampleLoad("loop.wav", 1, SOUND_SAMPLE_LOOP);
    HMUSIC once = snd.MusicLoad("once.mod", 0);
    HCHANNEL ch = Play(looped);
    ASSERT_TRUE(snd.ChannelPlay(once, false));
    // One step far beyond the length of a playback. The sample has the loop flag and goes on,
    // while the music was loaded without it and ends.
    Advance(60000);
    EXPECT_EQ(snd.ChannelIsActive(ch), SOUND_ACTIVE_PLAYING);
    EXPECT_EQ(snd.ChannelIsActive(once), SOUND_ACTIVE_STOPPED);
}

TEST_F(SoundChannelsTest, Slides_AreStraightLinesOnTheOutputClock) {
    HMUSIC music = snd.MusicLoad("m.mod", SOUND_MUSIC_LOOP);
    ASSERT_TRUE(snd.ChannelSetAttributes(music, SOUND_KEEP, 0, SOUND_KEEP));
    ASSERT_TRUE(snd.ChannelPlay(music, true));
    ASSERT_TRUE(snd.ChannelSlideAttributes(music, SOUND_KEEP, 100, SOUND_KEEP, 1000));
    struct Step {
        std::uint32_t advance;
        int volume;
    } steps[] = {{100, 10}, {150, 25}, {250, 50}, {1, 50}, {489, 99}, {10, 100}, {500, 100}};
    // The steps add up to 100, 250, 500, 501, 990, 1000 and 1500 ms. At 501 ms the exact volume is
    // 50.1, reported as 50. After the slide's end at 1000 ms it stays at 100.
    for (const auto& s : steps) {
        Advance(s.advance);
        EXPECT_EQ(snd.VolumeOf(music), s.volume) << "at " << snd.nowMs;
    }

    ASSERT_TRUE(snd.ChannelSlideAttributes(music, SOUND_KEEP, SOUND_SLIDE_STOP, SOUND_KEEP, 400));
    Advance(200);
    // Half of the 400 ms has passed, so the volume is halfway from 100 to 0 and the music still
    // plays.
    EXPECT_EQ(snd.VolumeOf(music), 50);
    EXPECT_EQ(snd.ChannelIsActive(music), SOUND_ACTIVE_PLAYING);
    Advance(200);
    EXPECT_EQ(snd.ChannelIsActive(music), SOUND_ACTIVE_STOPPED);
    // The volume stays where the fade left it, so a later playback has to set it again to be
    // heard.
    EXPECT_EQ(snd.VolumeOf(music), 0);
}

TEST_F(SoundChannelsTest, Slides_AVolumeSetEndsAFadeButNotAFadeToAStop) {
    HMUSIC music = snd.MusicLoad("m.mod", SOUND_MUSIC_LOOP);
    snd.ChannelSetAttributes(music, SOUND_KEEP, 0, SOUND_KEEP);
    snd.ChannelPlay(music, true);
    snd.ChannelSlideAttributes(music, SOUND_KEEP, 100, SOUND_KEEP, 1000);
    Advance(500);
    // The fade had reached 50. Setting 30 replaces it, so the next second brings no further
    // change.
    snd.ChannelSetAttributes(music, SOUND_KEEP, 30, SOUND_KEEP);
    Advance(1000);
    EXPECT_EQ(snd.VolumeOf(music), 30);

    snd.ChannelSlideAttributes(music, SOUND_KEEP, SOUND_SLIDE_STOP, SOUND_KEEP, 1000);
    Advance(500);
    // The fade from 30 had come down to 15. The new volume changes the height of the line but not
    // its end, so halfway through the remaining time it is 40.
    snd.ChannelSetAttributes(music, SOUND_KEEP, 80, SOUND_KEEP);  // goes on from 80 over the last 500 ms
    Advance(250);
    EXPECT_EQ(snd.VolumeOf(music), 40);
    Advance(250);
    EXPECT_EQ(snd.ChannelIsActive(music), SOUND_ACTIVE_STOPPED);

    // Playing again cancels the stop; a zero-time fade to a stop stops at once.
    snd.ChannelSetAttributes(music, SOUND_KEEP, 100, SOUND_KEEP);
    snd.ChannelPlay(music, true);
    snd.ChannelSlideAttributes(music, SOUND_KEEP, SOUND_SLIDE_STOP, SOUND_KEEP, 1000);
    Advance(500);
    // The fade had reached 50 when this call came. Without a restart it drops the pending stop and
    // leaves the volume there, which the checks a second later confirm.
    snd.ChannelPlay(music, false);
    Advance(1000);
    EXPECT_EQ(snd.ChannelIsActive(music), SOUND_ACTIVE_PLAYING);
    EXPECT_EQ(snd.VolumeOf(music), 50);
    snd.ChannelSlideAttributes(music, SOUND_KEEP, SOUND_SLIDE_STOP, SOUND_KEEP, 0);
    // Checked without moving the clock or calling Update, so the stop has to happen inside the
    // call itself.
    EXPECT_EQ(snd.ChannelIsActive(music), SOUND_ACTIVE_STOPPED);
}

TEST_F(SoundChannelsTest, Pause_FreezesPlaybacksAndSlides) {
    HSAMPLE sample = snd.SampleLoad("s.wav", 2, 0);  // 1000 ms
    HCHANNEL first = Play(sample);
    snd.ChannelSetAttributes(first, SOUND_KEEP, 0, SOUND_KEEP);
    snd.ChannelSlideAttributes(first, SOUND_KEEP, 100, SOUND_KEEP, 800);
    // Half of the 800 ms slide has passed, so the volume is 50, and the playback has 600 ms left.
    Advance(400);
    ASSERT_TRUE(snd.Pause());
    EXPECT_TRUE(snd.outputPaused);
    HCHANNEL second = Play(sample);  // held with the rest of the output
    // Ten seconds is longer than both the playback and the slide, so if paused time counted, both
    // would be over.
    Advance(10000);
    EXPECT_EQ(snd.ChannelIsActive(first), SOUND_ACTIVE_PLAYING);
    EXPECT_EQ(snd.VolumeOf(first), 50);
    ASSERT_TRUE(snd.Start());
    EXPECT_FALSE(snd.outputPaused);
    // 400 ms before the pause and 600 after it make the full 1000 for the first playback. The
    // second started during the pause and has used only 600.
    Advance(600);
    EXPECT_EQ(snd.ChannelIsActive(first), SOUND_ACTIVE_STOPPED);
    EXPECT_EQ(snd.ChannelIsActive(second), SOUND_ACTIVE_PLAYING);

    // Stop silences everything and holds the output until the next Start.
    ASSERT_TRUE(snd.Stop());
    EXPECT_EQ(snd.ChannelIsActive(second), SOUND_ACTIVE_STOPPED);
    EXPECT_FALSE(snd.ChannelPlay(second, true));
    EXPECT_EQ(snd.ErrorGetCode(), SOUND_ERROR_START);
    ASSERT_TRUE(snd.Start());
    // The same handle plays again after Start, so Stop ended the playback but didn't invalidate
    // the channel.
    EXPECT_TRUE(snd.ChannelPlay(second, true));
}

TEST_F(SoundChannelsTest, Errors_BadArgumentsAndDeadHandlesFail) {
    snd.missingFiles = {"gone.wav"};
    snd.badFiles = {"junk.wav"};
    HSAMPLE sample = snd.SampleLoad("s.wav", 1, 0);
    HCHANNEL ch = snd.SampleGetChannel(sample);
    SampleInfo tooLoud;
    // Fills in the sample's real settings first, so the volume set to 101 is the one value that
    // can be refused.
    snd.SampleGetInfo(sample, &tooLoud);
    tooLoud.volume = 101;
    struct Case {
        const char* what;
        std::function<bool()> call;
        int code;
    } cases[] = {
        {"missing file", [&] { return snd.SampleLoad("gone.wav", 1, 0) != 0; }, SOUND_ERROR_FILEOPEN},
        {"not a sound", [&] { return snd.MusicLoad("junk.wav", 0) != 0; }, SOUND_ERROR_FORMAT},
        {"no playbacks", [&] { return snd.SampleLoad("s.wav", 0, 0) != 0; }, SOUND_ERROR_ILLPARAM},
        {"volume 101", [&] { return snd.ChannelSetAttributes(ch, SOUND_KEEP, 101, SOUND_KEEP); }, SOUND_ERROR_ILLPARAM},
        {"pan 101", [&] { return snd.ChannelSlideAttributes(ch, SOUND_KEEP, 50, 101, 10); }, SOUND_ERROR_ILLPARAM},
        {"negative time", [&] { return snd.ChannelSlideAttributes(ch, SOUND_KEEP, 50, SOUND_KEEP, -1); },
         SOUND_ERROR_ILLPARAM},
        {"sample volume 101", [&] { return snd.SampleSetInfo(sample, &tooLoud); }, SOUND_ERROR_ILLPARAM},
        {"unknown channel", [&] { return snd.ChannelPlay(ch + 1000, false); }, SOUND_ERROR_HANDLE},
        {"sample as channel", [&] { return snd.ChannelStop(sample); }, SOUND_ERROR_HANDLE},
        {"unknown sample", [&] { return snd.SampleGetChannel(12345) != 0; }, SOUND_ERROR_HANDLE},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.call()) << c.what;
        // Read straight after the call, before another call can replace the code.
        EXPECT_EQ(snd.ErrorGetCode(), c.code) << c.what;
    }

    ASSERT_TRUE(snd.Free());
    EXPECT_FALSE(snd.ChannelPlay(ch, false));
    // After Free the two calls fail for different reasons: playing reports the missing Init, while
    // stopping the sample reports that its handle is gone.
    EXPECT_EQ(snd.ErrorGetCode(), SOUND_ERROR_INIT);
    EXPECT_FALSE(snd.SampleStop(sample));
    EXPECT_EQ(snd.ErrorGetCode(), SOUND_ERROR_HANDLE);
    EXPECT_FALSE(snd.outputOpen);
}

}  // namespace
