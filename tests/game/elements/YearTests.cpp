/*
 * Follows the year from a hit on a row to the level it earns: damage breaks the front item, its
 * droplets land and are reported as a drop, and the year manager adds them up against a table of
 * thresholds. One fixture drives the manager alone, through stage changes and stored values.
 * Another builds rows on a road and records their drops. The last extends that one with a year
 * bar, where droplets count only after flying to it. Rows are added and configured before Ready
 * sets up the level, and jumps and flights need simulated time.
 */
#include "game/track/TrackTestWorld.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Image.h"
#include "game/content/GameContent.h"
#include "game/content/YearEnemyObstacleContent.h"
#include "game/elements/YearItem.h"
#include "game/elements/YearItemController.h"
#include "game/elements/YearItemManager.h"
#include "game/elements/YearManager.h"
#include "game/flow/GameplayController.h"
#include "game/flow/GameplayStage.h"
#include "game/track/RunnerLevelObjectTransform.h"
#include "game/ui/YearDisplayPanel.h"

#include <memory>
#include <string>
#include <vector>

namespace track_test {
namespace {

using game::GameplayStage;
using game::YearItem;
using game::YearItemController;
using game::YearManager;
using Content = game::YearEnemyObstacleContent;

// ---- Year progression ----

/// A year manager following a bare gameplay controller, with thresholds [10, 20].
class YearManagerTest : public TrackTestWorld {
protected:
    // Manager and gameplay controller share one object here, but the manager follows the
    // controller only after Init. Each level change is recorded together with its feedback flag,
    // so a test can tell a level-up from a quiet reset.
    YearManagerTest() {
        engine::GameObject* go = world.scene().CreateGameObject("Gameplay");
        gameplay = go->AddComponent<game::GameplayController>();
        years = go->AddComponent<YearManager>();
        levelSub = years->OnYearLevelUpdated.Subscribe([this](int year, bool feedback) {
            levels.push_back({year, feedback});
        });
    }

    void Init(std::vector<float> thresholds = {10.0f, 20.0f}) {
        years->Initialize(gameplay, thresholds);
    }
    /// A level starts: its first stage, Runner, from None.
    void StartLevel() {
        // Passing through None is what makes this a new level. Entering Runner from another stage,
        // such as the mini-game, does not reset the year.
        gameplay->ChangeGameplayStage(GameplayStage::None, true);
        gameplay->ChangeGameplayStage(GameplayStage::Runner, true);
    }

