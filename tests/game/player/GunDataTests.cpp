/*
 * Checks how a gun level turns into numbers and visuals, and how the current level is stored,
 * bounded and reported. The fixture fills short config tables and five named visuals, initializes
 * the manager and keeps the main collection, so expected values can be worked out by hand. Tests
 * ask the manager for gun data by an explicit level or by the stored one, and move the stored one
 * through the collection or by writing the store directly. The last test stands apart: it loads
 * the real asset files into a world of its own.
 */
#include "game/player/PlayerTestWorld.h"

#include "game/player/GunDataCollectionManager.h"

#include <string>

namespace player_test {
namespace {

class GunDataTest : public PlayerTestWorld {
protected:
    GunDataTest() {
        configs.MainGunPowerPercentPerLevel = {0, 80, 100};
        configs.MainGunRatePercentPerLevel = {10, 20, 40};
        configs.MainGunRangePercentPerLevel = {5};
        configs.GunMinPowerDamage = 1;
        configs.GunMaxPowerDamage = 20;
        engine::GameObject* go = world.scene().CreateGameObject("Guns");
        manager = go->AddComponent<game::GunDataCollectionManager>();
        for (int i = 0; i < 5; ++i) {
            game::GunVisualPrefab v;
            v.name = "Gun" + std::to_string(i);
            v.visualIcon = "Icon" + std::to_string(i);
            manager->mainGunDataCollection.gunVisualPrefabs.push_back(v);
        }
        // The tables and visuals are in place before Initialize, and the collection is fetched
        // after it.
        manager->Initialize();
        collection = manager->GetGunCollection(game::GunType::Main);
    }
    game::GunDataCollectionManager* manager = nullptr;
    game::GunDataCollection* collection = nullptr;
};

TEST_F(GunDataTest, LevelsPastTheTablesContinueTheLastStepAndTakeTheirOwnVisual) {
    const game::GunData d = manager->GetGunData(game::GunType::Main, 4);
    EXPECT_EQ(d.levelIndex, 4);
    EXPECT_EQ(d.gunDataVisualPrefab, "Gun4");
    EXPECT_EQ(d.gunDataVisualIcon, "Icon4");
    EXPECT_FLOAT_EQ(d.power, 140.0f);       // 100 + 2 × 20
    EXPECT_FLOAT_EQ(d.rate, 80.0f);         // 40 + 2 × 20
    EXPECT_FLOAT_EQ(d.range, 5.0f);         // a one-entry table repeats
    EXPECT_FLOAT_EQ(d.powerDamage, 20.0f);  // 140 % on the 0–100 display scale is the maximum
    // Level 9 lies past the five visuals, so the last one serves again.
    EXPECT_EQ(manager->GetGunData(game::GunType::Main, 9).gunDataVisualPrefab, "Gun4");
    const game::GunData first = manager->GetGunData(game::GunType::Main, 1);
    // Level 1 has 80 percent, which lies inside the display scale: 1 + 0.8 × 19 = 16.2 between the
    // damage bounds 1 and 20.
    EXPECT_FLOAT_EQ(first.powerDamage, 1.0f + 0.8f * 19.0f);
}

TEST_F(GunDataTest, TheStoredLevelMovesWithinItsBoundsAndReportsEveryChange) {
    std::vector<int> reported;
    auto sub =
        manager->OnGunCollectionUpgraded.Subscribe([&](game::GunDataCollection* c, int level) {
            EXPECT_EQ(c, collection);
            reported.push_back(level);
        });
    EXPECT_EQ(collection->StoredKey(), "Main_UpgradeLevelIndex");
    EXPECT_EQ(collection->UpgradeLevelIndex(), 0);
    collection->DowngradeCollectionLevel();  // at the start index: nothing
    // Six calls but four steps: with five visuals the highest index is 4, and the two calls beyond
    // it change and report nothing.
    for (int i = 0; i < 6; ++i) collection->UpgradeCollectionLevel();
    EXPECT_EQ(collection->UpgradeLevelIndex(), 4);
    EXPECT_FALSE(collection->CanBeUpgraded());
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 3, 4}));
    // A forced index is clamped too, so -3 lands on 0, and the drop from 4 is reported with the
    // clamped value.
    collection->ForceSetUpgradeLevelIndex(-3);
    EXPECT_EQ(collection->UpgradeLevelIndex(), 0);
    EXPECT_EQ(reported.back(), 0);
    // Without a level argument the manager uses the stored one.
    EXPECT_EQ(manager->GetGunData(game::GunType::Main).levelIndex, 0);
    EXPECT_EQ(collection->UpgradedCount(), 0);
}

TEST_F(GunDataTest, AStoredValueBelowTheStartReadsAsTheStart) {
    // Writing the store behind the collection's back shows that the level is read anew on each
    // call and that the lower bound is applied while reading, not just while saving.
    store->SetInt("Main_UpgradeLevelIndex", -5);
    EXPECT_EQ(collection->UpgradeLevelIndex(), 0);
    store->SetInt("Main_UpgradeLevelIndex", 2);
    EXPECT_EQ(manager->GetGunData(game::GunType::Main).gunDataVisualPrefab, "Gun2");
    // A type without a collection gives null, so callers have to check before using the result.
    EXPECT_EQ(manager->GetGunCollection(game::GunType::None), nullptr);
}

TEST(GunAssetTest, TheShippedGunAssetLoadsItsVisuals) {
    engine::World world;
    auto* go = world.scene().CreateGameObject("Guns");
    auto* manager = go->AddComponent<game::GunDataCollectionManager>();
    std::string error;
    ASSERT_TRUE(manager->LoadGunDataFile(
        std::string(BLASTLANE_SOURCE_DIR) + "/assets/configs/guns.json", error))
        << error;
    EXPECT_GE(manager->mainGunDataCollection.gunVisualPrefabs.size(), 3u);
    game::SkillConfigs skills;
    ASSERT_TRUE(
        skills.LoadFile(std::string(BLASTLANE_SOURCE_DIR) + "/assets/configs/skills.json", error))
        << error;
    EXPECT_EQ(skills.explosionSkill.explosionParticle, "ExplosionEffect");
    EXPECT_EQ(skills.ricochetSkill.maxJumpCount, 3);
    // A file of the wrong kind must fail to load rather than leave defaults in silence, and the
    // error text has to name that file.
    EXPECT_FALSE(
        skills.LoadFile(std::string(BLASTLANE_SOURCE_DIR) + "/assets/configs/guns.json", error));
    EXPECT_NE(error.find("guns.json"), std::string::npos);
}

}  // namespace
}  // namespace player_test
