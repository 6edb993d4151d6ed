// The mini-game framework: affected ranges, collection by distance, the belt and the station,
// experience and levels, activation and the exact coin count handed over.

#include "MiniGameTestWorld.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "game/flow/GameplayController.h"
#include "game/flow/ShaderPropertyID.h"
#include "game/minigames/ConveyorBelt.h"
#include "game/minigames/MiniGameBase.h"
#include "game/minigames/MiniGameEntryGate.h"
#include "game/minigames/MiniGameItemContainer.h"

#include <limits>
#include <string>

namespace minigame_test {
namespace {

using game::MiniGameBase;

// ---- Experience and levels ----

struct XpCase {
    int maxLevel;
    std::vector<int> thresholds;
    int xp;
    int level;
    float fill;
};

class LevelFromExperienceTest : public ::testing::TestWithParam<XpCase> {};

TEST_P(LevelFromExperienceTest, ThresholdsAreContinuedPastTheirEnd) {
    const XpCase& k = GetParam();
    game::GameConfigs c;
    c.MiniGameMaxLevel = k.maxLevel;
    c.MiniGameLevelXPs = k.thresholds;
    int level = 0;
    float fill = -1.0f;
    MiniGameBase::LevelFromExperience(k.xp, c, level, fill);
    EXPECT_EQ(level, k.level);
    EXPECT_NEAR(fill, k.fill, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelFromExperienceTest,
    ::testing::Values(XpCase{10, {100, 200}, 50, 1, 0.5f},   // below the first threshold
                      XpCase{10, {100, 200}, 150, 2, 0.5f},  // measured from 100 to 200
                      XpCase{10, {100, 200}, 350, 4, 0.5f},  // 300..400 by extrapolation
                      XpCase{2, {100, 200}, 100, 2, 0.0f},   // the maximum level is reached
                      XpCase{2, {100, 200}, 250, 3, 1.0f},   // past the last threshold
                      XpCase{0, {100, 200}, 5000, 1, 0.0f},  // no levels at all
                      // A list that stops rising past its end passes everything at once
                      // instead of walking a million levels.
                      XpCase{1000000, {100, 100}, 150, 1000001, 1.0f},
                      XpCase{1000000, {100}, std::numeric_limits<int>::max(), 1000001, 1.0f}));

// ---- A level with two mini-games ----

class MiniGameLevelTest : public MiniGameTestWorld {};

TEST_F(MiniGameLevelTest, EachMiniGameIsFedByTheStretchBeforeItsRoad) {
    Ready(level);
    ASSERT_EQ(level->AllMiniGames().size(), 2u);
    const MiniGameBase* first = level->AllMiniGames()[0].Get();
    const MiniGameBase* second = level->AllMiniGames()[1].Get();
    EXPECT_FLOAT_EQ(first->AffectedStartDistance(), 0.0f);
    EXPECT_FLOAT_EQ(first->AffectedEndDistance(), 100.0f);
    EXPECT_FLOAT_EQ(first->GamePlayAreaTotalLength(), 50.0f);
    EXPECT_FLOAT_EQ(second->AffectedStartDistance(), 150.0f);
    EXPECT_FLOAT_EQ(second->AffectedEndDistance(), 300.0f);
    EXPECT_FLOAT_EQ(second->GameAreaEndDistance(), 350.0f);
    // The belts run along the whole stretch; channel 0 repeats its texture every uvScale units.
    const game::ConveyorBelt* belt = miniGames[1]->itemConsumeStation->conveyorBelt.Get();
    EXPECT_FLOAT_EQ(belt->Length(), 150.0f);
    EXPECT_FLOAT_EQ(miniGames[0]->itemConsumeStation->conveyorBelt->Length(), 100.0f);
    const int map = game::ShaderPropertyID::_DoubleColorMap();
    EXPECT_FLOAT_EQ(belt->SlidingMaterial(0)->GetTextureScale(map).y, 150.0f / 8.0f);
    EXPECT_FLOAT_EQ(belt->SlidingMaterial(1)->GetTextureScale(map).y, 1.0f / 8.0f);
    // The belt's mesh reaches its renderer and spans the stretch.
    ASSERT_NE(belt->beltMesh->sharedMesh(), nullptr);
    EXPECT_NEAR(belt->beltMesh->bounds().size().z, 150.0f, 0.5f);

    EXPECT_EQ(level->GetMiniGameFromDistance(100.0f), first);    // both ends belong to the range
    EXPECT_EQ(level->GetMiniGameFromDistance(120.0f), nullptr);  // on the first game's road
    EXPECT_EQ(level->GetMiniGameFromDistance(150.0f), second);
    EXPECT_EQ(level->GetMiniGameFromDistance(360.0f), nullptr);
    EXPECT_EQ(first->Level(), 1);
    EXPECT_EQ(miniGames[0]->entryGate->levelText->text(), "Level - 1");
    EXPECT_EQ(Holder()->coinText->text(), "0 COINS");
}

TEST_F(MiniGameLevelTest, PlacedCoinsKeepTheirDistanceAndAreCollectedWhenReached) {
    game::MiniGameItem* coin = Place(game::MiniGameTemplates::kCoin, 40.0f, 0.5f);
    Ready(level);
    EXPECT_FLOAT_EQ(coin->RoadDistance(), 40.0f);
    EXPECT_TRUE(coin->CanBeCollected());
    std::vector<game::MiniGameItemBase*> collected;
    auto sub = items->OnMiniGameItemCollected.Subscribe(
        [&](game::MiniGameItemBase* item) { collected.push_back(item); });
    PlayerAt(39.9f);
    EXPECT_TRUE(collected.empty());
    PlayerAt(40.0f);  // exactly at the player's distance
    ASSERT_EQ(collected.size(), 1u);
    PlayerAt(60.0f);  // collected once
    EXPECT_EQ(collected.size(), 1u);
    EXPECT_TRUE(coin->IsCollected());
    EXPECT_EQ(items->MiniGameItems().size(), 1u);  // collected items stay listed
}

TEST_F(MiniGameLevelTest, AnItemOutsideEveryRangeIsReportedWhenTheLevelStarts) {
    Place(game::MiniGameTemplates::kCoin, 360.0f);  // beyond the last mini-game's road
    Ready(level);
    EXPECT_TRUE(log.Contains("outside every mini-game's range"));
}

TEST_F(MiniGameLevelTest, PickedUpCoinsRideTheBeltIntoTheHolderBeforeTheirEventCounts) {
    Place(game::MiniGameTemplates::kCoin, 40.0f);
    Ready(level);
    float player = 0.0f;
    auto push = PushCollectedItems(player);
    std::vector<int> holderAtEvent;
    auto consumed = miniGames[0]->itemConsumeStation->OnMiniGameItemConsumed.Subscribe(
        [&](game::MiniGameItemBase*) { holderAtEvent.push_back(Holder()->CurrentCoinCount()); });
    player = 40.0f;
    PlayerAt(player);
    // 60 units to the belt's end at 20 per second: 3 s after the start delay (at most 0.4 s).
    Seconds(2.9);
    EXPECT_EQ(Holder()->CurrentCoinCount(), 0);
    EXPECT_EQ(miniGames[0]->itemConsumeStation->PendingCoinCount(), 1);
    Seconds(0.6);
    EXPECT_EQ(Holder()->CurrentCoinCount(), 1);
    EXPECT_EQ(Holder()->coinText->text(), "1 COINS");
    EXPECT_EQ(holderAtEvent, std::vector<int>{1});  // the holder counted before the event
    EXPECT_EQ(miniGames[0]->itemConsumeStation->PendingCoinCount(), 0);
}

TEST_F(MiniGameLevelTest, TheRideLengthIsFixedWhenTheItemIsPushed) {
    EXPECT_FLOAT_EQ(game::ConveyorBelt::TransportDuration(60.0f, 0.0f, 20.0f), 3.0f);
    EXPECT_FLOAT_EQ(game::ConveyorBelt::TransportDuration(60.0f, 70.0f, 20.0f), 0.0f);
    game::MiniGameItem* coin = Place(game::MiniGameTemplates::kCoin, 40.0f);
    Ready(level);
    configs.ConveyorBeltSlideSpeed = 1.0f;  // a later change does not reach the belt
    miniGames[0]->itemConsumeStation->PushMiniGameItemToConveyorBelt(coin);
    Seconds(3.5);
    EXPECT_EQ(Holder()->CurrentCoinCount(), 1);
}

TEST_F(MiniGameLevelTest, ActivationHandsTheExactCountOverOnceIncludingCoinsStillOnTheBelt) {
    for (float d : {10.0f, 20.0f, 30.0f}) Place(game::MiniGameTemplates::kCoin, d);
    RecordingReceiver* receiver = ConnectReceiver();
    Ready(level);
    EXPECT_EQ(receiver->initializeCalls, 1);
    float player = 0.0f;
    auto push = PushCollectedItems(player);
    player = 15.0f;
    PlayerAt(player);
    Seconds(6.0);  // the first coin is in the holder
    player = 30.0f;
    PlayerAt(player);  // two more start their ride
    ASSERT_EQ(Holder()->CurrentCoinCount(), 1);
    std::vector<int> handed;
    auto sub = miniGames[0]->OnCoinsHandedOver.Subscribe(
        [&](game::SampleMiniGame*, int n) { handed.push_back(n); });

    miniGames[0]->ActivateMiniGame();
    EXPECT_EQ(receiver->counts, std::vector<int>{3});
    EXPECT_EQ(receiver->active, std::vector<bool>{true});
    EXPECT_EQ(handed, std::vector<int>{3});
    EXPECT_FALSE(Holder()->IsActive());
    EXPECT_EQ(Holder()->CurrentCoinCount(), 3);  // the count stays on show
    EXPECT_EQ(miniGames[0]->CurrentXP(), 0);     // coins carry no experience

    // A knock-back across the road's start enters it again: nothing is paid twice.
    miniGames[0]->ActivateMiniGame();
    Seconds(5.0);
    EXPECT_EQ(receiver->counts.size(), 1u);
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_EQ(Holder()->CurrentCoinCount(), 3);
}

TEST_F(MiniGameLevelTest, ACollectedItemFeedsTheMiniGameOfItsStretchUntilThatOneHandedOver) {
    game::MiniGameItem* early = Place(game::MiniGameTemplates::kCoin, 20.0f);
    game::MiniGameItem* last = Place(game::MiniGameTemplates::kCoin, 99.95f);
    game::MiniGameItem* beyond = Place(game::MiniGameTemplates::kCoin, 360.0f);
    Ready(level);
    using G = game::GameplayController;
    EXPECT_EQ(G::MiniGameForCollectedItem(*level, 20.0f, *early), miniGames[0]);
    // The frame that steps onto the mini-game road collects the last coin at 100.1, before
    // the road change starts the game: the coin still reaches it.
    EXPECT_EQ(G::MiniGameForCollectedItem(*level, 100.1f, *last), miniGames[0]);
    EXPECT_EQ(G::MiniGameForCollectedItem(*level, 361.0f, *beyond), nullptr);
    miniGames[0]->ActivateMiniGame();
    EXPECT_EQ(G::MiniGameForCollectedItem(*level, 60.0f, *early), nullptr);  // knocked back
}

TEST_F(MiniGameLevelTest, ExperienceRaisesTheLevelUntilMax) {
    configs.MiniGameMaxLevel = 2;
    Ready(level);
    MiniGameBase* m = miniGames[0];
    m->TryIncrementMiniGameXP(50);
    EXPECT_EQ(m->Level(), 1);
    EXPECT_FLOAT_EQ(m->entryGate->_fillTarget, 0.5f);
    m->TryIncrementMiniGameXP(50);
    EXPECT_EQ(m->Level(), 2);
    EXPECT_TRUE(m->IsLevelMaxed());
    EXPECT_EQ(m->entryGate->levelText->text(), "MAX");
    m->TryIncrementMiniGameXP(500);  // ignored at the maximum
    EXPECT_EQ(m->CurrentXP(), 100);
    m = miniGames[1];
    configs.MiniGameMaxLevel = 10;
    m->TryIncrementMiniGameXP(std::numeric_limits<int>::max());
    m->TryIncrementMiniGameXP(500000);  // saturates instead of wrapping to a negative total
    EXPECT_EQ(m->CurrentXP(), std::numeric_limits<int>::max());
    EXPECT_EQ(m->entryGate->levelText->text(), "MAX");
}

TEST_F(MiniGameLevelTest, TheGateBarRisesSmoothlyDropsAtOnceAndTheGateFadesAway) {
    Ready(level);
    game::MiniGameEntryGate* gate = miniGames[0]->entryGate.Get();
    gate->SetFillTarget(1.0f);
    Seconds(1.0 / 60.0);
    EXPECT_GT(gate->FillAmount(), 0.1f);
    EXPECT_LT(gate->FillAmount(), 0.3f);
    Seconds(1.0);
    EXPECT_GT(gate->FillAmount(), 0.99f);
    gate->SetFillTarget(0.2f);
    Seconds(1.0 / 60.0);
    EXPECT_FLOAT_EQ(gate->FillAmount(), 0.2f);

    engine::Ref<game::MiniGameEntryGate> ref(gate);
    miniGames[0]->HideEntryGate();
    Seconds(0.1);
    ASSERT_TRUE(ref);
    EXPECT_LT(gate->Alpha(), 1.0f);
    Seconds(1.0);
    EXPECT_FALSE(ref);              // destroyed with its blocker box
    miniGames[0]->HideEntryGate();  // again: nothing left to hide
}

// ---- Values that would divide by zero ----

TEST_F(MiniGameLevelTest, ZeroTuningFallsBackToDefaultsWithAWarning) {
    configs.MiniGameItemBaseMaxValue = 0.0f;
    configs.ConveyorBeltSlideSpeed = 0.0f;
    miniGames[0]->itemConsumeStation->conveyorBelt->uvScale = 0.0f;
    game::MiniGameItem* coin = Place(game::MiniGameTemplates::kCoin, 40.0f);
    Ready(level);
    EXPECT_FLOAT_EQ(coin->MaxValue(), 100.0f);
    const game::ConveyorBelt* belt = miniGames[0]->itemConsumeStation->conveyorBelt.Get();
    EXPECT_FLOAT_EQ(belt->SlideSpeed(), 20.0f);
    EXPECT_FLOAT_EQ(belt->uvScale, 8.0f);
    EXPECT_TRUE(log.Contains("MiniGameItemBaseMaxValue"));
    EXPECT_TRUE(log.Contains("ConveyorBeltSlideSpeed"));
    // An item made without capacity (a dropped coin) reads as full, not NaN.
    coin->Initialize(0.0f);
    EXPECT_FLOAT_EQ(coin->Progress(), 1.0f);
    EXPECT_TRUE(coin->IsReachedMaxValue());
}

}  // namespace
}  // namespace minigame_test
