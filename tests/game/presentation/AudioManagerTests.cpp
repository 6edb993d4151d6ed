/*
 * Drives AudioManager through its static PlaySound and StopSound and checks what comes out: pooled
 * sources, mixer output, log lines and vibrations. A request fires its entry's haptic, and takes a
 * source from the pool if the sound setting, the entry's Enabled flag and the repeat guard allow
 * it. The source goes back when stopped or, if it does not loop, after twice the clip length.
 * Manager() must run before the first PlaySound, since it hands over the test configuration and
 * initialises the instance.
 */
#include "game/presentation/AudioManager.h"

#include "PresentationTestWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "game/presentation/AudioConfigs.h"
#include "game/presentation/FeelingsManager.h"
#include "game/presentation/HapticManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using engine::HapticPreset;
using game::AudioClipData;
using game::AudioConfigs;
using game::AudioManager;
using game::AudioSourceManager;
using game::SoundID;

namespace {

// Half-second clips: long enough that a source is still busy for every gap the tests use.
AudioClipData Entry(SoundID id, HapticPreset haptic = HapticPreset::None) {
    AudioClipData data;
    data.SoundID = id;
    data.AudioClipRecipe.duration = 0.5f;
    data.AudioClipRecipe.release = 0.1f;
    data.hapticPreset = haptic;
    data.Volume = 0.7f;
    return data;
}

// Explosion has no entry here, which the missing-entry test relies on, and HitObstacle is the one
// entry with a haptic.
class AudioManagerTest : public presentation_test::PresentationTestWorld {
protected:
    AudioManagerTest() {
        configs = std::make_shared<AudioConfigs>();
        configs->AudioClipDatas = {Entry(SoundID::Shoot), Entry(SoundID::Coin),
                                   Entry(SoundID::HitObstacle, HapticPreset::MediumImpact)};
        configs->RandomPitchRange = {0.8f, 1.2f};
        configs->MinSoundInterval = 0.1f;
        world.Step();  // game time starts moving
    }

    // Initialises the manager on the first call and returns the same one afterwards. A test that
    // must change what initialisation sees has to edit configs before calling this.
    AudioManager& Manager() {
        AudioManager* m = AudioManager::Instance();
        if (!m->IsInitialized()) {
            m->audioConfigs = configs;
            m->Initialize();
        }
        return *m;
    }
    // Returns a reference into the shared configuration, so a change made through it reaches the
    // manager. The first match wins when a sound has two entries; a sound without one throws and
    // fails the test.
    AudioClipData& Data(SoundID id) {
        for (auto& d : configs->AudioClipDatas)
            if (d.SoundID == id) return d;
        throw std::logic_error("no entry");
    }
    /// Sources handed out and not yet given back.
    int BusySources() { return Manager().SourceCount() - Manager().IdleSourceCount(); }
    // Finds busy sources by walking the scene instead of by the pool's arithmetic. Inactive
    // objects are searched too; a returned source is left out because its sound id is None again.
    std::vector<AudioSourceManager*> BusySourceList() {
        std::vector<AudioSourceManager*> out;
        for (auto* s : Manager().gameObject()->GetComponentsInChildren<AudioSourceManager>(true))
            if (s->currentSoundID() != SoundID::None) out.push_back(s);
        return out;
    }