    game::GameplayController* gameplay = nullptr;
    YearManager* years = nullptr;
    std::vector<std::pair<int, bool>> levels;
    engine::Subscription levelSub;
};

TEST_F(YearManagerTest, DropletsLevelUpForThisLevelOnlyAndDropTheSurplus) {
    // Stored before Init, so the manager starts with 4 of the 10 needed for the first level.
    store->SetFloat(YearManager::UpgradesYearValueKey, 4.0f);
    Init();
    StartLevel();
    // Clears what starting the level reported, so that only changes caused by droplets are
    // compared below.
    levels.clear();
    years->UpdateInGameYearValue(3.0f);
    // 4 stored plus 3 collected is 7, still under the threshold of 10.
    EXPECT_TRUE(levels.empty());
    years->UpdateInGameYearValue(9.0f);  // 4 + 12 passes 10: one level, the 6 over it are lost
    EXPECT_EQ(years->TempYearLevel(), 1);
    EXPECT_EQ(years->CurrentYearLevel(), 1);
    EXPECT_EQ(levels, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_FLOAT_EQ(years->GetTotalYearValue(), 0.0f);
    // Level-ups from droplets live in memory only: the stored level is still 0 and the stored
    // progress still 4, which is what the next level starts from.
    EXPECT_EQ(store->GetInt(YearManager::CurrentYearLevelKey, 0), 0);
    EXPECT_FLOAT_EQ(store->GetFloat(YearManager::UpgradesYearValueKey, -1.0f), 4.0f);
    // The Runner stage entered again within the level (after a mini-game) keeps the year.
    gameplay->ChangeGameplayStage(GameplayStage::MiniGame, true);
    gameplay->ChangeGameplayStage(GameplayStage::Runner, true);
    EXPECT_EQ(years->CurrentYearLevel(), 1);
    // The next level starts from the stored year and progress again.
    gameplay->FinishGameplay(true);
    StartLevel();
    EXPECT_EQ(years->CurrentYearLevel(), 0);
    EXPECT_FLOAT_EQ(years->GetTotalYearValue(), 4.0f);
    // The return to the stored year is reported with the feedback flag false, unlike the level-up
    // above.
    EXPECT_EQ(levels.back(), (std::pair<int, bool>{0, false}));
}

TEST_F(YearManagerTest, TheYearUpgradeStoresALevelAndDropsTheSurplus) {
    Init();
    std::vector<std::pair<float, float>> updates;
    years->OnUpgradesYearUpdated.SubscribeForever([&](float a, float b) {
        updates.push_back({a, b});
    });
    // Upgrades, unlike droplets, change the stored year. 12 passes the threshold of 10, so level 1
    // is stored and the 2 left over are dropped.
    years->UpdateUpgradesYearValue(12.0f);
    EXPECT_EQ(store->GetInt(YearManager::CurrentYearLevelKey, -1), 1);
    EXPECT_FLOAT_EQ(store->GetFloat(YearManager::UpgradesYearValueKey, -1.0f), 0.0f);
    // The event carries 0 and 12, although the stored progress is back at 0: listeners see the
    // full rise and not what is left after the level-up.
    EXPECT_EQ(updates, (std::vector<std::pair<float, float>>{{0.0f, 12.0f}}));
    EXPECT_EQ(levels, (std::vector<std::pair<int, bool>>{{1, true}}));
    // Level 1 needs 20: 15 is stored and waits.
    years->UpdateUpgradesYearValue(15.0f);
    EXPECT_EQ(years->PermanentYearLevel(), 1);
    EXPECT_FLOAT_EQ(store->GetFloat(YearManager::UpgradesYearValueKey, -1.0f), 15.0f);
}

TEST_F(YearManagerTest, ThresholdsContinuePastTheTable) {
    Init();
    // The table ends at 20. Later levels go on by its last step of 10, giving 30 and 40.
    const float expected[] = {10.0f, 20.0f, 30.0f, 40.0f};
    for (int level = 0; level < 4; ++level)
        EXPECT_FLOAT_EQ(years->ThresholdForLevel(level), expected[level]) << level;
}

TEST_F(YearManagerTest, ThresholdsAtOrBelowZeroAreRefusedAndNeverLevelUp) {
    struct Case {
        std::vector<float> table;
        bool ok;
    };
    // Entries that are fine in themselves can still be refused: 20, 10 goes on falling by 10 and
    // reaches 0. An empty table is accepted and simply means that no level can be gained.
    const Case cases[] = {{{10, 20}, true},  {{5}, true},       {{0, 10}, false},
                          {{10, -1}, false}, {{20, 10}, false},  // falls to 0 at level 3
                          {{}, true}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(YearManager::ValidateThresholds(c.table, error), c.ok) << error;
    }
    // Handed one anyway (a remote value), the level never moves and nothing divides by 0.
    Init({0.0f});
    years->UpdateInGameYearValue(5.0f);
    years->UpdateUpgradesYearValue(5.0f);
    EXPECT_EQ(years->CurrentYearLevel(), 0);
    EXPECT_TRUE(levels.empty());
    // A threshold of 0 gives an empty bar instead of a division by zero, while 5 of 10 fills half
    // of it.
    EXPECT_FLOAT_EQ(game::YearDisplayPanel::FillFor(5.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(game::YearDisplayPanel::FillFor(5.0f, 10.0f), 0.5f);
}

TEST_F(YearManagerTest, WithoutATableNothingLevelsUp) {
    Init({});
    // 100 would pass any of the thresholds used in the other tests, so only the missing table can
    // hold the level at 0.
    years->UpdateInGameYearValue(100.0f);
    EXPECT_EQ(years->CurrentYearLevel(), 0);
}

// ---- Rows and items ----

/// A year row of the game's templates on a straight road under a year item manager.
class YearRowTest : public TrackTestWorld {
protected:
    YearRowTest() {
        // The physics world comes before the rows, because a collider made earlier would have to
        // be enabled again to join it.
        world.Add<engine::PhysicsWorld>();
        configs.YearItemDropAmounts = {1, 2, 3};
        game::GameContent::RegisterTemplates(world.templates());
        level = MakeLevel();
        AddStraight(level->roadManager.Get(), 60.0f);
        engine::GameObject* m =
            world.scene().CreateGameObject("YearItemManager", level->transform());
        manager = m->AddComponent<game::YearItemManager>();
        // Keeps each reported drop as the item's index and its number of droplets. The signal
        // comes when the droplets have landed, not at the break.
        dropSub = manager->OnYearItemsDropped.Subscribe(
            [this](YearItemController*, YearItem* item, const std::vector<engine::Transform*>& d) {
                drops.push_back({item->Index(), static_cast<int>(d.size())});
            });
    }

    // Puts a row on the road but does not build its items: that happens when the level is made
    // ready, so rows must be added and adjusted before then.
    YearItemController* AddRow(int count, std::vector<float> health, float distance = 20.0f) {
        engine::GameObject* go = world.templates().Instantiate(world.scene(), Content::kYearItemRow,
                                                               manager->transform());
        go->AddComponent<game::RunnerLevelObjectTransform>()->roadDistance = distance;
        auto* row = go->GetComponent<YearItemController>();
        row->itemCount = count;
        row->maxHealthArray = std::move(health);
        return row;
    }

    game::RunnerLevel* level = nullptr;
    game::YearItemManager* manager = nullptr;
    std::vector<std::pair<int, int>> drops;
    engine::Subscription dropSub;
};

TEST_F(YearRowTest, ItemsGrowAlongTheRowAndGetTheirHealthAndDroplets) {
    struct Case {
        int i, count;
        float factor;
    };
    for (const Case& c : {Case{0, 3, 1.0f}, Case{1, 3, 1.1f}, Case{2, 3, 1.2f}, Case{0, 1, 1.0f}})
        EXPECT_FLOAT_EQ(YearItemController::SizeFactor(c.i, c.count, 1.0f, 1.2f), c.factor);
    YearItemController* row = AddRow(4, {3.0f, 5.0f});
    Ready(level);
    const std::vector<YearItem*> items = row->Items();
    ASSERT_EQ(items.size(), 4u);
    // Two table entries serve four items: the last step, from 3 to 5, is repeated to give 7 and 9.
    // The drop amounts 1, 2, 3 go on to 4 in the same way.
    const float health[] = {3.0f, 5.0f, 7.0f, 9.0f};  // continued past the table
    const int droplets[] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(items[i]->MaxHealth(), health[i]);
        EXPECT_EQ(items[i]->DropAmount(), droplets[i]);
        EXPECT_EQ(static_cast<int>(items[i]->Droplets().size()), droplets[i]);
    }
    // The first item has the smallest z, so it is the one a runner meets first.
    EXPECT_LT(items[0]->transform()->localPosition().z, items[1]->transform()->localPosition().z);
}

TEST_F(YearRowTest, OnlyTheFrontItemTakesDamageAndNothingCarriesOver) {
    // A table with a single value gives each item that same health.
    YearItemController* row = AddRow(3, {5.0f});
    Ready(level);
    std::vector<YearItem*> items = row->Items();
    row->Damage(2.0f);
    EXPECT_FLOAT_EQ(items[0]->CurrentHealth(), 3.0f);
    EXPECT_FLOAT_EQ(items[1]->CurrentHealth(), 5.0f);
    row->Damage(7.0f);  // breaks the front item; the 4 over its health are lost
    EXPECT_FALSE(items[0]->IsActive());
    EXPECT_FLOAT_EQ(items[0]->CurrentHealth(), 0.0f);
    EXPECT_FLOAT_EQ(items[1]->CurrentHealth(), 5.0f);
    // The next item moves up at once, without waiting for the broken one's droplets to land.
    EXPECT_EQ(row->FrontItem(), items[1]);
    // The droplets land after their jump, then the drop is reported.
    EXPECT_TRUE(drops.empty());
    Seconds(0.6);
    // One drop, from item 0, with the single droplet that the first drop amount allows.
    EXPECT_EQ(drops, (std::vector<std::pair<int, int>>{{0, 1}}));
    // The last items break; the row's collider goes off and further hits do nothing.
    row->Damage(5.0f);
    row->Damage(5.0f);
    EXPECT_EQ(row->FrontItem(), nullptr);
    // With no living item left the row must stop catching hits, so the collider is switched off
    // and FrontItem gives null.
    EXPECT_FALSE(row->bCollider->enabled());
    // Nothing is checked after this hit: it only has to be harmless on a row without a front item.
    row->Damage(5.0f);
}

TEST_F(YearRowTest, BrokenPiecesFallThenLeaveOnceShrunkToNothing) {
    YearItemController* row = AddRow(1, {1.0f});
    Ready(level);
    YearItem* item = row->Items()[0];
    // Without pieces the loops below would pass without checking anything.
    ASSERT_FALSE(item->pieceRigidBodies.empty());
    row->Damage(1.0f);
    for (const auto& piece : item->pieceRigidBodies) {
        ASSERT_TRUE(piece.Get());
        EXPECT_TRUE(piece->gameObject()->activeInHierarchy());
        EXPECT_TRUE(piece->useGravity());
    }
    // The pieces lie for the delay, then shrink. The extra 0.1 s lets the last steps finish.
    Seconds(YearItem::kPieceShrinkDelay + YearItem::kPieceShrinkSeconds + 0.1);
    for (const auto& piece : item->pieceRigidBodies) {
        // The piece must still exist: it is switched off once shrunk, not destroyed.
        ASSERT_TRUE(piece.Get());
        EXPECT_FALSE(piece->gameObject()->activeSelf());
        EXPECT_NEAR(piece->transform()->localScale().x, 0.0f, 1e-6f);
    }
}

TEST_F(YearRowTest, TheColliderCoversTheLivingItemsEvenForOneItem) {
    YearItemController* single = AddRow(1, {5.0f}, 10.0f);
    YearItemController* triple = AddRow(3, {5.0f}, 30.0f);
    Ready(level);
    // The depth of one item's mesh is the unit for all sizes below. A row of one must be a full
    // item deep, not zero as it would be if only the distance from first to last item were
    // measured.
    const float depth = single->Items()[0]->mRenderer->localBounds().size().z;
    EXPECT_NEAR(single->bCollider->size().z, depth, 1e-3f);
    const float full = triple->bCollider->size().z;
    EXPECT_NEAR(full, depth * 3.0f, 1e-3f);
    // Far more damage than the row has in total, yet only the front item breaks. Two items remain
    // and the collider shrinks to their depth.
    triple->Damage(100.0f);
    EXPECT_NEAR(triple->bCollider->size().z, depth * 2.0f, 1e-3f);
    EXPECT_TRUE(triple->bCollider->enabled());
}

TEST_F(YearRowTest, RowsWithoutMaterialsUseTheTemplateLook) {
    YearItemController* row = AddRow(2, {1.0f});
    // With no materials listed there is nothing to pick from for an item, so the one from the
    // template has to stay.
    row->yearItemMaterials.clear();
    Ready(level);
    ASSERT_EQ(row->Items().size(), 2u);
    EXPECT_NE(row->Items()[1]->mRenderer->sharedMaterial(), nullptr);
}

TEST_F(YearRowTest, LevelValuesThatCannotBuildARowAreRefused) {
    struct Case {
        int count;
        std::vector<float> health;
        bool ok;
    };
    for (const Case& c :
         {Case{3, {5}, true}, Case{0, {5}, false}, Case{2, {}, false}, Case{2, {5, 0}, false},
          Case{5, {5, 4}, true}, Case{6, {5, 4}, false}}) {  // 5, 4, 3, 2, 1, 0
        // A bare row without a game object, so the check has to work from the level values alone.
        YearItemController row;
        row.itemCount = c.count;
        row.maxHealthArray = c.health;
        std::string error;
        EXPECT_EQ(row.ValidateLevelValues(error), c.ok) << c.count << " " << error;
    }
}

// ---- The year bar ----

class YearDisplayTest : public YearRowTest {
protected:
    // Adds the bar's side to the row fixture: a main camera, to which flying droplets are
    // attached, and a panel that listens to the year manager. The base constructor has already
    // made the level and the item manager whose drops are relayed here.
    YearDisplayTest() {
        engine::GameObject* cam = world.scene().CreateGameObject("Main Camera");
        cam->SetTag(engine::Camera::kMainCameraTag);
        cam->AddComponent<engine::Camera>();
        engine::GameObject* go = world.scene().CreateGameObject("Gameplay");
        gameplay = go->AddComponent<game::GameplayController>();
        years = go->AddComponent<YearManager>();
        years->Initialize(gameplay, {10.0f, 20.0f});
        engine::GameObject* bar = world.scene().CreateGameObject("YearBar");
        panel = bar->AddComponent<game::YearDisplayPanel>();
        engine::GameObject* fill = world.scene().CreateGameObject("Fill", bar->transform());
        panel->fillImage = fill->AddComponent<engine::Image>();
        panel->Initialize(years, nullptr);
        // Starts the level's Runner stage after both manager and panel are set up, so that both
        // can react to it.
        gameplay->ChangeGameplayStage(GameplayStage::Runner, true);
        // The drops reach the year manager as the gameplay controller hands them on.
        relay = manager->OnYearItemsDropped.Subscribe(
            [this](YearItemController* c, YearItem* i, const std::vector<engine::Transform*>& d) {
                years->HandleYearItemsDropped(c, i, d);
            });
    }

    game::GameplayController* gameplay = nullptr;
    YearManager* years = nullptr;
    game::YearDisplayPanel* panel = nullptr;
    engine::Subscription relay;
};

TEST_F(YearDisplayTest, DropletsCountWhenTheLastLandsAndAreGoneAfterwards) {
    YearItemController* row = AddRow(3, {1.0f});
    Ready(level);
    YearItem* second = row->Items()[1];
    std::vector<engine::Ref<engine::Transform>> droplets;
    // Kept as handles, because the droplets are destroyed when their flight ends and plain
    // pointers could not be tested afterwards.
    for (engine::Transform* d : second->Droplets()) droplets.emplace_back(d);
    ASSERT_EQ(droplets.size(), 2u);
    row->Damage(1.0f);
    row->Damage(1.0f);                                // items 0 and 1: 1 + 2 droplets
    EXPECT_FLOAT_EQ(years->InGameYearValue(), 0.0f);  // nothing counts at the break
    Seconds(0.6);                                     // landed; now flying
    EXPECT_FLOAT_EQ(years->InGameYearValue(), 0.0f);
    // One droplet from item 0 and two from item 1 are under way together.
    EXPECT_EQ(panel->DropletsInFlight(), 3);
    Seconds(1.0);
    EXPECT_FLOAT_EQ(years->InGameYearValue(), 3.0f);
    // 3 of the 10 needed for the first level.
    EXPECT_FLOAT_EQ(panel->fillImage->fillAmount(), 0.3f);
    for (auto& d : droplets) EXPECT_FALSE(d) << "a landed droplet must not outlive its flight";
}

// A drop that lands frees its flights for later drops; each drop still adds its own value once.
TEST_F(YearDisplayTest, LaterDropsCountAsTheFirstOnceItHasLanded) {
    YearItemController* row = AddRow(3, {1.0f});
    Ready(level);
    row->Damage(1.0f);  // item 0: 1 droplet
    // Long enough for the jump, the flight and the landing, so the first drop is finished before
    // the second begins.
    Seconds(2.0);
    EXPECT_FLOAT_EQ(years->InGameYearValue(), 1.0f);
    EXPECT_EQ(panel->DropletsInFlight(), 0);
    row->Damage(1.0f);  // item 1: 2 droplets, in the freed flight and a new one
    Seconds(0.6);
    EXPECT_EQ(panel->DropletsInFlight(), 2);
    // The first droplet's value is still 1 while the new ones fly. A reused flight must not pay
    // out its old drop again.
    EXPECT_FLOAT_EQ(years->InGameYearValue(), 1.0f);
    Seconds(1.4);
    // 1 from the first drop plus 2 from the second.
    EXPECT_FLOAT_EQ(years->InGameYearValue(), 3.0f);
}

TEST_F(YearDisplayTest, ANewLevelDestroysTheDropletsStillFlying) {
    YearItemController* row = AddRow(2, {1.0f});
    Ready(level);
    row->Damage(1.0f);
    Seconds(0.8);  // in flight, parented to the camera
    ASSERT_EQ(panel->DropletsInFlight(), 1);
    // None followed by Runner begins a new level while the droplet is still on its way.
    gameplay->ChangeGameplayStage(GameplayStage::None, true);
    gameplay->ChangeGameplayStage(GameplayStage::Runner, true);
    // Destroyed objects go at the end of a frame, so one step passes before the count is read.
    world.Step();
    EXPECT_EQ(panel->DropletsInFlight(), 0);
    Seconds(1.0);
    // Waits past the time when the droplet would have arrived: a flight cut off by the new level
    // must not add to that level's year.
    EXPECT_FLOAT_EQ(years->InGameYearValue(), 0.0f);
}

}  // namespace
}  // namespace track_test
