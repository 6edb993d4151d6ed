// The background music: its own stored setting, heard under the effects, and silent whenever
// sound or music is off.
#include "PresentationTestWorld.h"
#include "game/presentation/AudioConfigs.h"
#include "game/presentation/AudioManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using game::AudioManager;
using game::SoundID;

namespace {

class MusicTest : public presentation_test::PresentationTestWorld {
protected:
    AudioManager& Manager() {
        AudioManager* m = AudioManager::Instance();
        if (!m->IsInitialized()) {
            auto configs = std::make_shared<game::AudioConfigs>();
            EXPECT_TRUE(game::AudioConfigs::LoadFromFile(
                std::string(BLASTLANE_SOURCE_DIR) + "/assets/" + game::AudioConfigs::kAssetPath,
                *configs));
            m->audioConfigs = configs;
            m->Initialize();
        }
        return *m;
    }
};

TEST_F(MusicTest, TheSettingIsStoredUnderItsOwnKeyAndDefaultsToOn) {
    AudioManager& audio = Manager();
    EXPECT_TRUE(audio.IsMusicEnabled());  // a new player hears music
    audio.SetIsMusicEnabled(false);
    EXPECT_EQ(store->GetInt(AudioManager::kIsMusicEnabledKey, -1), 0);
    EXPECT_TRUE(audio.IsSoundEnabled());  // the sound setting is a different key
    EXPECT_EQ(store->GetInt(AudioManager::kIsSoundEnabledKey, -1), -1);
    audio.SetIsMusicEnabled(true);
    EXPECT_EQ(store->GetInt(AudioManager::kIsMusicEnabledKey, -1), 1);
    store->SetInt(AudioManager::kIsMusicEnabledKey, 7);  // anything but 1 is off
    EXPECT_FALSE(audio.IsMusicEnabled());
}

// The shipped loop starts with the audio manager, keeps going under a loud effect, lies below
// the effect's level, and goes quiet with either setting off.
TEST_F(MusicTest, MusicPlaysUnderTheEffectsAndStopsWhenSoundOrMusicIsOff) {
    AudioManager& audio = Manager();
    ASSERT_TRUE(audio.MusicClip());
    EXPECT_GT(audio.MusicClip()->Length(), 4.0f);
    world.Step();
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_GT(LastPeak(), 0.01f);

    AudioManager::PlaySound(SoundID::Explosion);
    world.Step();
    EXPECT_TRUE(audio.IsMusicPlaying());
    const game::AudioClipData* blast = audio.GetClipData(SoundID::Explosion);
    ASSERT_TRUE(blast && blast->AudioClip);
    EXPECT_LT(audio.MusicClip()->Peak(), blast->AudioClip->Peak() * blast->Volume);

    audio.SetIsSoundEnabled(false);
    EXPECT_FALSE(audio.IsMusicPlaying());
    for (int i = 0; i < 100; ++i) world.Step();  // the effect has ended too
    EXPECT_EQ(LastPeak(), 0.0f);

    audio.SetIsMusicEnabled(false);
    audio.SetIsSoundEnabled(true);  // sound back, music still off
    world.Step();
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_EQ(LastPeak(), 0.0f);

    // A setting written straight into the store (a save reset) is followed within a second.
    ASSERT_TRUE(store->DeleteAll());
    for (int i = 0; i < 100; ++i) world.Step();
    EXPECT_TRUE(audio.IsMusicPlaying());
}

}  // namespace
