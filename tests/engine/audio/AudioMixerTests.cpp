/*
 * Pins down how sources, a mixer and a device share the work of playing sound, without sound
 * hardware. A source holds the playback settings and registers with a mixer; advancing a device by
 * some seconds pulls the matching frames from the mixer, which moves the playback positions on.
 * Tests that need exact sample values call Mix directly instead, and that uses up frames too.
 * Constant-valued clips make the levels easy to predict.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/Log.h"
#include "engine/platform/AudioSystem.h"
#include "engine/platform/HeadlessAudioDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioMixer;
using engine::AudioSource;
using engine::HeadlessAudioDevice;
using engine::LogCapture;

namespace {

/// A clip holding one value for `seconds`, so the mixer's output level is predictable.
AudioClipPtr ConstantClip(float value, double seconds, int rate = 44100) {
    return std::make_shared<AudioClip>(
        "constant", std::vector<float>(static_cast<std::size_t>(seconds * rate), value), rate);
}

/// Mixes `frames` frames and returns the left channel.
std::vector<float> MixLeft(AudioMixer& mixer, int frames) {
    // A frame is a left and a right sample side by side, so frame f sits at 2f and 2f + 1. Mixing
    // here advances the voices, as a device would.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    mixer.Mix(out.data(), frames);
    std::vector<float> left;
    for (int f = 0; f < frames; ++f) {
        EXPECT_EQ(out[2 * f], out[2 * f + 1]) << "mono clips sound the same on both sides";
        left.push_back(out[2 * f]);
    }
    return left;
}

class AudioMixerTest : public testing::Test {
protected:
    AudioMixer mixer;
    // The device works on the mixer by reference, so the mixer is declared first and destroyed
    // last. Measure mode renders the samples, which gives LastPeak something to report; the
    // default mode renders none.
    HeadlessAudioDevice device{mixer, HeadlessAudioDevice::Mode::Measure};
};

}  // namespace

TEST(HeadlessAudioDeviceTest, SilentDeviceEndsAndLoopsVoicesWhenAMeasuringOneDoes) {
    struct Case {
        float pitch;
        bool loop;
        bool oneShot;
    };
    const Case cases[] = {{1.0f, false, false}, {1.7f, false, false}, {0.5f, true, false},
                          {1.0f, false, true},  {2.0f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " loop " << c.loop << " oneShot "
                                        << c.oneShot);
        // Two devices pulling from one mixer would advance its voices twice, so each gets its own.
        AudioMixer heardMixer, silentMixer;
        HeadlessAudioDevice heard{heardMixer, HeadlessAudioDevice::Mode::Measure};
        HeadlessAudioDevice silent{silentMixer};
        AudioSource a(&heardMixer), b(&silentMixer);
        for (AudioSource* s : {&a, &b}) {
            s->SetPitch(c.pitch);
            s->SetLoop(c.loop);
            if (c.oneShot) {
                s->PlayOneShot(ConstantClip(0.5f, 0.1));
            } else {
                s->SetClip(ConstantClip(0.5f, 0.1));
                s->Play();
            }
        }
        // 30 steps make 0.5 s, longer than one pass in any case: at pitch 0.5 the 0.1 s clip takes
        // 0.2 s, so that loop wraps twice.
        for (int frame = 0; frame < 30; ++frame) {
            heard.Advance(1.0 / 60.0);
            silent.Advance(1.0 / 60.0);
            ASSERT_EQ(a.IsPlaying(), b.IsPlaying()) << "frame " << frame;
            EXPECT_NEAR(a.Time(), b.Time(), 1e-4f) << "frame " << frame;
        }
        EXPECT_EQ(silent.LastPeak(), 0.0f) << "a silent device renders nothing";
        EXPECT_EQ(heard.FramesConsumed(), silent.FramesConsumed());
        EXPECT_EQ(heardMixer.FramesMixed(), silentMixer.FramesMixed());
    }
}

// A device nobody listens to times a synthesised clip by its length alone and never renders
// it; a measuring one renders it on first mix, and what it mixes is the clip's samples.
TEST(HeadlessAudioDeviceTest, OnlyAHeardDeviceRendersADeferredClip) {
    engine::SynthRecipe recipe;
    recipe.duration = 0.05f;
    recipe.volume = 0.5f;
    AudioMixer silentMixer, heardMixer;
    HeadlessAudioDevice silent{silentMixer};
    auto skipped = engine::AudioSynth().Make("skipped", recipe);
    AudioSource quiet(&silentMixer);
    quiet.SetClip(skipped);
    quiet.Play();
    // 0.05 s is three steps of 1/60 s, so five are enough, and the bound keeps the loop finite if
    // the voice fails to end.
    for (int frame = 0; frame < 5 && quiet.IsPlaying(); ++frame) silent.Advance(1.0 / 60.0);
    EXPECT_FALSE(quiet.IsPlaying()) << "ended on its announced length";
    EXPECT_FALSE(skipped->IsRendered());

    auto heard = engine::AudioSynth().Make("heard", recipe);
    AudioSource loud(&heardMixer);
    loud.SetClip(heard);
    loud.Play();
    const std::vector<float> left = MixLeft(heardMixer, heard->SampleCount());
    ASSERT_TRUE(heard->IsRendered());
    // At pitch 1, volume 1 and equal rates there is nothing to interpolate or scale, so the
    // samples must match exactly, not just nearly.
    EXPECT_EQ(left, heard->Samples());
}

TEST_F(AudioMixerTest, VoiceEndsOnceTheDeviceHasPlayedPastTheClip) {
    AudioSource source(&mixer);
    source.SetClip(ConstantClip(0.5f, 0.1));
    source.Play();
    device.Advance(0.05);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.05f, 1e-4f);
    EXPECT_FLOAT_EQ(device.LastPeak(), 0.5f);
    device.Advance(0.051);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);
    // LastPeak describes the latest Advance. The one before still held the end of the clip, so it
    // takes another to show silence.
    device.Advance(0.1);
    EXPECT_EQ(device.LastPeak(), 0.0f);
}

TEST_F(AudioMixerTest, FrameStepsPullExactlyTheFramesOfTheTimePassed) {
    // 600 steps of 1/60 s are 10 s, or 441000 frames. 1/60 has no exact binary value, so the total
    // comes out right only if rounding doesn't build up from step to step.
    for (int i = 0; i < 600; ++i) device.Advance(1.0 / 60.0);
    EXPECT_EQ(device.FramesConsumed(), 441000);
    EXPECT_EQ(mixer.FramesMixed(), 441000);

    engine::LogCapture log;
    device.Advance(-1.0);
    EXPECT_EQ(device.FramesConsumed(), 441000);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST_F(AudioMixerTest, LoopingSourceKeepsPlayingUntilStopped) {
    AudioSource source(&mixer);
    source.SetClip(ConstantClip(0.5f, 0.1));
    source.SetLoop(true);
    source.Play();
    // 1.03 s is ten passes of the 0.1 s clip plus 0.03 s, and Time gives the position inside the
    // current pass.
    device.Advance(1.03);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.03f, 1e-3f);
    EXPECT_FLOAT_EQ(device.LastPeak(), 0.5f);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    device.Advance(0.1);
    EXPECT_EQ(device.LastPeak(), 0.0f);
}

TEST_F(AudioMixerTest, PitchAndClipRateSetHowLongAClipLasts) {
    struct Case {
        float pitch;
        int clipRate;
        double expectedSeconds;
    };
    const Case cases[] = {
        {1.0f, 44100, 0.2}, {2.0f, 44100, 0.1},       {0.5f, 44100, 0.4},
        {1.0f, 22050, 0.2}, {1.5f, 48000, 0.2 / 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " rate " << c.clipRate);
        AudioSource source(&mixer);
        source.SetClip(ConstantClip(0.25f, 0.2, c.clipRate));
        source.SetPitch(c.pitch);
        source.Play();
        // Stops 2 ms before the expected end, then goes on to 2 ms after it, which pins the end to
        // a 4 ms window.
        device.Advance(c.expectedSeconds - 0.002);
        EXPECT_TRUE(source.IsPlaying());
        device.Advance(0.004);
        EXPECT_FALSE(source.IsPlaying());
    }
}

TEST_F(AudioMixerTest, ResamplingInterpolatesBetweenSamples) {
    auto clip = std::make_shared<AudioClip>("ramp", std::vector<float>{0.0f, 0.8f, 0.0f, 0.8f});
    AudioSource source(&mixer);
    source.SetClip(clip);
    // Half speed reads positions 0, 0.5, 1 and so on. Frame 7 at 3.5 lies between the last sample,
    // 0.8, and the silence after it, hence 0.4. Frame 8 at 4.0 is past the clip and ends the
    // voice.
    source.SetPitch(0.5f);
    source.Play();
    const auto left = MixLeft(mixer, 9);
    const std::vector<float> expected = {0.0f, 0.4f, 0.8f, 0.4f, 0.0f, 0.4f, 0.8f, 0.4f, 0.0f};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(left[i], expected[i], 1e-6f) << i;
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioMixerTest, VolumesMultiplyAndTheSumIsClampedToFullScale) {
    AudioSource a(&mixer), b(&mixer), c(&mixer);
    for (AudioSource* s : {&a, &b, &c}) s->SetClip(ConstantClip(0.5f, 1.0));
    a.SetVolume(0.5f);
    a.Play();
    // A sample of 0.5 at volume 0.5 gives 0.25, and a master volume of 0.5 halves that to 0.125.
    // Each MixLeft takes only 4 of the clip's 44100 frames, so all three sources still play at the
    // end.
    EXPECT_FLOAT_EQ(MixLeft(mixer, 4)[0], 0.25f);
    mixer.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(MixLeft(mixer, 4)[0], 0.125f);
    mixer.SetMasterVolume(1.0f);
    a.SetVolume(1.0f);
    b.Play();
    c.Play();
    EXPECT_FLOAT_EQ(MixLeft(mixer, 4)[0], 1.0f);  // 1.5 clamped
    EXPECT_EQ(mixer.PlayingSourceCount(), 3);
}

TEST_F(AudioMixerTest, MuteSilencesButTimeRunsOn) {
    AudioSource source(&mixer);
    source.SetClip(ConstantClip(0.5f, 0.1));
    source.Play();
    mixer.SetMute(true);
    device.Advance(0.05);
    EXPECT_EQ(device.LastPeak(), 0.0f);
    EXPECT_NEAR(source.Time(), 0.05f, 1e-4f);
    mixer.SetMute(false);
    // 0.05 + 0.06 s exceeds the clip's 0.1 s, so the source ends here only if the muted time
    // counted.
    device.Advance(0.06);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioMixerTest, OneShotsLayerOverTheClipAndStopEndsThemToo) {
    AudioSource source(&mixer);
    source.SetClip(ConstantClip(0.25f, 1.0));
    source.SetVolume(0.8f);
    source.Play();
    // Each one-shot adds 0.5 * 0.5 = 0.25 to the clip's 0.25, and the source volume scales the
    // sum: 0.8 * 0.75 = 0.6. A second one-shot doesn't replace the first.
    source.PlayOneShot(ConstantClip(0.5f, 0.1), 0.5f);
    source.PlayOneShot(ConstantClip(0.5f, 0.1), 0.5f);
    EXPECT_NEAR(MixLeft(mixer, 1)[0], 0.8f * (0.25f + 0.25f + 0.25f), 1e-6f);
    device.Advance(0.2);  // the one-shots are over, the clip plays on
    EXPECT_NEAR(MixLeft(mixer, 1)[0], 0.8f * 0.25f, 1e-6f);

    source.Stop();
    source.PlayOneShot(ConstantClip(0.5f, 0.1));
    EXPECT_TRUE(source.IsPlaying());  // a one-shot alone counts as playing
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioMixerTest, PlayRestartsAPlayingClipAndStartsAStoppedOneAtItsTime) {
    AudioSource source(&mixer);
    source.SetClip(ConstantClip(0.5f, 0.2));
    source.SetTime(0.15f);
    source.Play();
    device.Advance(0.06);
    EXPECT_FALSE(source.IsPlaying());  // started 0.15 s in

    // The source has ended, so this starts from 0. 0.1 + 0.15 s would pass the 0.2 s end, so the
    // source still plays at the last check only because the second Play rewound it.
    source.Play();
    device.Advance(0.1);
    source.Play();  // back to the start
    device.Advance(0.15);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioMixerTest, BadInputIsRefusedWithAWarning) {
    AudioSource source(&mixer);
    engine::LogCapture log;
    // Four refusals give one warning each: Play without a clip, a null one-shot, a NaN pitch and a
    // NaN volume. Refused settings keep their former value of 1.
    source.Play();
    source.PlayOneShot(nullptr);
    EXPECT_FALSE(source.IsPlaying());
    source.SetPitch(std::nanf(""));
    source.SetVolume(std::nanf(""));
    EXPECT_EQ(source.Pitch(), 1.0f);
    EXPECT_EQ(source.Volume(), 1.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);

    // A finite value that is too large is clamped to the maximum, not refused like NaN.
    source.SetPitch(10.0f);
    EXPECT_EQ(source.Pitch(), AudioSource::kMaxPitch);
    // A clip with a NaN sample must not poison the output.
    auto bad = std::make_shared<AudioClip>("bad", std::vector<float>{0.5f, std::nanf(""), 0.5f});
    EXPECT_TRUE(log.Contains("non-finite"));
    source.SetClip(bad);
    source.SetPitch(1.0f);
    source.Play();
    for (float v : MixLeft(mixer, 3)) EXPECT_FALSE(std::isnan(v));
}

// A source knows its mixer and the mixer counts its sources, so whichever goes first has to undo
// the link. The source named gone unregisters itself, which leaves the count at 2. The one named
// early dies just before the mixer, and the heap-allocated one outlives it and ends up with a null
// mixer.
TEST(AudioMixerLifetime, SourcesAndMixerMayGoInEitherOrder) {
    auto clip = ConstantClip(0.5f, 0.1);
    auto source = std::make_unique<AudioSource>();
    {
        AudioMixer mixer;
        AudioSource early(&mixer);
        source->SetMixer(&mixer);
        EXPECT_EQ(mixer.SourceCount(), 2);
        { AudioSource gone(&mixer); }
        EXPECT_EQ(mixer.SourceCount(), 2);
        source->SetClip(clip);
        source->Play();
    }
    EXPECT_EQ(source->Mixer(), nullptr);
    EXPECT_TRUE(source->IsPlaying());  // detached: silent and still
    source.reset();
}

TEST(AudioSystem, AdvancesItsDeviceByUnscaledFrameTime) {
    engine::AudioSystem audio;
    AudioSource source(&audio.Mixer());
    source.SetClip(ConstantClip(0.5f, 0.1));
    source.Play();
    // The arguments are the scaled and the unscaled step. The scaled one stays 0, yet five steps
    // move the sound on by 0.083 s and a sixth reaches its 0.1 s end.
    for (int i = 0; i < 5; ++i) audio.AfterUpdate(0.0f, 1.0f / 60.0f);  // time scale 0
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 5.0f / 60.0f, 1e-4f);
    audio.AfterUpdate(0.0f, 1.0f / 60.0f);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_STREQ(audio.Device().Name(), "headless");

    AudioMixer other;
    LogCapture log;
    // A device that pulls from a foreign mixer would leave this system's sources unheard, so it is
    // refused with one error and the system keeps a device on its own mixer.
    audio.SetDevice(std::make_unique<HeadlessAudioDevice>(other));
    EXPECT_EQ(&audio.Device().Mixer(), &audio.Mixer());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}
