#pragma once
// A built-in player for headless runs and demos. It plays the game the way a person does: it
// taps the open scene (or presses the start button) in the menu, steers with a finger drag
// while the runner runs, and presses the panels' buttons through the UI event system. On the
// pre-ending stretch it steers at the next standing block, as a player aims at it. It looks at
// the game but never calls it: everything it does goes through input, so a run exercises the
// same paths as a real player.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "game/flow/GameState.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Button;
class Input;
}  // namespace engine

namespace game {

class EnemyManager;
class GameManager;
class GameplayController;
class LevelManager;
class MainPlayerController;
class MathGate;
class MathGateManager;
class ObstacleManager;
class RoadManager;
class RunnerFollowerBase;
class RunnerLevel;
class YearItemManager;

/// Scene component; needs the world's Input and UI EventSystem.
class Autoplayer final : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    Autoplayer() { SetUpdateEventMask(engine::kUseUpdate); }
    /// How the autoplayer picks a gate panel to walk through.
    enum class GateSteering {
        Best = 0,    ///< the panel that helps the gun most, as its operation and number read
        Worst = 1,   ///< the panel that helps least (a careless player)
        Ignore = 2,  ///< no aim: the plain left-right sweep
    };

    /// How the autoplayer leaves the menu.
    enum class StartMode {
        Tap = 0,          ///< a tap on the open scene
        StartButton = 1,  ///< the menu's start button
        Alternate = 2,    ///< the start button and a tap by turns, one per menu entry
    };

    /// What the autoplayer does with an offer of a rewarded ad.
    enum class AdsChoice {
        Accept = 0,   ///< presses the ad buttons and watches the placeholder ads to the reward
        Decline = 1,  ///< declines every rewarded offer
    };

    /// A player's skill: a set of the habits below. None keeps the fields as they are set.
    enum class SkillProfile {
        None = 0,      ///< the fields as set (the built-in player of the e2e runs)
        Careful = 1,   ///< best gates, a steady aim, round every obstacle, buys all it can, watches ads
        Average = 2,   ///< mostly good gates, a loose aim, up to two upgrades a menu, half the ads
        Careless = 3,  ///< any gate, a sweep instead of an aim, into obstacles, rare upgrades, no ads
    };

    /// The game manager to watch (the scene's one when unset).
    engine::Ref<game::GameManager> gameManager;
    /// How the menu is left.
    StartMode startMode = StartMode::Alternate;
    /// Unscaled seconds in a state before the first action, like a player's reaction.
    float reactionDelay = 0.4f;
    /// Unscaled seconds between two attempts when a button is not there or not usable yet.
    float retryInterval = 0.25f;
    /// Half the width of the steering sweep, as a fraction of the screen width.
    float steerAmplitude = 0.3f;
    /// Seconds of one full left-right-left sweep.
    float steerPeriod = 2.0f;
    /// How gate panels are chosen.
    GateSteering gateSteering = GateSteering::Best;
    /// How far ahead a gate is looked at, world units of chain distance.
    float gateLookAhead = 30.0f;
    /// Largest sideways change of the runner's road offset per frame while aiming (-1..1 units).
    float gateSteerStep = 0.05f;
    /// On the pre-ending stretch, steer at the next standing block instead of sweeping.
    bool aimAtBlocks = true;
    /// Multipliers bought on the Plinko upgrade screen before continuing.
    int plinkoPurchases = 2;
    /// Most multiplier drags (onto free holders, or onto a twin to merge) per upgrade stage.
    int plinkoMoves = 6;
    /// Unscaled seconds the upgrade stage's camera is given to settle before the first drag.
    float plinkoSettleDelay = 1.5f;
    /// Frames one multiplier drag takes from press to release.
    int plinkoDragFrames = 8;
    /// Upgrades bought in the menu per level (when affordable).
    int menuUpgradePurchases = 1;
    /// Buttons pressed, in order of preference, to get past the finish panel's stages.
    std::vector<std::string> finishButtons{"ContinueButton", "NoThanksButton"};
    /// Buttons pressed in the menu (after the popup offers), to close other popups in the way.
    std::vector<std::string> popupButtons;
    /// Rewarded offers: accept (watch the ad) or decline.
    AdsChoice adsChoice = AdsChoice::Accept;
    /// Unscaled seconds an accepting autoplayer waits for a rewarded ad to become ready (or for
    /// a decline button to fade in) before it declines.
    float adWaitLimit = 12.0f;
    /// Rewarded presses per offer before an accepting autoplayer gives up and declines.
    int rewardedAttemptsPerOffer = 2;

