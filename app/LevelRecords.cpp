/*
 * Builds the per-level records from game events. Follow installs the handlers; a change to the
 * Menu state opens a record, the handlers add to it while the level is played, and the next Menu
 * reached from FinishSuccess closes it and opens another. The handlers share current_, and open_
 * tells them whether it may be changed. RecordJson then derives totals and flags from the stored
 * values.
 */
#include "app/LevelRecords.h"

#include "engine/time/Time.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/TransactionData.h"
#include "game/economy/UpgradeItemBase.h"
#include "game/economy/UpgradesController.h"
#include "game/elements/MathGateManager.h"
#include "game/elements/YearManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameState.h"
#include "game/flow/GameplayController.h"
#include "game/flow/GameplayStage.h"
#include "game/flow/LevelData.h"
#include "game/flow/LevelManager.h"
#include "game/minigames/SampleMiniGame.h"
#include "game/plinko/PlinkoCoinMultiplier.h"
#include "game/plinko/PlinkoGrinder.h"
#include "game/player/MainPlayerController.h"
#include "game/player/ProjectileThrower.h"
#include "game/player/ProjectileThrowerStats.h"
#include "game/track/PreEndingSplineRoad.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerFollowerBase.h"
#include "game/track/RunnerLevel.h"
#include "marketing/MarketingManager.h"
#include "marketing/ads/AdsManager.h"

#include <algorithm>

