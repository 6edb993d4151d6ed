/*
 * Checks that a recipe becomes a clip whose length is known at once and whose samples are made
 * only when first needed. Make validates the recipe and either returns a clip or logs an error and
 * returns null. Asking a clip for its peak or its samples triggers the render, so checks on the
 * deferral come before such calls. Some tests use low sample rates, which keep sample indexes easy
 * to read as times.
 */
#include "engine/audio/AudioSynth.h"

#include "engine/core/JsonFieldReader.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using engine::AudioSynth;
using engine::SynthRecipe;
using engine::Waveform;

namespace {

/// Sign changes in samples [begin, end): twice the frequency for a clean tone.
int ZeroCrossings(const std::vector<float>& s, std::size_t begin, std::size_t end) {
    int n = 0;
    // A pair counts when just one of its samples is negative, so 0 ranks with the positive ones.
    // Starting at begin + 1 keeps the left neighbour inside the range.
    for (std::size_t i = begin + 1; i < end; ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    return n;
}

}  // namespace

class SynthWaveforms : public testing::TestWithParam<Waveform> {};

TEST_P(SynthWaveforms, ClipHasTheRecipeLengthIsAudibleAndEndsOnSilence) {
    SynthRecipe r;
    r.waveform = GetParam();
    r.duration = 0.25f;
    r.volume = 0.5f;
    r.noiseMix = 0.2f;
    auto clip = AudioSynth().Make("Shoot", r);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "Shoot");
    EXPECT_EQ(clip->SampleRate(), 44100);
    // 0.25 s at the default rate of 44100 is 11025 samples.
    EXPECT_EQ(clip->SampleCount(), 11025);
    EXPECT_FLOAT_EQ(clip->Length(), 0.25f);
    EXPECT_FALSE(clip->IsRendered()) << "the length is known before any sample is made";
    // Peak needs the samples, so this call is what makes the clip render.
    EXPECT_GT(clip->Peak(), 0.2f);
    EXPECT_TRUE(clip->IsRendered());
    EXPECT_EQ(clip->Samples().size(), 11025u);
    // The recipe's volume caps the peak even with noise mixed in; 1e-6 allows for rounding.
    EXPECT_LE(clip->Peak(), 0.5f + 1e-6f);
    // The attack starts from silence and the release fades back to it: no clicks.
    EXPECT_EQ(clip->Samples().front(), 0.0f);
    EXPECT_LT(std::fabs(clip->Samples().back()), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(All, SynthWaveforms,
                         testing::Values(Waveform::Sine, Waveform::Square, Waveform::Triangle,
                                         Waveform::Saw, Waveform::Noise),
                         [](const auto& info) {
                             return std::string(engine::WaveformName(info.param));
                         });

TEST(AudioSynth, SameRecipeGivesSameSamplesAndTheSeedChangesNoise) {
    SynthRecipe r;
    r.waveform = Waveform::Saw;
    r.noiseMix = 0.5f;
    AudioSynth synth;
    auto a = synth.Make("a", r);
    auto b = synth.Make("b", r);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Samples(), b->Samples());
    r.seed = 2;
    EXPECT_NE(synth.Make("c", r)->Samples(), a->Samples());
}

TEST(AudioSynth, PitchSweepsFromStartToEndFrequency) {
    SynthRecipe r;
    r.startFrequency = 200.0f;
    r.endFrequency = 800.0f;
    r.duration = 1.0f;
    // With no attack, decay or release and full sustain the level is constant, so only the tone
    // itself makes the samples change sign.
    r.attack = r.decay = r.release = 0.0f;
    r.sustainLevel = 1.0f;
    auto clip = AudioSynth(8000).Make("sweep", r);
    ASSERT_TRUE(clip);
    const auto& s = clip->Samples();
    // Over the first and last tenth the mean pitch is 230 Hz and 770 Hz.
    EXPECT_NEAR(ZeroCrossings(s, 0, 800), 2 * 23, 2);
    // The pitch rises by 600 Hz over the second, so the first tenth averages 200 + 600 * 0.05 =
    // 230 Hz. That is 23 cycles in 0.1 s with two crossings each; the slack of 2 covers the ends
    // of the range.
    EXPECT_NEAR(ZeroCrossings(s, 7200, 8000), 2 * 77, 2);
}

TEST(AudioSynth, EnvelopeRisesHoldsSustainAndFitsIntoShortSounds) {
    SynthRecipe r;
    r.waveform = Waveform::Square;  // |sample| is the envelope level times the volume
    r.volume = 1.0f;
    r.attack = 0.1f;
    r.decay = 0.1f;
    r.sustainLevel = 0.5f;
    r.release = 0.2f;
    r.duration = 1.0f;
    auto clip = AudioSynth(1000).Make("env", r);
    ASSERT_TRUE(clip);
    // At 1000 samples a second an index is a time in milliseconds. The release covers the last
    // 200, from 800 on, so sample 900 is half-way down from 0.5.
    const auto& s = clip->Samples();
    EXPECT_NEAR(std::fabs(s[50]), 0.5f, 0.02f);    // half-way up the attack
    EXPECT_NEAR(std::fabs(s[100]), 1.0f, 0.02f);   // peak
    EXPECT_NEAR(std::fabs(s[500]), 0.5f, 0.01f);   // sustain
    EXPECT_NEAR(std::fabs(s[900]), 0.25f, 0.02f);  // half-way through the release

    // 0.4 s of envelope in a 0.2 s sound: all phases shrink by half and it still ends silent.
    r.duration = 0.2f;
    auto shortClip = AudioSynth(1000).Make("short", r);
    ASSERT_TRUE(shortClip);
    // The phases scale by 0.2 / 0.4 = 0.5, so the attack takes 50 ms instead of 100 and sample 50
    // is now the peak.
    EXPECT_NEAR(std::fabs(shortClip->Samples()[50]), 1.0f, 0.03f);
    EXPECT_LT(std::fabs(shortClip->Samples().back()), 0.02f);
}

// The length a clip announces before rendering is the length it renders, for durations and
// rates that do not divide evenly.
TEST(AudioSynth, AnnouncedLengthMatchesTheRenderedSamples) {
    struct Case {
        float duration;
        int rate;
    };
    // 0.0001 s at 44100 is 4.41 samples and 0.123457 s is about 5444.45, so announcing and
    // rendering have to round the same way.
    const Case cases[] = {{0.0001f, 44100}, {0.123457f, 44100}, {1.0f / 3.0f, 22050},
                          {0.7f, 8000}, {2.5f, 48000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s at " << c.rate);
        SynthRecipe r;
        r.duration = c.duration;
        auto clip = AudioSynth(c.rate).Make("x", r);
        ASSERT_TRUE(clip);
        const int announced = clip->SampleCount();
        engine::LogCapture log;
        EXPECT_EQ(clip->Samples().size(), static_cast<std::size_t>(announced));
        // The size alone can't show a mismatch, since a clip fits its samples to the announced
        // length. The absence of a warning shows that nothing had to be fitted.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    }
}

// A deferred clip whose render disagrees with its announced length keeps the length (voices
// were already timed by it), and non-finite samples still never enter it.
TEST(AudioClip, DeferredRenderIsFittedToItsLengthAndCleaned) {
    engine::LogCapture log;
    int renders = 0;
    // Four samples are announced at 100 a second, but the renderer returns two, one of them NaN.
    // The NaN becomes 0 and the missing tail is filled with zeros.
    engine::AudioClip shorter("short", 4, 100, [&] {
        ++renders;
        return std::vector<float>{0.5f, std::nanf("")};
    });
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(shorter.Samples(), (std::vector<float>{0.5f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(shorter.Samples().size(), 4u);
    // Samples has been called twice by now, so a count of 1 shows that the first result is kept.
    EXPECT_EQ(renders, 1) << "rendered once";
    EXPECT_TRUE(log.Contains("rendered 2 samples instead of 4"));
    EXPECT_TRUE(log.Contains("non-finite"));

    engine::AudioClip longer("long", 2, 100, [] { return std::vector<float>{0.1f, 0.2f, 0.3f}; });
    EXPECT_EQ(longer.Samples(), (std::vector<float>{0.1f, 0.2f}));
}

TEST(AudioSynth, InvalidRecipesAreRefusedNamingSoundAndField) {
    // A lambda without captures converts to a plain function pointer, so each row can carry its
    // own way to break a recipe.
    struct Case {
        const char* field;
        void (*spoil)(SynthRecipe&);
    };
    const Case cases[] = {
        {"duration", [](SynthRecipe& r) { r.duration = 0.0f; }},
        {"duration", [](SynthRecipe& r) { r.duration = 31.0f; }},
        {"startFrequency", [](SynthRecipe& r) { r.startFrequency = -1.0f; }},
        {"endFrequency", [](SynthRecipe& r) { r.endFrequency = 30000.0f; }},
        {"volume", [](SynthRecipe& r) { r.volume = std::nanf(""); }},
        {"noiseMix", [](SynthRecipe& r) { r.noiseMix = 1.5f; }},
        {"attack", [](SynthRecipe& r) { r.attack = -0.1f; }},
        {"sustainLevel", [](SynthRecipe& r) { r.sustainLevel = 2.0f; }},
        {"waveform", [](SynthRecipe& r) { r.waveform = static_cast<Waveform>(9); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Starting each row from a fresh recipe leaves one spoiled field at a time, so the single
        // error has to name that field.
        SynthRecipe r;
        c.spoil(r);
        engine::LogCapture log;
        EXPECT_EQ(AudioSynth().Make("Explosion", r), nullptr);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("'Explosion'"));
        EXPECT_TRUE(log.Contains(c.field));
    }
}

TEST(Waveform, NamesRoundTrip) {
    for (Waveform w :
         {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw, Waveform::Noise})
        EXPECT_EQ(engine::WaveformFromName(engine::WaveformName(w)), w);
    // Names are matched without regard to case, and an unknown one gives nullopt, not a default
    // waveform.
    EXPECT_EQ(engine::WaveformFromName("SQUARE"), Waveform::Square);
    EXPECT_EQ(engine::WaveformFromName("pulse"), std::nullopt);
}

TEST(SynthRecipe, LoadsFromJsonThroughItsFieldDescription) {
    SynthRecipe r;
    std::string error;
    ASSERT_TRUE(engine::JsonFieldReader::LoadText(
        R"({"waveform": "Noise", "startFrequency": 120, "endFrequency": 40, "duration": 0.6,
            "release": 0.3, "seed": 7})",
        "audio.json", [&](engine::FieldVisitor& v) { r.VisitFields(v); }, error))
        << error;
    EXPECT_EQ(r.waveform, Waveform::Noise);
    EXPECT_EQ(r.startFrequency, 120.0f);
    EXPECT_EQ(r.endFrequency, 40.0f);
    EXPECT_EQ(r.duration, 0.6f);
    EXPECT_EQ(r.release, 0.3f);
    EXPECT_EQ(r.seed, 7);
    EXPECT_EQ(r.volume, SynthRecipe{}.volume);  // absent keys keep their defaults

    // An unknown waveform name makes the whole load fail, and the error has to name the field.
    EXPECT_FALSE(engine::JsonFieldReader::LoadText(
        R"({"waveform": "Pulse"})", "audio.json",
        [&](engine::FieldVisitor& v) { r.VisitFields(v); }, error));
    EXPECT_NE(error.find("waveform"), std::string::npos) << error;
}
