// The player on the shipped levels, headless: it runs the track, its bombs break pre-ending
// blocks whose pickups it collects, and it dies at the first block left standing.

#include "game/player/PlayerTestWorld.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/JsonFieldReader.h"
#include "game/content/LevelLibrary.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/PowerUpgradeItem.h"
#include "game/economy/RateUpgradeItem.h"
#include "game/economy/UpgradesController.h"
#include "game/elements/PreEndingRoadBreakable.h"
#include "game/elements/PreEndingRoadCollectable.h"
#include "game/player/GunDataCollectionManager.h"
#include "game/player/MainPlayerController.h"
#include "game/player/ProjectileThrower.h"
#include "game/player/SkillManager.h"
#include "game/track/PreEndingSplineRoad.h"
#include "game/track/RunnerFollowerBase.h"

#include <cmath>
#include <memory>
#include <string>

namespace player_test {
namespace {

const std::string kAssets = std::string(BLASTLANE_SOURCE_DIR) + "/assets";
// The gun fires along world +Z; of the shipped levels, this one's pre-ending stretch runs along it.
const char* const kLevel = "Level03";
// Bought levels that give bombs of power 5-6 at about 2.4 throws a second: enough to break the
// first row's block in the player's lane before the player gets there, not the second row's.
constexpr int kPowerLevel = 5;
constexpr int kRateLevel = 8;

class PlayerShippedLevelTest : public PlayerTestWorld {
protected:
    PlayerShippedLevelTest() {
        std::string error;
        EXPECT_TRUE(engine::JsonFieldReader::LoadFile(
            kAssets + "/configs/game_configs.json",
            [this](engine::FieldVisitor& v) { configs.VisitFields(v); }, error))
            << error;
        // The rows these gun levels were chosen against; the shipped rows are tuned for a new
        // player's base gun and may move without changing what this test checks.
        configs.PreEndingRoadBreakableHealth = {10, 15};
        auto loaded = std::make_shared<game::SkillConfigs>();
        EXPECT_TRUE(loaded->LoadFile(kAssets + "/configs/skills.json", error)) << error;
        engine::GameObject* managers = world.scene().CreateGameObject("Managers");
        guns = managers->AddComponent<game::GunDataCollectionManager>();
        EXPECT_TRUE(guns->LoadGunDataFile(kAssets + "/configs/guns.json", error)) << error;
        guns->Initialize();
        game::PlayerTemplates::RegisterTemplates(world.templates(),
                                                 guns->mainGunDataCollection.gunVisualPrefabs);
        game::LevelLibrary::RegisterContentAndLevels(world.templates(), kAssets, nullptr);
        skillManager = managers->AddComponent<game::SkillManager>();
        skillManager->skillConfigs = loaded;
        skillManager->Initialize();
        upgrades = managers->AddComponent<game::UpgradesController>();
        upgrades->AllUpgradeItems = game::UpgradesController::CreateAllKinds();
        std::string upgradesError;
        upgrades->LoadUpgradeItemsFile(kAssets + "/configs/upgrades.json", upgradesError);
        wallet = std::make_unique<game::PlayerWallet>("TestWallet", 0, 0);
    }

    /// Builds a level and its player at the start distance, with Power and Rate bought to the
    /// given levels, and starts it.
    game::MainPlayerController* Start(const std::string& levelName, int powerLevel, int rateLevel) {
        store->SetInt("PowerUpgradeItem", powerLevel);
        store->SetInt("RateUpgradeItem", rateLevel);
        engine::GameObject* root = world.templates().Instantiate(world.scene(), levelName);
        if (!root) return nullptr;
        level = root->GetComponent<game::RunnerLevel>();
        level->Initialize();
        for (auto* pickup : world.scene().FindObjectsOfType<game::PreEndingRoadCollectable>(true))
            pickup->wallet = wallet.get();
        engine::GameObject* go =
            world.templates().Instantiate(world.scene(), game::PlayerTemplates::kMainPlayer);
        auto* player = go->GetComponent<game::MainPlayerController>();
        player->Initialize(level);
        const auto* power = upgrades->GetUpgradeItem<game::PowerUpgradeItem>();
        const auto* rate = upgrades->GetUpgradeItem<game::RateUpgradeItem>();
        player->Prepare(guns->GetGunData(game::GunType::Main), power->Effect(), rate->Effect(),
                        0.0f, upgrades);
        skillManager->Prepare(player);
        player->OnDeath.SubscribeForever([this] { ++deaths; });
        player->OnLevelFinished.SubscribeForever([this] { ++finishes; });
        player->runnerFollower->OnActiveRoadChanged.SubscribeForever(
            [player](game::RoadBase*, game::RoadBase* road) {
                player->ChangeStageMode(dynamic_cast<game::PreEndingSplineRoad*>(road)
                                            ? game::GameplayStage::PreEnding
                                            : game::GameplayStage::Runner);
            });
        player->runnerFollower->TeleportToPosition(configs.MainPlayerStartDistance,
                                                   LaneOfFirstBlock());
        player->ChangeStageMode(game::GameplayStage::Runner);
        player->SetActiveState(true);
        return player;
    }