namespace app {
namespace {

// Looked up afresh on each call because the level instance changes during a run; a missing link
// anywhere in the chain gives null.
game::PreEndingSplineRoad* LivePreEnding() {
    const game::LevelManager* levels = game::LevelManager::InstanceIfExists();
    const game::RunnerLevel* level = levels ? levels->CurrentRunnerLevelInstance() : nullptr;
    const game::RoadManager* roads = level ? level->roadManager.Get() : nullptr;
    return roads ? roads->PreEndingRoad() : nullptr;
}

double Now() { return engine::Time::Current().time; }

// Money the Plinko board pays: its multipliers and its grinder.
bool IsPlinkoSource(const std::string& source) {
    return source == game::PlinkoCoinMultiplier::IncomeID ||
           source == game::PlinkoGrinder::PlinkoGrinderEarningPrefKey;
}

}  // namespace

// The depth comes from the follower's distance along the active road. A player who has not come
// far enough for the road to give a depth index counts as 0, just like a missing road or player.
int LevelRecords::DepthReached(const game::GameplayController& gameplay) {
    const game::PreEndingSplineRoad* preEnding = LivePreEnding();
    const game::MainPlayerController* player = gameplay.MainPlayerController();
    const game::RunnerFollowerBase* follower = player ? player->runnerFollower.Get() : nullptr;
    int depth = 0;
    if (!preEnding || !follower ||
        !preEnding->TryGetDepthIndexForRoadDistance(follower->ActiveRoadDistance(), depth))
        return 0;
    return depth;
}

// Call this once, before the first change to Menu: a second call would add a second set of
// handlers and count events twice. The wallet is not followed here but from Open.
void LevelRecords::Follow(game::GameManager& manager) {
    manager_ = &manager;
    subscriptions_.Add(manager.OnGameStateChanged.Subscribe([this](game::GameState from,
                                                                   game::GameState to) {
        if (to == game::GameState::Menu) {
            // Only FinishSuccess ends a record. Coming back to Menu from another state, as after a
            // death, keeps it open, so further tries at the level add to the same record.
            if (from == game::GameState::FinishSuccess && open_) Close();
            if (!open_) Open();
        }
        // The played flag lets only the first try set playStart; later tries leave it alone.
        if (to == game::GameState::Gameplay && open_ && !current_.played) {
            current_.played = true;
            current_.playStart = Now();
        }
    }));
    game::GameplayController* gameplay = manager.gameplayController.Get();
    if (gameplay) {
        subscriptions_.Add(gameplay->OnGameplayFinished.Subscribe(
            [this, ref = engine::Ref<game::GameplayController>(gameplay)](bool success) {
                if (!open_) return;
                // The latest result wins: a death followed by a win leaves finished true and died
                // false. Depth and gun year below keep their highest value over the tries instead.
                current_.finished = success;
                current_.died = !success;
                current_.playSeconds = Now() - current_.playStart;
                if (const game::GameplayController* g = ref.Get())
                    current_.depth = std::max(current_.depth, DepthReached(*g));
                if (const game::PreEndingSplineRoad* preEnding = LivePreEnding())
                    current_.rows = preEnding->DepthCount();
                if (const game::YearManager* years = ref.Get() ? ref->yearManager.Get() : nullptr)
                    current_.gunYear = std::max(current_.gunYear, years->CurrentYearLevel());
            }));
        subscriptions_.Add(gameplay->OnGameplayStageChanged.Subscribe(
            [this, ref = engine::Ref<game::GameplayController>(gameplay)](game::GameplayStage stage) {
                game::GameplayController* g = ref.Get();
                // Takes the gun's stats as the runner enters the pre-ending stretch. A later try
                // that gets there overwrites them, so the record holds the last arrival.
                if (!open_ || !g || stage != game::GameplayStage::PreEnding) return;
                // The year is read here as well as at the finish, and the higher one stays: 3 here
                // and 2 at the end gives 3.
                if (const game::YearManager* years = g->yearManager.Get())
                    current_.gunYear = std::max(current_.gunYear, years->CurrentYearLevel());
                game::MainPlayerController* player = g->MainPlayerController();
                game::ProjectileThrower* thrower = player ? player->projectileThrower.Get() : nullptr;
                const game::ProjectileThrowerStats* stats = thrower ? thrower->Stats() : nullptr;
                if (!stats) return;
                current_.reachedPreEnding = true;
                current_.prePower = stats->Power.FinalPercent();
                current_.preRate = stats->Rate.FinalPercent();
                current_.preRange = stats->Range.FinalPercent();
            }));
        subscriptions_.Add(gameplay->OnMiniGameActivated.Subscribe([this](game::MiniGameBase* miniGame) {
            // Mini-games of other types fail the cast and add no coins.
            if (auto* sample = dynamic_cast<game::SampleMiniGame*>(miniGame); sample && open_)
                current_.miniGameCoins += sample->HandedOverCoinCount();
        }));
        if (game::UpgradesController* upgrades = gameplay->upgradesController.Get())
            subscriptions_.Add(upgrades->OnItemUpgraded.Subscribe(
                [this](game::UpgradeItemBase*, int) { current_.upgradesBought += open_ ? 1 : 0; }));
    }
    if (game::LevelManager* levels = game::LevelManager::InstanceIfExists())
        subscriptions_.Add(levels->OnRunnerLevelCreated.Subscribe([this](game::RunnerLevel* level) {
            game::MathGateManager* gates = level ? level->GetManager<game::MathGateManager>() : nullptr;
            // Kept out of the bag because each new level has its own gate manager: the assignment
            // replaces the previous level's subscription, or leaves an empty one when the level
            // has no gates.
            gates_ = gates ? gates->OnMathGateConsumed.Subscribe([this](game::MathGate*) {
                current_.gatesPassed += open_ ? 1 : 0;
            })
                           : engine::Subscription();
        }));
    if (auto* ads = VornGames::Marketing::MarketingManager::Ads())
        subscriptions_.Add(ads->OnRewardedShowCompleted.Subscribe(
            [this](bool success, bool, const std::string&) {
                // The condition groups as (open_ && success), so an ad broken off early adds 0.
                current_.rewardedWatched += open_ && success ? 1 : 0;
            }));
}

// Runs at each Open, so a wallet that did not exist at an earlier one is still picked up. The
// Active check keeps it to one subscription, without which amounts would be added twice.
void LevelRecords::FollowWallet() {
    game::PlayerWallet* wallet = manager_ ? manager_->MainWallet() : nullptr;
    if (wallet_.Active() || !wallet) return;
    wallet_ = wallet->OnCurrencyChanged.Subscribe(
        [this](game::PlayerWallet*, const game::TransactionData& t) {
            if (!open_) return;
            const std::string source = t.SourceID.empty() ? "other" : t.SourceID;
            // Spending is stored as a positive sum: a change of -30 is subtracted and raises spent
            // by 30. A change of 0 lands in earned.
            if (t.ChangeAmount >= 0.0f)
                current_.earned[source] += t.ChangeAmount;
            else
                current_.spent[source] -= t.ChangeAmount;
        });
}

// Follows the wallet, then resets the record before filling anything in, since the reset clears
// every field. What can be missing, such as the level manager or the wallet, leaves its fields at
// their defaults.
void LevelRecords::Open() {
    FollowWallet();
    current_ = Record{};
    open_ = true;
    current_.openedAt = engine::Time::Current().unscaledTime;
    const game::LevelManager* levels = game::LevelManager::InstanceIfExists();
    if (levels) {
        current_.level = levels->ReadableLinearLevelIndex();
        if (const game::LevelData* data = levels->CurrentLevelData()) {
            current_.levelId = data->ID;
            current_.levelName = data->LevelPrefab;
        }
    }
    const game::PlayerWallet* wallet = manager_ ? manager_->MainWallet() : nullptr;
    current_.walletStart = wallet ? wallet->CurrencyAmount() : 0.0f;
    game::GameplayController* gameplay = manager_ ? manager_->gameplayController.Get() : nullptr;
    if (gameplay) {
        // The controller's counters are not reset per level here, so their values at the start are
        // kept for Close to subtract.
        current_.enemiesAtStart = gameplay->EnemiesKilled();
        current_.knockBacksAtStart = gameplay->KnockBacks();
    }
    // The cheapest card of the menu's upgrades: what "can the player buy anything" turns on.
    if (const game::UpgradesController* upgrades = gameplay ? gameplay->upgradesController.Get() : nullptr)
        for (const auto& item : upgrades->AllUpgradeItems)
            if (item && item->Enabled && item->Display == game::UpgradeItemBase::DisplayOrder::OnStart &&
                (current_.cheapestStartUpgrade == 0 || item->Price() < current_.cheapestStartUpgrade))
                current_.cheapestStartUpgrade = item->Price();
}

// Takes the end values and stores a copy of the record. It has to run before Open, which wipes
// current_ and with it the start values needed here.
void LevelRecords::Close() {
    open_ = false;
    Record& r = current_;
    const game::PlayerWallet* wallet = manager_ ? manager_->MainWallet() : nullptr;
    r.walletEnd = wallet ? wallet->CurrencyAmount() : 0.0f;
    r.levelSeconds = engine::Time::Current().unscaledTime - r.openedAt;
    game::GameplayController* gameplay = manager_ ? manager_->gameplayController.Get() : nullptr;
    if (gameplay) {
        // With 12 kills at the start and 19 now, the level counts 7.
        r.enemiesKilled = gameplay->EnemiesKilled() - r.enemiesAtStart;
        r.knockBacks = gameplay->KnockBacks() - r.knockBacksAtStart;
        if (const game::UpgradesController* upgrades = gameplay->upgradesController.Get())
            for (const auto& item : upgrades->AllUpgradeItems)
                if (item) {
                    // "PowerUpgradeItem" is reported as "Power".
                    std::string name = item->SavePrefKey();
                    // The suffix is found at 5 in "PowerUpgradeItem", and erasing from there
                    // leaves "Power". The test for at > 0 keeps a key that begins with the suffix
                    // from becoming an empty name.
                    if (const auto at = name.rfind("UpgradeItem"); at != std::string::npos && at > 0)
                        name.erase(at);
                    r.upgrades[name] = item->ReadableLevelIndex();
                }
    }
    closed_.push_back(r);
}

nlohmann::json LevelRecords::RecordJson(const Record& r) {
    nlohmann::json j;
    j["level"] = r.level;
    j["levelId"] = r.levelId;
    j["levelName"] = r.levelName;
    // "unplayed" means that no result arrived while the record was open.
    j["result"] = r.finished ? "finished" : r.died ? "died" : "unplayed";
    j["depth"] = r.depth;
    j["rows"] = r.rows;
    j["playSeconds"] = r.playSeconds;
    j["levelSeconds"] = r.levelSeconds;
    j["walletStart"] = r.walletStart;
    j["walletEnd"] = r.walletEnd;
    float earnedTotal = 0.0f, spentTotal = 0.0f, plinko = 0.0f;
    nlohmann::json earned = nlohmann::json::object(), spent = nlohmann::json::object();
    for (const auto& [source, amount] : r.earned) {
        earned[source] = amount;
        earnedTotal += amount;
        // Plinko money is already part of earnedTotal; this sum only shows its share, so the two
        // must not be added together.
        if (IsPlinkoSource(source)) plinko += amount;
    }
    for (const auto& [source, amount] : r.spent) {
        spent[source] = amount;
        spentTotal += amount;
    }
    j["earned"] = earned;
    j["earnedTotal"] = earnedTotal;
    j["spent"] = spent;
    j["spentTotal"] = spentTotal;
    j["plinkoIncome"] = plinko;
    j["upgrades"] = r.upgrades;
    j["upgradesBought"] = r.upgradesBought;
    j["cheapestUpgradeAtStart"] = r.cheapestStartUpgrade;
    // A price of 0 means no card was found and gives false. A wallet of 50 against a cheapest
    // price of 50 gives true.
    j["upgradeAffordableAtStart"] =
        r.cheapestStartUpgrade > 0 && r.walletStart >= static_cast<float>(r.cheapestStartUpgrade);
    j["gunYear"] = r.gunYear;
    // Null tells a level that never got to the pre-ending stretch from one whose percentages were
    // really 0.
    j["preEndingGunPercent"] =
        r.reachedPreEnding
            ? nlohmann::json{{"power", r.prePower}, {"rate", r.preRate}, {"range", r.preRange}}
            : nlohmann::json(nullptr);
    j["gatesPassed"] = r.gatesPassed;
    j["enemiesKilled"] = r.enemiesKilled;
    j["knockBacks"] = r.knockBacks;
    j["miniGameCoins"] = r.miniGameCoins;
    j["rewardedWatched"] = r.rewardedWatched;
    return j;
}

nlohmann::json LevelRecords::ToJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const Record& r : closed_) out.push_back(RecordJson(r));
    return out;
}

}  // namespace app
