/*
 * Sets up a full game run in a world and gathers the figures for its exit report. Setup installs
 * the services, the scripted input and the scene, then subscribes to the game's events; from there
 * the handlers raise counters as the world steps. Finished compares one of those counters with the
 * level limit, End writes the input recording, and FillReport joins the counters with values read
 * from the live game objects. Setup has to come first, since the handlers and several reports
 * depend on the world and manager it stores.
 */
#include "app/GameSession.h"

#include "app/AppOptions.h"
#include "engine/core/EngineServices.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/time/Clock.h"
#include "engine/storage/SqliteEventStore.h"
#include "game/content/GameScene.h"
#include "game/debug/Autoplayer.h"
#include "game/economy/PlayerWallet.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameState.h"
#include "game/flow/GameplayController.h"
#include "game/flow/GameplayStage.h"
#include "game/elements/YearManager.h"
#include "game/elements/MathGateManager.h"
#include "game/flow/LevelManager.h"
#include "game/offers/PopupOfferController.h"
#include "marketing/MarketingManager.h"
#include "marketing/ads/AdsManager.h"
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

#include <nlohmann/json.hpp>

#include <algorithm>

namespace app {

GameSession::GameSession() = default;
GameSession::~GameSession() = default;

// Any step that fails returns false at once with the reason in error. The order matters: the
// script's header feeds the services, the input must exist before a script is attached to it, and
// the events can only be followed once the scene has made their owners.
bool GameSession::Setup(engine::World& world, const AppOptions& options, std::string& error) {
    world_ = &world;
    levelLimit_ = options.levels;

    // A recorded run's screen comes first: its pixels mean that screen's.
    std::optional<engine::ScriptedInputSource> script;
    // Read before any service is installed, so an unreadable script ends the set-up with the world
    // untouched by this method.
    if (!options.inputFile.empty()) {
        script = engine::ScriptedInputSource::FromFile(options.inputFile, error);
        if (!script) return false;
    }

    engine::EngineServicesDef services;
    // The size is taken only when the header gives both sides; one alone would mix the recorded
    // screen with the default one.
    if (script && script->header().screenWidth && script->header().screenHeight) {
        services.screenWidth = *script->header().screenWidth;
        services.screenHeight = *script->header().screenHeight;
    }
    if (script && script->header().dpi) services.dpi = *script->header().dpi;
    services.seed = options.seed;
    services.savePath = options.savePath;
    services.useDefaultSavePath = true;
    services.remoteConfigPath = options.remoteConfigFile;
    // The word "none" must not reach analyticsPath, where it would stand as a file name. An empty
    // path is passed on as it is.
    services.analyticsDisabled = options.analyticsPath == "none";
    if (!services.analyticsDisabled) services.analyticsPath = options.analyticsPath;
    if (!engine::InstallEngineServices(world, services, error)) return false;

    if (!InstallScriptedInput(world, options, script, error)) return false;

    game::GameSceneDef def;
    def.assetsDir = options.assetsDir;
    game::GameSceneHandles handles;
    if (!game::BuildGameScene(world, def, handles, error)) return false;
    // Stored before the Follow calls below, because FollowGates and WatchPlinkoIncome read the
    // member and skip their work on the gameplay and the wallet while it is null.
    manager_ = handles.gameManager;
    manager_->forceDebugConsole = options.debugConsole;
    if (options.autoplay) {
        auto* autoplayer =
            world.scene().CreateGameObject("Autoplayer")->AddComponent<game::Autoplayer>();
        // An empty profile name skips the parser and leaves None, which is still handed to
        // ApplySkillProfile.
        game::Autoplayer::SkillProfile profile = game::Autoplayer::SkillProfile::None;
        if (!options.autoplayProfile.empty() &&
            !game::Autoplayer::ParseSkillProfile(options.autoplayProfile, profile)) {
            error = "unknown autoplay profile '" + options.autoplayProfile + "'";
            return false;
        }
        // Without --seed the profile gets 0, so this argument is the same in each unseeded run.
        autoplayer->ApplySkillProfile(profile, options.seed.value_or(0));
        autoplayer->adsChoice = options.ads == "decline" ? game::Autoplayer::AdsChoice::Decline
                                                         : game::Autoplayer::AdsChoice::Accept;
        // "best" has no branch here: the autoplayer then keeps the steering it was created with.
        if (options.autoplayGates == "worst")
            autoplayer->gateSteering = game::Autoplayer::GateSteering::Worst;
        if (options.autoplayGates == "ignore")
            autoplayer->gateSteering = game::Autoplayer::GateSteering::Ignore;
    }
    FollowOffersAndAds(*manager_);
    FollowGates();
    levelRecords_.Follow(*manager_);

    // A level is fully finished when the finish panel hands over to the next level's menu.
    subscriptions_.Add(manager_->OnGameStateChanged.Subscribe([this](game::GameState from, game::GameState to) {
        // Counting on the way back to the menu, not on reaching FinishSuccess, lets the finish
        // panel play out before a --levels run stops.
        if (from == game::GameState::FinishSuccess && to == game::GameState::Menu) ++levelsFinished_;
        // Tried again on each state change, since the wallet may not exist yet during Setup. Once
        // the watch is active the call returns at once.
        WatchPlinkoIncome();
    }));
    if (game::GameplayController* gameplay = manager_->gameplayController.Get()) {
        // Deaths count failures only, while depth is the greatest reached in any finished
        // gameplay, won or lost. The controller is held through a Ref and checked on each call, so
        // the handler does not depend on a bare pointer.
        subscriptions_.Add(gameplay->OnGameplayFinished.Subscribe(
            [this, ref = engine::Ref<game::GameplayController>(gameplay)](bool success) {
                if (!success) ++deaths_;
                if (const game::GameplayController* g = ref.Get())
                    depth_ = std::max(depth_, LevelRecords::DepthReached(*g));
            }));
        // Other kinds of mini game fail the cast and add nothing.
        subscriptions_.Add(gameplay->OnMiniGameActivated.Subscribe([this](game::MiniGameBase* miniGame) {
            if (auto* sample = dynamic_cast<game::SampleMiniGame*>(miniGame))
                miniGameCoins_ += sample->HandedOverCoinCount();
        }));
    }
    return true;
}

void GameSession::FillAnalyticsReport(nlohmann::json& report) const {
    // The log writes at the end of each frame; what is still waiting is written as the run
    // ends, so it counts too.
    const auto* log = world_ ? world_->Get<engine::SqliteEventStore>() : nullptr;
    // With no event store in the world, or before Setup, the path is null and the count 0. With
    // 120 events written and 5 pending the count is 125.
    report["analyticsLog"] = log ? nlohmann::json(log->Path().string()) : nlohmann::json(nullptr);
    report["analyticsEvents"] =
        log ? log->WrittenCount() + static_cast<std::int64_t>(log->PendingCount()) : 0;
}

// Adds only successful outcomes: an ad show that reports failure or an offer closed unclaimed
// leaves the counters alone. Ads and offers are looked up separately, so a run lacking one still
// follows the other.
void GameSession::FollowOffersAndAds(game::GameManager& manager) {
    if (auto* ads = VornGames::Marketing::MarketingManager::Ads()) {
        subscriptions_.Add(ads->OnRewardedShowCompleted.Subscribe(
            [this](bool success, bool, const std::string&) { rewardedWatched_ += success ? 1 : 0; }));
        subscriptions_.Add(ads->OnInterstitialShowCompleted.Subscribe(
            [this](bool success) { interstitialsWatched_ += success ? 1 : 0; }));
    }
    game::GameplayController* gameplay = manager.gameplayController.Get();
    if (game::PopupOfferController* offers = gameplay ? gameplay->popupOffersController.Get() : nullptr)
        subscriptions_.Add(offers->OnPopupClosed.Subscribe(
            [this](game::PopupOfferBase*, bool claimed) { offersClaimed_ += claimed ? 1 : 0; }));
}

void GameSession::WatchPlinkoIncome() {
    // The main wallet exists from the game manager's first frame on.
    game::PlayerWallet* wallet = manager_ ? manager_->MainWallet() : nullptr;
    // One subscription serves the whole run; the Active test keeps repeated calls from replacing
    // it.
    if (plinkoIncomeWatch_.Active() || !wallet) return;
    plinkoIncomeWatch_ = wallet->OnCurrencyChanged.Subscribe(
        [this](game::PlayerWallet*, const game::TransactionData& transaction) {
            // The wallet reports its other changes here too, so only the two Plinko sources pass.
            // Each passing transaction counts as one coin, whatever its amount: changes of 5 and
            // 20 give 2 coins and an income of 25.
            if (transaction.SourceID != game::PlinkoCoinMultiplier::IncomeID &&
                transaction.SourceID != game::PlinkoGrinder::PlinkoGrinderEarningPrefKey)
                return;
            ++plinkoCoins_;
            plinkoIncome_ += transaction.ChangeAmount;
        });
}

// Runs after the services are installed, as it needs the world's input and clock. Replay and
// recording are independent, so a replayed run can itself be recorded.
bool GameSession::InstallScriptedInput(engine::World& world, const AppOptions& options,
                                       std::optional<engine::ScriptedInputSource>& script,
                                       std::string& error) {
    engine::Input* input = world.Get<engine::Input>();
    if (!input) {
        error = "the world has no input";
        return false;
    }
    if (script) {
        const engine::ScriptedInputSource::Header& header = script->header();
        // A window run replays the frame times only on its real clock; a headless one plays
        // back a window recording's frame times, then goes on at --dt.
        if (!header.frameTimes.empty() && dynamic_cast<engine::FixedStepClock*>(&world.clock()))
            world.SetClock(std::make_unique<engine::PlaybackClock>(header.frameTimes, options.dt));
        // A window's screen may differ from the recorded one: the script's pixels are moved
        // to the same places of this screen.
        std::vector<engine::ScriptedInputSource::Entry> entries = script->Entries();
        // Each axis is scaled on its own. A script from a 540 by 960 screen played on one of 1080
        // by 1200 gets the factors 2 and 1.25, so a press at (100, 400) lands at (200, 500). Equal
        // sizes skip the step and leave the positions exact.
        if (header.screenWidth && header.screenHeight &&
            (*header.screenWidth != input->ScreenWidth() ||
             *header.screenHeight != input->ScreenHeight())) {
            const glm::vec2 scale(static_cast<float>(input->ScreenWidth()) / *header.screenWidth,
                                  static_cast<float>(input->ScreenHeight()) / *header.screenHeight);
            for (auto& entry : entries) entry.event.position *= scale;
        }
        input->AddSource(std::make_unique<engine::ScriptedInputSource>(std::move(entries), header));
    }
    // The recorder exists only with --record; End takes its absence to mean there is nothing to
    // write. The file name is kept because the options are not stored.
    if (!options.recordFile.empty()) {
        recordFile_ = options.recordFile;
        recorder_ = std::make_unique<RunRecorder>();
        recorder_->Start(world, options);
    }
    return true;
}

// To be called after the last frame, when the input is complete. A false return makes the window
// run exit with status 1.
bool GameSession::End(std::string& error) {
    if (!recorder_) return true;
    return recorder_->Write(recordFile_, error);
}

// The default limit of -1 never ends the run. With --levels 3 this turns true on the third return
// from the finish panel to the menu.
bool GameSession::Finished() const { return levelLimit_ > 0 && levelsFinished_ >= levelLimit_; }

// Game objects are looked up afresh and may be missing, for which the report gets None, 0 or an
// empty wallet in place of a missing key.
void GameSession::FillReport(nlohmann::json& report) const {
    game::GameManager* manager = game::GameManager::InstanceIfExists();
    report["gameState"] = game::GameStateName(manager ? manager->CurrentGameState() : game::GameState::None);
    game::GameplayController* gameplay = manager ? manager->gameplayController.Get() : nullptr;
    report["gameplayStage"] =
        game::GameplayStageName(gameplay ? gameplay->CurrentStage() : game::GameplayStage::None);
    game::LevelManager* levels = game::LevelManager::InstanceIfExists();
    report["linearLevelIndex"] = levels ? levels->LinearLevelIndex() : 0;
    report["wallet"] = manager && manager->MainWallet() ? manager->MainWallet()->CurrencyAmount() : 0.0f;
    report["levelsFinished"] = levelsFinished_;
    FillAnalyticsReport(report);
    report["deaths"] = deaths_;
    report["rewardedWatched"] = rewardedWatched_;
    report["interstitialsWatched"] = interstitialsWatched_;
    report["offersClaimed"] = offersClaimed_;
    report["plinkoCoins"] = plinkoCoins_;
    report["plinkoIncome"] = plinkoIncome_;
    report["depth"] = depth_;
    report["miniGameCoins"] = miniGameCoins_;
    FillTrackElementReport(report, gameplay);
    FillGateReport(report);
    report["levelRecords"] = levelRecords_.ToJson();
}

void GameSession::FollowGates() {
    game::LevelManager* levels = game::LevelManager::InstanceIfExists();
    if (levels) {
        subscriptions_.Add(levels->OnRunnerLevelCreated.Subscribe([this](game::RunnerLevel* level) {
            game::MathGateManager* gates =
                level ? level->GetManager<game::MathGateManager>() : nullptr;
            // Assigning replaces the previous level's subscription, so only the newest level is
            // followed, and a level without gates leaves an empty one. The count itself runs on
            // across levels: 4 gates in one and 3 in the next give 7.
            levelGates_ = gates ? gates->OnMathGateConsumed.Subscribe(
                                      [this](game::MathGate*) { ++gatesPassed_; })
                                : engine::Subscription();
        }));
    }
    game::GameplayController* gameplay = manager_ ? manager_->gameplayController.Get() : nullptr;
    if (!gameplay) return;
    // The bare gameplay pointer is used only inside an event that the same object raises, so it is
    // alive whenever the handler runs.
    subscriptions_.Add(
        gameplay->OnGameplayStageChanged.Subscribe([this, gameplay](game::GameplayStage stage) {
            if (stage != game::GameplayStage::PreEnding) return;
            game::MainPlayerController* player = gameplay->MainPlayerController();
            game::ProjectileThrower* thrower = player ? player->projectileThrower.Get() : nullptr;
            game::ProjectileThrowerStats* stats = thrower ? thrower->Stats() : nullptr;
            // The flag is set only past this point, so it also means that the three percentages
            // hold real readings. A later level reaching the stage overwrites them, and the report
            // shows the last.
            if (!stats) return;
            reachedPreEnding_ = true;
            preEndingPower_ = stats->Power.FinalPercent();
            preEndingRate_ = stats->Rate.FinalPercent();
            preEndingRange_ = stats->Range.FinalPercent();
        }));
}

void GameSession::FillGateReport(nlohmann::json& report) const {
    report["gatesPassed"] = gatesPassed_;
    // The key is left out when no reading was taken, which keeps that case apart from percentages
    // of zero.
    if (reachedPreEnding_)
        report["preEndingGunPercent"] = {
            {"power", preEndingPower_}, {"rate", preEndingRate_}, {"range", preEndingRange_}};
}

// Uses no counters of the session, only the gameplay controller, which may be null and then gives
// zeros.
void GameSession::FillTrackElementReport(nlohmann::json& report,
                                         game::GameplayController* gameplay) {
    report["enemiesKilled"] = gameplay ? gameplay->EnemiesKilled() : 0;
    report["knockBacks"] = gameplay ? gameplay->KnockBacks() : 0;
    game::YearManager* years = gameplay ? gameplay->yearManager.Get() : nullptr;
    report["yearLevel"] = years ? years->HighestYearLevel() : 0;
}

}  // namespace app
