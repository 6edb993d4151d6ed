#pragma once
// The real game inside a world: engine services, the game scene, scripted input and the
// autoplayer, and the game's fields of the exit report.

#include "app/LevelRecords.h"
#include "app/RunRecorder.h"
#include "app/Session.h"
#include "engine/core/Event.h"
#include "engine/input/ScriptedInputSource.h"

#include <memory>
#include <optional>

namespace game {
class GameManager;
class GameplayController;
}

namespace app {

/// Runs blastlane. Finishes when --levels fully finished levels are reached.
class GameSession final : public Session {
public:
    GameSession();
    ~GameSession() override;

    bool Setup(engine::World& world, const AppOptions& options, std::string& error) override;
    bool Finished() const override;
    /// Writes the --record file.
    bool End(std::string& error) override;
    void FillReport(nlohmann::json& report) const override;

    /// Levels fully finished (finish panel done, next level prepared) during this run.
    int LevelsFinished() const { return levelsFinished_; }
    /// Player deaths during this run.
    int Deaths() const { return deaths_; }
    /// Rewarded ads watched to their end during this run.
    int RewardedWatched() const { return rewardedWatched_; }
    /// Interstitials watched to their end during this run.
    int InterstitialsWatched() const { return interstitialsWatched_; }
    /// Popup offers claimed during this run.
    int OffersClaimed() const { return offersClaimed_; }
    /// Math gates the player walked through during this run.
    int GatesPassed() const { return gatesPassed_; }
    /// Coins the Plinko board paid for (through its multipliers and grinder) during this run.
    int PlinkoCoins() const { return plinkoCoins_; }
    /// Money the Plinko board paid into the main wallet during this run.
    float PlinkoIncome() const { return plinkoIncome_; }
    /// Deepest pre-ending depth reached in this run: rows of blocks the runner passed in one
    /// level (a level run to its end counts all its rows).
    int Depth() const { return depth_; }
    /// Coins the mini-games handed over to their boards in this run.
    int MiniGameCoins() const { return miniGameCoins_; }

private:
    void FillAnalyticsReport(nlohmann::json& report) const;
    void FollowOffersAndAds(game::GameManager& manager);
    /// `enemiesKilled`, `knockBacks` and `yearLevel` (the highest year level the gun reached).
    static void FillTrackElementReport(nlohmann::json& report, game::GameplayController* gameplay);
    void WatchPlinkoIncome();

    // Scripted input and --record (their own functions, so the setup above stays readable).
    bool InstallScriptedInput(engine::World& world, const AppOptions& options,
                              std::optional<engine::ScriptedInputSource>& script,
                              std::string& error);
    std::unique_ptr<RunRecorder> recorder_;
    std::string recordFile_;

    engine::World* world_ = nullptr;
    game::GameManager* manager_ = nullptr;
    int levelLimit_ = -1;
    int levelsFinished_ = 0;
    int deaths_ = 0;
    int rewardedWatched_ = 0;
    int interstitialsWatched_ = 0;
    int offersClaimed_ = 0;
    int plinkoCoins_ = 0;
    float plinkoIncome_ = 0.0f;
    engine::Subscription plinkoIncomeWatch_;
    int depth_ = 0;
    int miniGameCoins_ = 0;
    engine::SubscriptionBag subscriptions_;

    // Gates: passed gates over the run, and the gun's stat percents when the runner last
    // reached the pre-ending stretch.
    void FollowGates();
    void FillGateReport(nlohmann::json& report) const;
    int gatesPassed_ = 0;
    bool reachedPreEnding_ = false;
    float preEndingPower_ = 0.0f, preEndingRate_ = 0.0f, preEndingRange_ = 0.0f;
    engine::Subscription levelGates_;

    // One record per level for the report's `levelRecords`.
    LevelRecords levelRecords_;
};

}  // namespace app
