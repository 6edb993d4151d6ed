/*
 * Follows the audio configuration from JSON text to the values read back from it. LoadFromFile and
 * LoadFromText fill an AudioConfigs, or refuse the text, log the reason under the file's name and
 * leave the object as it was. ApplyRemoteConfig then lays remote values over a filled
 * configuration, and GetPitchValueRandomized draws from its pitch range. Each test builds its own
 * configuration, so the tests can run in any order.
 */
#include "game/presentation/AudioConfigs.h"

#include "engine/audio/AudioSynth.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/RemoteConfigStore.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using game::AudioClipData;
using game::AudioConfigs;
using game::SoundID;

namespace {

const std::string kShippedPath = std::string(BLASTLANE_SOURCE_DIR) + "/assets/configs/audio.json";

TEST(AudioConfigsAsset, ShippedAssetHasOneRenderableEntryPerSound) {
    engine::LogCapture log;
    AudioConfigs configs;
    ASSERT_TRUE(AudioConfigs::LoadFromFile(kShippedPath, configs));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);

    // A multiset keeps duplicates, so a sound listed twice counts 2 and fails where a plain set
    // would hide it. The loop casts 0 to kPlayableSoundCount - 1 to ids, so playable sounds must
    // be numbered from 0 without gaps.
    std::multiset<SoundID> seen;
    for (const AudioClipData& d : configs.AudioClipDatas) seen.insert(d.SoundID);
    for (int i = 0; i < game::kPlayableSoundCount; ++i) {
        const auto id = static_cast<SoundID>(i);
        EXPECT_EQ(seen.count(id), 1u) << game::SoundIDName(id);
    }
    EXPECT_EQ(seen.count(SoundID::None), 0u);

    const engine::AudioSynth synth;
    // The reference is non-const because BuildClip stores the clip in the entry. An empty
    // CheckRecipe result means the recipe is accepted. The build is asserted since the next line
    // dereferences the clip, and a peak above 0 rules out silence.
    for (AudioClipData& d : configs.AudioClipDatas) {
        EXPECT_EQ(synth.CheckRecipe(d.AudioClipRecipe), "") << game::SoundIDName(d.SoundID);
        ASSERT_TRUE(d.BuildClip(synth));
        EXPECT_GT(d.AudioClip->Peak(), 0.0f) << game::SoundIDName(d.SoundID);
    }
    EXPECT_LE(configs.RandomPitchRange.x, configs.RandomPitchRange.y);
}

// The values differ from defaults such as Enabled true and Volume 1.0, so a field the loader
// skipped would show.
TEST(AudioConfigsAsset, ReadsEveryFieldOfAnEntry) {
    AudioConfigs configs;
    ASSERT_TRUE(AudioConfigs::LoadFromText(R"({
        "AudioClipDatas": [{"Enabled": false, "SoundID": "Explosion", "hapticPreset": "HeavyImpact",
                            "Volume": 0.4, "EnableRandomPitch": true,
                            "AudioClip": {"waveform": "Noise", "duration": 0.3}}],
        "GlobalVolume": 0.8, "RandomPitchRange": [0.7, 1.3], "MinSoundInterval": 0.2})",
                                           "audio.json", configs));
    ASSERT_EQ(configs.AudioClipDatas.size(), 1u);
    const AudioClipData& d = configs.AudioClipDatas[0];
    EXPECT_FALSE(d.Enabled);
    EXPECT_EQ(d.SoundID, SoundID::Explosion);
    EXPECT_EQ(d.hapticPreset, engine::HapticPreset::HeavyImpact);
    EXPECT_FLOAT_EQ(d.Volume, 0.4f);
    EXPECT_TRUE(d.EnableRandomPitch);
    EXPECT_EQ(d.AudioClipRecipe.waveform, engine::Waveform::Noise);
    EXPECT_FLOAT_EQ(d.AudioClipRecipe.duration, 0.3f);
    EXPECT_FLOAT_EQ(configs.GlobalVolume, 0.8f);
    EXPECT_FLOAT_EQ(configs.RandomPitchRange.y, 1.3f);
    EXPECT_FLOAT_EQ(configs.MinSoundInterval, 0.2f);
}

TEST(AudioConfigsAsset, BadFileNamesThePathAndKeepsTheCurrentValues) {
    engine::LogCapture log;
    AudioConfigs configs;
    configs.MinSoundInterval = 0.3f;
    // MinSoundInterval is valid and stands before the bad Volume, yet its 0.1 must not arrive:
    // loading is all or nothing, and 0.3 stays.
    EXPECT_FALSE(AudioConfigs::LoadFromText(
        R"({"MinSoundInterval": 0.1, "AudioClipDatas": [{"SoundID": "Shoot", "Volume": "loud"}]})",
        "audio.json", configs));
    EXPECT_TRUE(log.Contains("audio.json"));
    EXPECT_TRUE(log.Contains("AudioClipDatas[0].Volume"));
    EXPECT_FLOAT_EQ(configs.MinSoundInterval, 0.3f);
    EXPECT_TRUE(configs.AudioClipDatas.empty());

    EXPECT_FALSE(AudioConfigs::LoadFromText(R"({"AudioClipDatas": [{"SoundID": "Laser"}]})",
                                            "audio.json", configs));
    EXPECT_TRUE(log.Contains("AudioClipDatas[0].SoundID"));
}