    std::shared_ptr<AudioConfigs> configs;
};

// The second request, made after a first Shoot. A gap of 0 runs no frame between them.
// expectedPlays is compared with the busy sources, which works because a source is held for about
// 1 s, longer than the largest gap.
struct GuardCase {
    const char* name;
    SoundID second;
    bool secondDominates;
    double gapSeconds;
    int expectedPlays;
};

class AudioRepeatGuard : public AudioManagerTest,
                         public ::testing::WithParamInterface<GuardCase> {};

TEST_P(AudioRepeatGuard, DropsOnlyNonDominatingRepeatsOfOneSoundInsideTheInterval) {
    const GuardCase& c = GetParam();
    Manager();
    AudioManager::PlaySound(SoundID::Shoot, false);
    if (c.gapSeconds > 0) world.StepSeconds(c.gapSeconds);
    AudioManager::PlaySound(c.second, c.secondDominates);
    EXPECT_EQ(BusySources(), c.expectedPlays);
}

// With the interval at 0.1 s, a gap of 0.05 falls inside and 0.15 outside. A different sound
// passes in the same frame because the last play time is kept per entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioRepeatGuard,
    ::testing::Values(GuardCase{"SameSoundSameFrame", SoundID::Shoot, false, 0.0, 1},
                      GuardCase{"SameSoundInsideInterval", SoundID::Shoot, false, 0.05, 1},
                      GuardCase{"SameSoundAfterInterval", SoundID::Shoot, false, 0.15, 2},
                      GuardCase{"DominatingRepeatSameFrame", SoundID::Shoot, true, 0.0, 2},
                      GuardCase{"OtherSoundSameFrame", SoundID::Coin, false, 0.0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioManagerTest, PlayedSoundReachesTheMixerWithTheEntrysClipAndVolume) {
    Manager();
    AudioManager::PlaySound(SoundID::Coin, false);
    AudioSourceManager* source = Manager().currentAudioSourceManager();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->currentSoundID(), SoundID::Coin);
    EXPECT_EQ(source->audioSource().Clip(), Data(SoundID::Coin).AudioClip);
    EXPECT_FLOAT_EQ(source->audioSource().Volume(), 0.7f);
    EXPECT_FLOAT_EQ(source->audioSource().Pitch(), 1.0f);
    EXPECT_EQ(source->audioSource().Mixer(), &audio->Mixer());
    // The mixer is read after a frame has run. LastPlayTime holds the time of the request, one
    // 0.01 s step earlier, hence the subtraction below.
    world.Step();
    EXPECT_EQ(audio->Mixer().PlayingSourceCount(), 1);
    EXPECT_GT(LastPeak(), 0.0f);
    EXPECT_FLOAT_EQ(Data(SoundID::Coin).LastPlayTime, static_cast<float>(world.time().time - 0.01));
}

TEST_F(AudioManagerTest, SoundSettingIsReadFromTheStoreOnEveryRequest) {
    Manager();
    // Written straight to the store, past the manager, so a value cached at start-up would let the
    // sound play. The requests are dominating, so the repeat guard cannot be the cause of silence.
    ASSERT_TRUE(store->SetInt("IsSoundEnabled", 0));
    AudioManager::PlaySound(SoundID::Shoot, true);
    EXPECT_EQ(BusySources(), 0);
    EXPECT_FALSE(Manager().IsSoundEnabled());

    ASSERT_TRUE(store->SetInt("IsSoundEnabled", 2));  // only 1 means on
    AudioManager::PlaySound(SoundID::Shoot, true);
    EXPECT_EQ(BusySources(), 0);

    Manager().SetIsSoundEnabled(true);
    EXPECT_EQ(store->GetInt("IsSoundEnabled", -1), 1);
    AudioManager::PlaySound(SoundID::Shoot, true);
    EXPECT_EQ(BusySources(), 1);

    Manager().SetIsSoundEnabled(false);
    EXPECT_EQ(store->GetInt("IsSoundEnabled", -1), 0);
}

TEST_F(AudioManagerTest, SoundIsOnWhenNothingIsStored) {
    EXPECT_FALSE(store->HasKey("IsSoundEnabled"));
    EXPECT_TRUE(Manager().IsSoundEnabled());
}

// Four requests give four vibrations but one busy source: the first plays, the second is dropped
// by the guard, the third is disabled and the fourth finds sound off. With vibration off, the
// fifth leaves the count at 4.
TEST_F(AudioManagerTest, EntryHapticFiresEvenWhenTheSoundIsOffDisabledOrDropped) {
    Manager();
    AudioManager::PlaySound(SoundID::HitObstacle, false);
    AudioManager::PlaySound(SoundID::HitObstacle, false);  // dropped by the repeat guard
    Data(SoundID::HitObstacle).Enabled = false;
    world.StepSeconds(0.2);
    AudioManager::PlaySound(SoundID::HitObstacle, false);
    ASSERT_TRUE(store->SetInt("IsSoundEnabled", 0));
    AudioManager::PlaySound(SoundID::HitObstacle, false);
    EXPECT_EQ(BusySources(), 1);
    EXPECT_EQ(Vibrations(), std::vector<HapticPreset>(4, HapticPreset::MediumImpact));

    ASSERT_TRUE(store->SetInt("IsVibrationEnabled", 0));
    AudioManager::PlaySound(SoundID::HitObstacle, false);
    EXPECT_EQ(Vibrations().size(), 4u);
}

TEST_F(AudioManagerTest, RandomPitchComesFromTheConfiguredRangeAndTheGivenGenerator) {
    Data(SoundID::Shoot).EnableRandomPitch = true;
    // Two generators with one seed advance in step: each play must take exactly one draw from the
    // supplied one, or the pitches would drift from expected.
    engine::Random random(42), expected(42);
    Manager().SetRandom(&random);
    for (int i = 0; i < 20; ++i) {
        AudioManager::PlaySound(SoundID::Shoot, true, 1.0f);
        const float pitch = Manager().currentAudioSourceManager()->audioSource().Pitch();
        EXPECT_GE(pitch, 0.8f);
        EXPECT_LE(pitch, 1.2f);
        EXPECT_FLOAT_EQ(pitch, expected.Range(0.8f, 1.2f));
    }
    // Without the flag the requested pitch is kept.
    AudioManager::PlaySound(SoundID::Coin, true, 1.5f);
    EXPECT_FLOAT_EQ(Manager().currentAudioSourceManager()->audioSource().Pitch(), 1.5f);
}

// Clips last 0.5 s, so release is due at about 1.0 s: still busy at 0.9 s, idle at 1.1 s.
TEST_F(AudioManagerTest, NonLoopingSourceReturnsToThePoolAfterTwiceTheClipLength) {
    Manager();
    AudioManager::PlaySound(SoundID::Shoot, false);
    AudioSourceManager* first = Manager().currentAudioSourceManager();
    world.StepSeconds(0.9);
    EXPECT_EQ(BusySources(), 1);
    world.StepSeconds(0.2);
    EXPECT_EQ(BusySources(), 0);
    EXPECT_EQ(first->currentSoundID(), SoundID::None);
    EXPECT_FALSE(first->audioSource().IsPlaying());
    EXPECT_FALSE(first->gameObject()->activeSelf());

    AudioManager::PlaySound(SoundID::Shoot, false);
    EXPECT_EQ(Manager().currentAudioSourceManager(), first);  // reused, not a new one
    EXPECT_EQ(Manager().SourceCount(), 1);
}

TEST_F(AudioManagerTest, ReleaseFollowsRealTimeWhileTheGameIsPaused) {
    Manager();
    AudioManager::PlaySound(SoundID::Shoot, false);
    world.time().timeScale = 0.0f;
    // 110 frames of 0.01 s make 1.1 s of real time, past the release at 1.0 s, while game time
    // stands still.
    world.StepFrames(110);
    EXPECT_EQ(BusySources(), 0);
}

TEST_F(AudioManagerTest, LoopingSoundPlaysUntilStopped) {
    Manager();
    AudioManager::PlaySound(SoundID::Coin, false, 1.0f, true);
    // The one-shot beside the loop shows that releases do happen: after 3 s it is gone and the
    // loop remains.
    AudioManager::PlaySound(SoundID::Shoot, false);
    world.StepSeconds(3.0);
    ASSERT_EQ(BusySourceList().size(), 1u);
    EXPECT_TRUE(BusySourceList()[0]->audioSource().IsPlaying());

    AudioManager::StopSound(SoundID::Shoot);  // not playing: nothing happens
    EXPECT_EQ(BusySources(), 1);
    AudioManager::StopSound(SoundID::Coin);
    EXPECT_EQ(BusySources(), 0);
    world.Step();
    EXPECT_EQ(audio->Mixer().PlayingSourceCount(), 0);
}

TEST_F(AudioManagerTest, StopSoundReleasesOnlyTheFirstSourceOfThatSound) {
    Manager();
    // Dominating, so the guard lets the second request through in the same frame, and looping, so
    // neither ends by itself.
    AudioManager::PlaySound(SoundID::Coin, true, 1.0f, true);
    AudioManager::PlaySound(SoundID::Coin, true, 1.0f, true);
    AudioManager::StopSound(SoundID::Coin);
    EXPECT_EQ(BusySources(), 1);
}

TEST_F(AudioManagerTest, BusyPoolGrowsAndKeepsAtMostMaxCapacityIdleSources) {
    Manager();
    // 25 dominating requests in one frame need 25 sources at once. When they all come back, 20
    // stay idle and the other 5 are destroyed.
    for (int i = 0; i < 25; ++i) AudioManager::PlaySound(SoundID::Shoot, true);
    EXPECT_EQ(Manager().SourceCount(), 25);
    EXPECT_EQ(BusySourceList().size(), 25u);
    world.StepSeconds(1.2);
    EXPECT_EQ(BusySources(), 0);
    EXPECT_EQ(Manager().IdleSourceCount(), 20);
    world.Step();  // destroys take effect at the end of the frame
    EXPECT_EQ(Manager().gameObject()->GetComponentsInChildren<AudioSourceManager>(true).size(),
              20u);
}

TEST_F(AudioManagerTest, MissingEntryIsReportedOnceAndSkipped) {
    Manager();
    AudioManager::PlaySound(SoundID::Explosion, true);
    AudioManager::PlaySound(SoundID::Explosion, true);
    EXPECT_EQ(BusySources(), 0);
    // Counted line by line because Contains could not tell one report from two.
    int lines = 0;
    for (const auto& l : log.Lines())
        lines += l.message.find("no clip entry for Explosion") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(AudioManagerTest, SecondEntryForOneSoundIsRefusedAndTheFirstIsUsed) {
    AudioClipData copy = Entry(SoundID::Shoot);
    copy.Volume = 0.2f;
    // Added before Manager() because the duplicate is reported during initialisation. The volumes
    // tell the entries apart: 0.7 is the first, 0.2 the refused copy.
    configs->AudioClipDatas.push_back(copy);
    Manager();
    EXPECT_TRUE(log.Contains("a second clip entry for Shoot"));
    AudioManager::PlaySound(SoundID::Shoot, false);
    EXPECT_FLOAT_EQ(Manager().currentAudioSourceManager()->audioSource().Volume(), 0.7f);
}

TEST_F(AudioManagerTest, RemoteConfigsApplyOnceWithTheSoundNameAsPrefix) {
    remote->SetDouble("ShootVolume", 0.25);
    remote->SetBool("CoinEnabled", false);
    remote->SetDouble("Volume", 0.0);            // the bare name is not the key of a prefixed field
    remote->SetBool("EnableRandomPitch", true);  // an unprefixed field: shared by every entry
    remote->SetDouble("MinSoundInterval", 0.5);
    remote->SetDouble("GlobalVolume", 0.4);
    Manager().ApplyRemoteConfigs();
    EXPECT_TRUE(Manager().IsRemoteConfigApplied());

    EXPECT_FLOAT_EQ(Data(SoundID::Shoot).Volume, 0.25f);
    EXPECT_FLOAT_EQ(Data(SoundID::Coin).Volume, 0.7f);
    EXPECT_FALSE(Data(SoundID::Coin).Enabled);
    EXPECT_TRUE(Data(SoundID::Shoot).Enabled);
    for (const auto& d : configs->AudioClipDatas)
        EXPECT_TRUE(d.EnableRandomPitch) << game::SoundIDName(d.SoundID);
    EXPECT_FLOAT_EQ(configs->MinSoundInterval, 0.5f);
    EXPECT_FLOAT_EQ(configs->GlobalVolume, 0.4f);

    AudioManager::PlaySound(SoundID::Coin, true);
    EXPECT_EQ(BusySources(), 0);  // remotely disabled

    // The values were already applied, so this second call changes nothing and 0.9 does not
    // arrive.
    remote->SetDouble("ShootVolume", 0.9);
    Manager().ApplyRemoteConfigs();
    EXPECT_FLOAT_EQ(Data(SoundID::Shoot).Volume, 0.25f);  // once per run
}

TEST_F(AudioManagerTest, FeelingsReactionPlaysSoundAndHapticWithTheSameDominance) {
    Manager();
    // This play and the Selection haptic arm both guards. With no frame in between, a
    // non-dominating Reaction is dropped by both and a dominating one passes both. Coin's own
    // entry has no haptic, so it adds no vibration to the counts.
    AudioManager::PlaySound(SoundID::Coin, false);
    game::HapticManager::Instance()->minHapticInterval = 1.0f;
    game::HapticManager::DoHaptic(HapticPreset::Selection, true);

    game::FeelingsManager::Instance()->Reaction(SoundID::Coin, HapticPreset::LightImpact, false);
    EXPECT_EQ(BusySources(), 1);
    EXPECT_EQ(Vibrations().size(), 1u);

    game::FeelingsManager::Instance()->Reaction(SoundID::Coin, HapticPreset::LightImpact, true);
    EXPECT_EQ(BusySources(), 2);
    EXPECT_EQ(Vibrations().back(), HapticPreset::LightImpact);
}

TEST_F(AudioManagerTest, DestroyingTheManagerLeavesBusySourcesHarmless) {
    Manager();
    AudioManager::PlaySound(SoundID::Coin, false);
    engine::Ref<AudioSourceManager> source = Manager().currentAudioSourceManager();
    engine::Destroy(Manager().gameObject());
    // Runs past the 1.0 s at which the source would have been released, so a release still
    // reaching for the destroyed source would happen within this test.
    world.StepSeconds(1.5);
    EXPECT_FALSE(source);
    EXPECT_EQ(AudioManager::InstanceIfExists(), nullptr);
}

}  // namespace
