#include "engine/audio/MusicSynth.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using engine::MusicRecipe;
using engine::MusicSynth;

namespace {

float PeakIn(const std::vector<float>& s, std::size_t begin, std::size_t end) {
    float peak = 0.0f;
    for (std::size_t i = begin; i < std::min(end, s.size()); ++i) peak = std::max(peak, std::abs(s[i]));
    return peak;
}

}  // namespace

// The loop is as long as its longest pattern, shorter patterns repeat inside it, and rests
// stay silent.
TEST(MusicSynth, LoopLengthFollowsTheLongestPatternAndRestsAreSilent) {
    MusicRecipe r;
    r.bpm = 120.0f;  // 2 steps per beat: 0.25 s a step
    r.bassNotes = {45, 0, 0, 0, 0, 0, 0, 0};
    r.kickPattern = {1, 0};
    r.drumVolume = 0.0f;
    r.volume = 1.0f;
    const MusicSynth synth(4000);
    EXPECT_FLOAT_EQ(MusicSynth::LoopSeconds(r), 2.0f);
    auto clip = synth.Make("Music", r);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->SampleCount(), 8000);
    EXPECT_FALSE(clip->IsRendered()) << "the loop's length is known before any note is made";
    EXPECT_EQ(clip->Samples().size(), 8000u);
    EXPECT_GT(PeakIn(clip->Samples(), 0, 1000), 0.2f);      // the bass note on step 0
    EXPECT_EQ(PeakIn(clip->Samples(), 1200, 8000), 0.0f);   // rests (and muted drums)

    r.drumVolume = 1.0f;  // the two-step kick pattern now hits on steps 0, 2, 4 and 6
    clip = synth.Make("Music", r);
    EXPECT_GT(PeakIn(clip->Samples(), 6000, 6400), 0.2f);  // step 6
    EXPECT_EQ(PeakIn(clip->Samples(), 7000, 8000), 0.0f);  // step 7 rests
}

// A note that rings past the loop's end continues at its start, so the loop has no seam, and
// the same recipe always gives the same samples.
TEST(MusicSynth, NotesRingingPastTheEndWrapAroundAndRenderingIsDeterministic) {
    MusicRecipe r;
    r.bpm = 120.0f;
    r.leadNotes = {0, 0, 0, 72};  // the lead rings 1.6 steps: into the next loop
    r.volume = 1.0f;
    const MusicSynth synth(4000);
    auto a = synth.Make("Music", r);
    auto b = synth.Make("Music", r);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Samples(), b->Samples());
    EXPECT_GT(PeakIn(a->Samples(), 0, 400), 0.01f);  // the tail of step 3 at the start
}

TEST(MusicSynth, BadRecipesAreRefusedWithTheReason) {
    engine::LogCapture log;
    const MusicSynth synth;
    struct Case {
        const char* what;
        void (*change)(MusicRecipe&);
    };
    const Case cases[] = {
        {"no pattern", [](MusicRecipe& r) { r.bassNotes.clear(); }},
        {"bpm", [](MusicRecipe& r) { r.bpm = 0.0f; }},
        {"stepsPerBeat", [](MusicRecipe& r) { r.stepsPerBeat = 0; }},
        {"MIDI note", [](MusicRecipe& r) { r.bassNotes = {-3}; }},
        {"drum entry", [](MusicRecipe& r) { r.hatPattern = {2}; }},
        {"volume", [](MusicRecipe& r) { r.leadVolume = 1.5f; }},
        {"loop lasts", [](MusicRecipe& r) { r.bassNotes.assign(1000, 40); }},
    };
    for (const Case& c : cases) {
        MusicRecipe r;
        r.bassNotes = {45};
        c.change(r);
        SCOPED_TRACE(c.what);
        EXPECT_NE(synth.CheckRecipe(r).find(c.what), std::string::npos) << synth.CheckRecipe(r);
        EXPECT_EQ(synth.Make("Music", r), nullptr);
    }
    EXPECT_TRUE(log.Contains("music 'Music' not made"));
}