TEST(AudioConfigsAsset, OutOfRangeValuesAreRefusedAndAReversedPitchRangeIsSwapped) {
    // One refused input and the text the log must contain: file name, path of the value, accepted
    // range and the value found.
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"AudioClipDatas": [{"SoundID": "Coin", "Volume": 1.5}]})",
         "audio.json: $.AudioClipDatas[0].Volume: expected a number 0..1 (got 1.5)"},
        {R"({"GlobalVolume": -0.1})",
         "audio.json: $.GlobalVolume: expected a number 0..1 (got -0.1)"},
        {R"({"MinSoundInterval": -1})",
         "audio.json: $.MinSoundInterval: expected a number >= 0 (got -1)"},
        {R"({"AudioClipDatas": [{"SoundID": "Coin", "AudioClip": {"duration": 0}}]})",
         "audio.json: $.AudioClipDatas[0].AudioClip.duration: expected a number > 0 and <= 30 (got "
         "0)"},
        {R"({"Music": {"bpm": 1000}})",
         "audio.json: $.Music.bpm: expected a number 20..300 (got 1000)"},
    };
    for (const Case& c : cases) {
        // A new log for each case, so a message from an earlier one cannot satisfy the check.
        engine::LogCapture log;
        AudioConfigs configs;
        configs.MinSoundInterval = 0.3f;
        EXPECT_FALSE(AudioConfigs::LoadFromText(c.json, "audio.json", configs)) << c.json;
        EXPECT_TRUE(log.Contains(c.message)) << c.json;
        EXPECT_FLOAT_EQ(configs.MinSoundInterval, 0.3f);
    }

    engine::LogCapture log;
    AudioConfigs configs;
    // Unlike the cases above, a reversed range is repaired: [1.2, 0.8] loads as x = 0.8 and y =
    // 1.2, with one warning.
    ASSERT_TRUE(
        AudioConfigs::LoadFromText(R"({"RandomPitchRange": [1.2, 0.8]})", "audio.json", configs));
    EXPECT_FLOAT_EQ(configs.RandomPitchRange.x, 0.8f);
    EXPECT_FLOAT_EQ(configs.RandomPitchRange.y, 1.2f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST(AudioConfigsRemote, EntriesTakeTheirPrefixedKeysAndTheConfigurationItsOwn) {
    AudioConfigs configs;
    AudioClipData shoot, coin;
    shoot.SoundID = SoundID::Shoot;
    coin.SoundID = SoundID::Coin;
    configs.AudioClipDatas = {shoot, coin};

    engine::RemoteConfigStore store;
    // An entry's key is its sound name followed by the field name, so ShootVolume reaches the
    // Shoot entry and Coin keeps 1.0.
    store.SetDouble("ShootVolume", 0.3);
    store.SetBool("CoinEnabled", false);
    store.SetBool("Enabled", false);           // not a key of any field: Enabled is prefixed
    store.SetDouble("RandomPitchRange", 2.0);  // vectors never take remote values
    store.SetDouble("MinSoundInterval", 0.25);
    configs.ApplyRemoteConfig(store);

    EXPECT_FLOAT_EQ(configs.AudioClipDatas[0].Volume, 0.3f);
    EXPECT_TRUE(configs.AudioClipDatas[0].Enabled);
    EXPECT_FALSE(configs.AudioClipDatas[1].Enabled);
    EXPECT_FLOAT_EQ(configs.AudioClipDatas[1].Volume, 1.0f);
    EXPECT_EQ(configs.AudioClipDatas[1].SoundID, SoundID::Coin);
    EXPECT_FLOAT_EQ(configs.MinSoundInterval, 0.25f);
    // 0.9 is the default low end, untouched by the remote 2.0.
    EXPECT_FLOAT_EQ(configs.RandomPitchRange.x, 0.9f);
}

TEST(AudioConfigsPitch, RandomPitchStaysInsideTheRangeIncludingADegenerateOne) {
    AudioConfigs configs;
    configs.RandomPitchRange = {0.5f, 2.0f};
    engine::Random random(7);
    // Both start beyond the far end of the range, so the first draw replaces them. The fixed seed
    // repeats the same 2000 draws on each run.
    float low = 10.0f, high = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const float p = configs.GetPitchValueRandomized(random);
        ASSERT_GE(p, 0.5f);
        ASSERT_LE(p, 2.0f);
        low = std::min(low, p);
        high = std::max(high, p);
    }
    EXPECT_LT(low, 0.6f);  // spread over the range, not stuck at one end
    EXPECT_GT(high, 1.9f);

    configs.RandomPitchRange = {1.1f, 1.1f};
    EXPECT_FLOAT_EQ(configs.GetPitchValueRandomized(random), 1.1f);
}

}  // namespace