    /// Levels that went from the finish panel on to the next level.
    int LevelsFinished() const { return levelsFinished_; }
    /// Finishes reached by dying rather than by completing the level.
    int Deaths() const { return deaths_; }
    /// Button presses that reached a usable button.
    int ButtonsPressed() const { return buttonsPressed_; }
    /// Taps on the open scene.
    int Taps() const { return taps_; }
    /// Multiplier drags finished on Plinko upgrade screens.
    int PlinkoMoves() const { return plinkoMovesDone_; }
    /// True while the steering finger is down.
    bool IsSteering() const { return steering_; }
    /// Chain distance ahead of the runner within which it aims at year rows and enemies, world
    /// units.
    float aimLookAhead = 30.0f;
    /// Chain distance ahead within which it steers round obstacles, world units.
    float avoidLookAhead = 12.0f;
    /// Finger inches per frame for an offset error of 1 (the steering gain; inches, so the
    /// runner answers the same on every screen density).
    float aimGain = 0.05f;
    /// Most finger inches per frame while aiming.
    float aimMaxStep = 0.04f;

    /// Chance (0..1) per gate that the panel aimed at is a random one, not the one gateSteering
    /// picks.
    float gateMistakeChance = 0.0f;
    /// Largest aiming error across the road (offset units, -1..1 is the road), drawn anew
    /// every aimErrorPeriod seconds; applies to year rows, enemies and pre-ending lanes.
    float aimError = 0.0f;
    /// Seconds one aiming error holds.
    float aimErrorPeriod = 1.5f;
    /// Lines up with year rows and enemies ahead (off: the weave goes on past them).
    bool aimAtTargets = true;
    /// Steers round obstacles ahead (off: runs into whatever is in the way).
    bool avoidObstacles = true;
    /// With adsChoice Accept: chance (0..1) that one rewarded offer is taken, drawn per offer.
    float adAcceptChance = 1.0f;
    /// Chance (0..1) per menu that the player looks at the upgrades at all.
    float upgradeChance = 1.0f;
    /// Buys the cheapest affordable upgrade card instead of pressing the first usable one.
    bool buyCheapestUpgrade = false;
    /// Upgrades bought on the finish panel's upgrade stage per level (when affordable).
    int finishUpgradePurchases = 0;

    /// Sets the habits of a profile (None changes nothing) and seeds the generator its mistakes
    /// come from. That generator is the autoplayer's own, so the game's random numbers stay the
    /// same whatever the player does with them.
    void ApplySkillProfile(SkillProfile profile, std::uint64_t seed);
    /// The profile of a name ("careful", "average", "careless"); false for another name.
    static bool ParseSkillProfile(const std::string& name, SkillProfile& profile);

    /// Where the runner should be across the road (offset -1..1) for what is in sight: round
    /// the nearest obstacle ahead, else at the nearest target (year row, living enemy). False
    /// when nothing is in sight.
    bool AimOffset(float& offset) const;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // What the steering looks at in one frame. Found once at the start of each Update, so the
    // helpers below do not each search the world for the same objects again.
    struct FrameView {
        engine::Input* input = nullptr;
        GameManager* manager = nullptr;
        GameplayController* gameplay = nullptr;
        MainPlayerController* player = nullptr;
        RunnerFollowerBase* runner = nullptr;
        RunnerLevel* level = nullptr;
        RoadManager* roads = nullptr;
    };
    FrameView LookAtGame(GameManager* manager, engine::Input* input) const;
    bool AimOffsetIn(const FrameView& view, float& offset) const;
    // The level's managers the steering reads, kept while the level stays (found ones only,
    // so a kind the level lacks is asked for again).
    struct LevelManagers {
        engine::Ref<RunnerLevel> level;
        engine::Ref<MathGateManager> gates;
        engine::Ref<ObstacleManager> obstacles;
        engine::Ref<YearItemManager> years;
        engine::Ref<EnemyManager> enemies;
    };
    template <typename T>
    T* ManagerOf(RunnerLevel* level, engine::Ref<T> LevelManagers::*slot) const;