    /// The lateral offset that runs the player (and its gun) straight at the first block of the
    /// first pre-ending row: the player keeps its offset through the bends.
    float LaneOfFirstBlock() {
        game::RoadManager* roads = level->roadManager.Get();
        game::PreEndingSplineRoad* preEnding = roads->PreEndingRoad();
        if (!preEnding || preEnding->PreEndingRoadBreakables().empty() ||
            !preEnding->PreEndingRoadBreakables()[0])
            return 0.0f;
        const glm::vec3 block = preEnding->PreEndingRoadBreakables()[0]->transform()->position();
        float start = 0.0f, end = 0.0f;
        roads->GetStartEndDistanceForRoad(preEnding, start, end);
        float best = 0.0f, bestDistance = 1e9f;
        for (float o = -0.95f; o <= 0.95f; o += 0.01f) {
            const glm::vec3 p = roads->GetRoadPoint(start, o).Position;
            const glm::vec3 d = p - block;
            const float across = std::abs(d.x * preEnding->GetEntryPoint().Right.x +
                                          d.z * preEnding->GetEntryPoint().Right.z);
            if (across < bestDistance) {
                bestDistance = across;
                best = o;
            }
        }
        return best;
    }

    /// Steps until the player died or finished, two minutes of game time at most.
    void RunUntilTheEnd() {
        for (int i = 0; i < 120 * 60 && deaths == 0 && finishes == 0; ++i) Frames(1);
    }

    int StandingBlocks() {
        int n = 0;
        for (auto* b : world.scene().FindObjectsOfType<game::PreEndingRoadBreakable>(true))
            n += b->IsAlive() ? 1 : 0;
        return n;
    }

    game::GunDataCollectionManager* guns = nullptr;
    game::SkillManager* skillManager = nullptr;
    game::UpgradesController* upgrades = nullptr;
    std::unique_ptr<game::PlayerWallet> wallet;
    game::RunnerLevel* level = nullptr;
    int deaths = 0;
    int finishes = 0;
};

TEST_F(PlayerShippedLevelTest, ThePlayerBreaksBlocksCollectsTheirMoneyAndDiesAtAStandingOne) {
    game::MainPlayerController* player = Start(kLevel, kPowerLevel, kRateLevel);
    ASSERT_NE(player, nullptr);
    const int blocksAtStart = StandingBlocks();
    ASSERT_GT(blocksAtStart, 0);
    int fired = 0;
    player->projectileThrower->OnShoot.SubscribeForever([&](game::Projectile*) { ++fired; });
    RunUntilTheEnd();
    EXPECT_GT(fired, 20);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(finishes, 0);
    EXPECT_LT(StandingBlocks(), blocksAtStart) << "no block broke";
    EXPECT_GT(wallet->CurrencyAmount(), 0.0f) << "no pickup was collected";
    // It died inside the pre-ending stretch, at a block that still stands.
    game::PreEndingSplineRoad* preEnding = level->roadManager->PreEndingRoad();
    ASSERT_NE(preEnding, nullptr);
    EXPECT_EQ(player->runnerFollower->ActiveRoad(), preEnding);
    EXPECT_GT(StandingBlocks(), 0);
    EXPECT_TRUE(player->IsDead());
    EXPECT_FALSE(player->IsActive());
}

TEST_F(PlayerShippedLevelTest, StrongBombsClearEveryBlockAndTheLevelFinishesOnce) {
    game::MainPlayerController* player = Start(kLevel, 40, 30);
    ASSERT_NE(player, nullptr);
    RunUntilTheEnd();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_FALSE(player->IsActive());
    Seconds(1.0);  // standing past the end does not finish the level again
    EXPECT_EQ(finishes, 1);
    EXPECT_GT(wallet->CurrencyAmount(), 0.0f);
}

}  // namespace
}  // namespace player_test