    game::GameManager* Manager() const;
    void EnterState(GameState state);
    void Act(GameState state);
    bool Press(const std::string& buttonName);
    bool PressButton(engine::Button* button);
    bool PressFirst(const std::vector<std::string>& buttonNames);
    bool TapOpenScene();
    bool HandleAdPanels();
    bool ActOnFinishPanel();
    bool ActOnPopupOffers();
    bool PressRewarded(const std::string& rewardedButton, const std::string& declineButton);
    void Steer();
    bool SteerToward(float targetOffset);
    bool SteerTowardGate();
    void DragFingerBy(float pixels);
    bool AimAtBlock();
    void ReleaseFinger();
    bool PlanPlinkoMove();
    void StepPlinkoDrag();
    // The habits of a profile.
    bool BuyCheapestUpgrade();
    bool WantsRewarded();
    float AimErrorNow() const;
    int MistakePanelFor(const MathGate* gate, int panelCount);

    FrameView view_;  // this frame's, valid inside Update only
    mutable engine::Ref<GameManager> foundManager_;  // the scene's, once found
    mutable engine::Ref<LevelManager> foundLevels_;   // likewise
    mutable LevelManagers levelManagers_;
    GameState state_ = GameState::None;
    bool started_ = false;
    double stateTime_ = 0.0;
    double nextActionTime_ = 0.0;
    double steerTime_ = 0.0;
    float fingerX_ = 0.0f;
    bool tapHeld_ = false;
    bool steering_ = false;
    bool stateEventPending_ = false;
    int purchasesThisState_ = 0;
    int levelsFinished_ = 0;
    int deaths_ = 0;
    int buttonsPressed_ = 0;
    int taps_ = 0;
    int menuEntries_ = 0;
    double lastProgressTime_ = 0.0;
    int rewardedAttempts_ = 0;
    // A multiplier drag on the Plinko upgrade screen, in screen pixels.
    struct PlinkoDrag {
        bool active = false;
        glm::vec2 from{0.0f};
        glm::vec2 to{0.0f};
        int frame = 0;
    };
    PlinkoDrag plinkoDrag_;
    int plinkoMovesThisState_ = 0;
    int plinkoMovesDone_ = 0;
    int aimColumn_ = -1;   // lane of pre-ending blocks aimed at, -1 before choosing
    float aimLaneX_ = 0.0f;  // world x of that lane
    // The profile's mistakes, never the game's generator (AimOffset, a look, draws its aim).
    mutable engine::Random habits_;
    bool adDecided_ = false;         // an offer's accept-or-decline has been drawn
    bool adTaken_ = true;
    bool skipUpgrades_ = false;      // this menu the upgrades go unlooked at
    mutable double aimErrorUntil_ = -1.0;  // unscaled time the current aiming error holds to
    mutable float aimErrorNow_ = 0.0f;
    double clock_ = 0.0;             // unscaled seconds since start
    engine::Ref<MathGate> mistakeGate_;  // the gate the last mistake was drawn for
    int mistakePanel_ = -1;          // its panel aimed at by mistake, -1: none
    engine::Subscription gameplayFinished_;
    engine::Subscription stateChanged_;
    // AimOffset's lists, kept between frames so that steering allocates nothing.
    struct AimSpan {
        float lo, hi;
    };
    mutable std::vector<AimSpan> aimSpans_;
    mutable std::vector<std::pair<float, AimSpan>> aimFound_;
    mutable std::vector<engine::Collider*> aimColliders_;
};

}  // namespace game
