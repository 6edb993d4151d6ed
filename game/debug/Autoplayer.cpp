#include "game/debug/Autoplayer.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/economy/UpgradeItemBase.h"
#include "game/economy/UpgradeItemWidget.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/elements/EnemyBase.h"
#include "game/elements/EnemyManager.h"
#include "game/elements/ObstacleBase.h"
#include "game/elements/ObstacleManager.h"
#include "game/elements/ObstacleSpeedBand.h"
#include "game/elements/BombLayer.h"
#include "game/elements/MathGate.h"
#include "game/elements/MathGateManager.h"
#include "game/elements/MathGateSub.h"
#include "game/elements/MathGateSubBomb.h"
#include "game/elements/PreEndingRoadBreakable.h"
#include "game/elements/YearItemController.h"
#include "game/elements/YearItemManager.h"
#include "game/flow/GameplayController.h"
#include "marketing/MarketingManager.h"
#include "marketing/ads/AdsManager.h"
#include "marketing/ads/InterstitialDummyPanel.h"
#include "marketing/ads/RewardedDummyPanel.h"
#include "game/flow/GameplayStage.h"
#include "game/flow/LevelManager.h"
#include "game/plinko/PlinkoCoinMultiplier.h"
#include "game/plinko/PlinkoCoinMultiplierSpawner.h"
#include "game/plinko/PlinkoInputHandler.h"
#include "game/plinko/PlinkoMultiplierHolder.h"
#include "game/plinko/PlinkoUpgradeStage.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/player/MainPlayerController.h"
#include "game/player/ProjectileThrower.h"
#include "game/player/ProjectileThrowerStats.h"
#include "game/track/PreEndingSplineRoad.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerFollowerBase.h"
#include "game/track/RunnerFollowerInput.h"
#include "game/track/RunnerLevel.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>
#include <optional>

#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr double kTwoPi = 6.283185307179586;

/// What walking through a panel is worth to the gun, from what the panel shows: its stat, its
/// operation and number (a hidden panel shows nothing and is worth nothing). Rate speeds up the
/// throwing and counts most; a bomb panel is worth its skill bombs.
float PanelWorth(const MathGateSub& panel, const ProjectileThrowerStats* stats) {
    if (panel.IsHidden) return 0.0f;
    const GameplayElementStat* stat = nullptr;
    float weight = 1.0f;
    switch (panel.GateKind()) {
        case MathGateKind::Power:
            stat = stats ? &stats->Power : nullptr;
            weight = 0.5f;
            break;
        case MathGateKind::Rate:
            stat = stats ? &stats->Rate : nullptr;
            weight = 1.0f;
            break;
        case MathGateKind::Range:
            stat = stats ? &stats->Range : nullptr;
            weight = 0.3f;
            break;
        case MathGateKind::Bomb: {
            const auto* bomb = dynamic_cast<const MathGateSubBomb*>(&panel);
            const BombLayer* layer = bomb ? bomb->bombLayer.Get() : nullptr;
            return layer ? 8.0f * static_cast<float>(layer->BombCount()) : 0.0f;
        }
        case MathGateKind::None:
            return 0.0f;
    }
    if (!stat) return 0.0f;
    const float now = stat->FinalPercent();
    // The game's own rule, read off the panel as a player reads "+10 Rate" or "x2 Power".
    return weight * (const_cast<MathGateSub&>(panel).ApplyOperation(now) - now);
}

// Where the steering finger rests, as fractions of the screen: low and centred, clear of the
// HUD at the top.
constexpr float kSteerHeight = 0.3f;

// Points tried, in order, for a tap on the open scene (fractions of the screen).
constexpr glm::vec2 kOpenScenePoints[] = {
    {0.5f, 0.62f}, {0.5f, 0.72f}, {0.25f, 0.62f}, {0.75f, 0.62f}};

}  // namespace

game::GameManager* Autoplayer::Manager() const {
    if (game::GameManager* manager = gameManager.Get()) return manager;
    // A live singleton stays the registered one until it is destroyed.
    if (game::GameManager* found = foundManager_.Get()) return found;
    game::GameManager* found = game::GameManager::InstanceIfExists();
    foundManager_ = found;
    return found;
}

template <typename T>
T* Autoplayer::ManagerOf(RunnerLevel* level, engine::Ref<T> LevelManagers::*slot) const {
    if (!level) return nullptr;
    if (levelManagers_.level.Get() != level) levelManagers_ = LevelManagers{level, {}, {}, {}, {}};
    engine::Ref<T>& kept = levelManagers_.*slot;
    if (T* manager = kept.Get()) return manager;
    T* found = level->GetManager<T>();
    kept = found;
    return found;
}

void Autoplayer::Start() {
    game::GameManager* manager = Manager();
    if (!manager) {
        engine::Log::Warning("Autoplayer: no game manager to play");
        return;
    }
    // A level counts as finished when its finish panel hands over to the next level's menu.
    // That can happen within one frame (a finish panel without stages), too fast for the
    // per-frame look at the state, so the state event is followed instead.
    // Entries are noted from the event too, so a state left and re-entered between two frames
    // still counts as a fresh entry (with a fresh reaction delay).
    stateChanged_ =
        manager->OnGameStateChanged.Subscribe([this](GameState previous, GameState current) {
            if (previous == GameState::FinishSuccess && current == GameState::Menu)
                ++levelsFinished_;
            if (current == GameState::Menu) ++menuEntries_;
            stateEventPending_ = true;
        });
    if (GameplayController* gameplay = manager->gameplayController.Get())
        gameplayFinished_ = gameplay->OnGameplayFinished.Subscribe([this](bool success) {
            if (!success) ++deaths_;
        });
}

void Autoplayer::Update() {
    game::GameManager* manager = Manager();
    engine::Input* input = engine::World::Service<engine::Input>();
    if (!manager || !input) return;
    const double dt = engine::Time::UnscaledDeltaTime();
    clock_ += dt;

    // A tap is a press on one frame and a release on the next.
    if (tapHeld_) {
        input->Release(input->MousePosition().x, input->MousePosition().y);
        tapHeld_ = false;
    }

    const GameState state = manager->CurrentGameState();
    if (!started_ || state != state_ || stateEventPending_) EnterState(state);
    stateTime_ += dt;

    if (state == GameState::Gameplay) {
        view_ = LookAtGame(manager, input);
        Steer();
        view_ = FrameView{};
        return;
    }
    if (plinkoDrag_.active) {
        StepPlinkoDrag();
        return;
    }
    if (stateTime_ < nextActionTime_) return;
    nextActionTime_ = stateTime_ + retryInterval;
    Act(state);
}

void Autoplayer::EnterState(GameState state) {
    if (state != GameState::Gameplay) ReleaseFinger();
    stateEventPending_ = false;
    started_ = true;
    state_ = state;
    stateTime_ = 0.0;
    nextActionTime_ = reactionDelay;
    purchasesThisState_ = 0;
    lastProgressTime_ = 0.0;
    rewardedAttempts_ = 0;
    plinkoMovesThisState_ = 0;
    adDecided_ = false;
    skipUpgrades_ = state == GameState::Menu && upgradeChance < 1.0f &&
                    !(habits_.Value() < upgradeChance);
    if (plinkoDrag_.active) {
        if (auto* input = engine::World::Service<engine::Input>())
            input->Release(plinkoDrag_.to.x, plinkoDrag_.to.y);
        plinkoDrag_.active = false;
    }
}

void Autoplayer::Act(GameState state) {
    // A placeholder ad covers every screen and holds the game until it is closed.
    if (HandleAdPanels()) return;
    switch (state) {
        case GameState::Menu: {
            if (ActOnPopupOffers()) return;
            if (PressFirst(popupButtons)) return;
            if (!skipUpgrades_ && purchasesThisState_ < menuUpgradePurchases &&
                (buyCheapestUpgrade ? BuyCheapestUpgrade() : Press("UpgradeButton"))) {
                ++purchasesThisState_;
                return;
            }
            const bool useButton = startMode == StartMode::StartButton ||
                                   (startMode == StartMode::Alternate && menuEntries_ % 2 == 1);
            if (useButton) {
                if (!Press("StartButton")) TapOpenScene();
            } else if (!TapOpenScene()) {
                Press("StartButton");
            }
            return;
        }
        case GameState::PlinkoUpgrade:
            if (purchasesThisState_ < plinkoPurchases && Press("BuyButton")) {
                ++purchasesThisState_;
                return;
            }
            if (plinkoMovesThisState_ < plinkoMoves) {
                if (stateTime_ < plinkoSettleDelay) return;  // the camera is still on its way
                if (PlanPlinkoMove()) return;
            }
            Press("ContinueButton");
            return;
        case GameState::FinishSuccess:
            ActOnFinishPanel();
            return;
        case GameState::FinishFail:
            Press("RetryButton");
            return;
        default:
            return;  // loading and the Plinko run need no input
    }
}

bool Autoplayer::Press(const std::string& buttonName) {
    engine::EventSystem* events = engine::EventSystem::current();
    return events && PressButton(events->FindButton(buttonName));
}

bool Autoplayer::PressButton(engine::Button* button) {
    // A press with the finger on the button's centre, released on the next frame: the click
    // lands then, through the input like a player's, so a recorded run holds every press.
    engine::EventSystem* events = engine::EventSystem::current();
    auto* input = engine::World::Service<engine::Input>();
    if (!events || !input || tapHeld_ || steering_ || plinkoDrag_.active) return false;
    if (!button || !button->IsActive() || !button->IsInteractable()) return false;
    engine::RectTransform* rect = button->rectTransform();
    const glm::vec2 centre(rect->LocalToWorld(rect->rect().center()));
    // Only a press that reaches the button: something on top of it would take the press.
    engine::Graphic* hit = events->Raycast(centre);
    engine::Transform* target = button->gameObject()->transform();
    engine::Transform* at = hit ? hit->gameObject()->transform() : nullptr;
    while (at && at != target) at = at->parent();
    if (!at) return false;
    input->Press(centre.x, centre.y);
    tapHeld_ = true;
    ++buttonsPressed_;
    return true;
}

bool Autoplayer::HandleAdPanels() {
    auto* ads = VornGames::Marketing::MarketingManager::Ads();
    if (!ads) return false;
    // While a placeholder ad is up it takes every touch: its own buttons are all there is.
    // The wait for the next offer's ad counts from the end of this one.
    if (auto* rewarded = ads->rewardedDummyPanel.Get(); rewarded && rewarded->IsShown()) {
        // Accepting: the reward once the countdown is over; declining: leave at once.
        if (Press(adsChoice == AdsChoice::Accept ? "GetRewardButton" : "CloseAdButton")) {
            rewardedAttempts_ = 0;
            adDecided_ = false;  // the next offer is a new decision
        }
        lastProgressTime_ = stateTime_;
        return true;
    }
    if (auto* interstitial = ads->interstitialDummyPanel.Get(); interstitial && interstitial->IsShown()) {
        Press("CloseAdButton");
        lastProgressTime_ = stateTime_;
        return true;
    }
    return false;
}

bool Autoplayer::PressRewarded(const std::string& rewardedButton, const std::string& declineButton) {
    const bool accept = WantsRewarded();
    if (accept && rewardedAttempts_ < rewardedAttemptsPerOffer && Press(rewardedButton)) {
        ++rewardedAttempts_;
        lastProgressTime_ = stateTime_;
        return true;
    }
    // An accepting player waits a while for the ad (or for its answer) before declining.
    if (accept && rewardedAttempts_ < rewardedAttemptsPerOffer &&
        stateTime_ - lastProgressTime_ < adWaitLimit)
        return false;
    if (!Press(declineButton)) return false;
    lastProgressTime_ = stateTime_;
    rewardedAttempts_ = 0;
    adDecided_ = false;
    return true;
}

bool Autoplayer::WantsRewarded() {
    if (adsChoice != AdsChoice::Accept) return false;
    if (adAcceptChance >= 1.0f) return true;
    if (!adDecided_) {
        adTaken_ = habits_.Value() < adAcceptChance;
        adDecided_ = true;
    }
    return adTaken_;
}

bool Autoplayer::ActOnFinishPanel() {
    // The finish panel's upgrade cards (income, year) come before its continue button.
    if (purchasesThisState_ < finishUpgradePurchases && BuyCheapestUpgrade()) {
        ++purchasesThisState_;
        lastProgressTime_ = stateTime_;
        return true;
    }
    for (const std::string& name : finishButtons) {
        if (name == "NoThanksButton") continue;  // declining is PressRewarded's decision
        if (Press(name)) {
            lastProgressTime_ = stateTime_;
            rewardedAttempts_ = 0;
            return true;
        }
    }
    return PressRewarded("RewardedButton", "NoThanksButton");
}

bool Autoplayer::ActOnPopupOffers() {
    engine::EventSystem* events = engine::EventSystem::current();
    engine::Button* decline = events ? events->FindButton("OfferNoThanksButton") : nullptr;
    engine::Button* claim = events ? events->FindButton("OfferClaimButton") : nullptr;
    if (!decline && !claim) return false;  // no popup is up
    PressRewarded("OfferClaimButton", "OfferNoThanksButton");
    // While a popup is up nothing behind it can be used.
    return true;
}

bool Autoplayer::PressFirst(const std::vector<std::string>& buttonNames) {
    for (const std::string& name : buttonNames)
        if (Press(name)) return true;
    return false;
}

bool Autoplayer::TapOpenScene() {
    auto* input = engine::World::Service<engine::Input>();
    engine::EventSystem* events = engine::EventSystem::current();
    if (!input || tapHeld_) return false;
    const glm::vec2 screen(static_cast<float>(input->ScreenWidth()),
                           static_cast<float>(input->ScreenHeight()));
    for (const glm::vec2& fraction : kOpenScenePoints) {
        const glm::vec2 point = fraction * screen;
        if (events && events->Raycast(point)) continue;  // a control or a popup is there
        input->Press(point.x, point.y);
        tapHeld_ = true;
        ++taps_;
        return true;
    }
    return false;
}

// ---- Aiming and avoiding: what a player sees ahead on the road ----

namespace {

/// The offset (-1..1) across the road of a world point near a centre-line point (offset 0) of
/// the road, and the road's half width there.
float OffsetAt(const RoadBase::RoadPoint& centre, const glm::vec3& world, float& halfWidth) {
    halfWidth = std::max(centre.RoadWidth * 0.5f, 0.5f);
    return glm::dot(world - centre.Position, centre.Right) / halfWidth;
}

}  // namespace

Autoplayer::FrameView Autoplayer::LookAtGame(GameManager* manager, engine::Input* input) const {
    FrameView view;
    view.input = input;
    view.manager = manager;
    view.gameplay = manager ? manager->gameplayController.Get() : nullptr;
    view.player = view.gameplay ? view.gameplay->MainPlayerController() : nullptr;
    view.runner = view.player ? view.player->runnerFollower.Get() : nullptr;
    LevelManager* levels = foundLevels_.Get();
    if (!levels) {
        levels = LevelManager::InstanceIfExists();
        foundLevels_ = levels;
    }
    view.level = levels ? levels->CurrentRunnerLevelInstance() : nullptr;
    view.roads = view.level ? view.level->roadManager.Get() : nullptr;
    return view;
}

bool Autoplayer::AimOffset(float& offset) const {
    return AimOffsetIn(LookAtGame(Manager(), nullptr), offset);
}

bool Autoplayer::AimOffsetIn(const FrameView& view, float& offset) const {
    RunnerFollowerBase* runner = view.runner;
    RunnerLevel* level = view.level;
    RoadManager* roads = view.roads;
    if (!runner || !roads) return false;
    const float here = runner->ActiveRoadDistance();
    const float current = runner->ActiveRoadOffset();

    // Obstacles first: the spans across the road of the nearest obstacles ahead (those about
    // as far as the nearest, so two barriers side by side count together). A runner on a free
    // line holds it until they are passed; otherwise it heads for the nearest free line.
    using Span = AimSpan;
    std::vector<Span>& spans = aimSpans_;
    spans.clear();
    float nearestObstacle = avoidLookAhead;
    ObstacleManager* obstacles =
        avoidObstacles ? ManagerOf(level, &LevelManagers::obstacles) : nullptr;
    if (obstacles) {
        std::vector<std::pair<float, Span>>& found = aimFound_;
        found.clear();
        for (const auto& o : obstacles->Obstacles) {
            ObstacleBase* obstacle = o.Get();
            if (!obstacle) continue;
            // The cheap look first: most obstacles of a level are far behind or ahead.
            RunnerLevelObjectTransform* placed = obstacle->GetRunnerLevelObjectTransform();
            if (!placed) continue;
            const float ahead = placed->RoadDistance() - here;
            if (ahead < -0.5f || ahead > avoidLookAhead) continue;
            if (!obstacle->gameObject()->activeInHierarchy()) continue;
            if (dynamic_cast<ObstacleSpeedBand*>(obstacle)) continue;
            // The part that touches: the trigger, wherever it has moved or turned to.
            Span span{1e9f, -1e9f};
            obstacle->gameObject()->GetComponentsInChildren<engine::Collider>(aimColliders_);
            std::optional<RoadBase::RoadPoint> centre;  // one look at the road per obstacle
            for (engine::Collider* c : aimColliders_) {
                if (!c->isTrigger()) continue;
                const engine::Bounds b = c->bounds();
                float half = 0.0f;
                if (!centre) centre = roads->GetRoadPoint(placed->RoadDistance(), 0.0f);
                const float mid = OffsetAt(*centre, b.center, half);
                const float reach = std::max(b.extents.x, b.extents.z) / half;
                span.lo = std::min(span.lo, mid - reach);
                span.hi = std::max(span.hi, mid + reach);
            }
            if (span.lo > span.hi) continue;
            nearestObstacle = std::min(nearestObstacle, ahead);
            found.push_back({ahead, span});
        }
        for (const auto& [ahead, span] : found)
            if (ahead <= nearestObstacle + 2.0f) spans.push_back(span);
    }
    if (!spans.empty()) {
        const float margin = 0.3f;  // the runner's own half width and a little room
        auto isFree = [&](float x) {
            for (const Span& s : spans)
                if (x > s.lo - margin && x < s.hi + margin) return false;
            return x >= -0.9f && x <= 0.9f;
        };
        if (isFree(current)) {
            offset = current;
            return true;
        }
        // No way round: run squarely into the one in the way, so it alone wears out.
        float best = current;
        for (const Span& s : spans)
            if (current > s.lo - margin && current < s.hi + margin) best = (s.lo + s.hi) * 0.5f;
        float bestDistance = 1e9f;
        for (const Span& s : spans) {
            for (float x : {s.lo - margin - 0.02f, s.hi + margin + 0.02f}) {
                if (!isFree(x) || std::fabs(x - current) >= bestDistance) continue;
                best = x;
                bestDistance = std::fabs(x - current);
            }
        }
        offset = best;
        return true;
    }

    // Targets: the nearest living year row or enemy in sight. Bombs fly straight along +Z, so
    // the runner lines up with the target's world x where it runs now, not with the target's
    // place across its own stretch of road.
    float best = aimLookAhead;
    bool found = false;
    const RoadBase::RoadPoint pointHere = roads->GetRoadPoint(here, 0.0f);
    const glm::vec3 centreHere = pointHere.Position;
    auto consider = [&](RunnerLevelObjectTransform* placed, const glm::vec3& world) {
        if (!placed) return;
        const float ahead = placed->RoadDistance() - here;
        if (ahead < 1.5f || ahead > best) return;
        float half = 0.0f;
        best = ahead;
        const glm::vec3 level(world.x, centreHere.y, centreHere.z);
        offset = std::clamp(OffsetAt(pointHere, level, half), -0.85f, 0.85f);
        found = true;
    };
    if (!aimAtTargets) return false;
    if (YearItemManager* years = ManagerOf(level, &LevelManagers::years))
        for (const auto& r : years->YearItems)
            if (YearItemController* row = r.Get(); row && row->FrontItem())
                consider(row->GetRunnerLevelObjectTransform(), row->transform()->position());
    if (EnemyManager* enemies = ManagerOf(level, &LevelManagers::enemies))
        for (const auto& e : enemies->Enemies)
            if (EnemyBase* enemy = e.Get(); enemy && enemy->IsAlive()) {
                engine::Transform* part = enemy->movingObjTransform.Get();
                consider(enemy->GetRunnerLevelObjectTransform(),
                         part ? part->position() : enemy->transform()->position());
            }
    if (found && aimError > 0.0f)
        offset = std::clamp(offset + AimErrorNow(), -0.9f, 0.9f);
    return found;
}

bool Autoplayer::SteerToward(float targetOffset) {
    engine::Input* input = view_.input;
    RunnerFollowerBase* runner = view_.runner;
    if (!input || !runner || !steering_) return false;
    const float width = static_cast<float>(input->ScreenWidth());
    const float y = static_cast<float>(input->ScreenHeight()) * kSteerHeight;
    const float error = targetOffset - runner->ActiveRoadOffset();
    const float dpi = input->Dpi();
    const float step = std::clamp(error * aimGain, -aimMaxStep, aimMaxStep) * dpi;
    const float x = fingerX_ + step;
    if (x < width * 0.1f || x > width * 0.9f) {
        // The finger reached the edge: lift it and put it down in the middle again.
        input->Release(fingerX_, y);
        input->Press(width * 0.5f, y);
        fingerX_ = width * 0.5f;
        return true;
    }
    input->Move(x, y);
    fingerX_ = x;
    return true;
}

void Autoplayer::Steer() {
    engine::Input* input = view_.input;
    if (!input || stateTime_ < reactionDelay) return;
    const float width = static_cast<float>(input->ScreenWidth());
    const float y = static_cast<float>(input->ScreenHeight()) * kSteerHeight;
    if (!steering_) {
        if (tapHeld_) return;  // the start tap is still being let go
        input->Press(width * 0.5f, y);
        fingerX_ = width * 0.5f;
        steering_ = true;
        steerTime_ = 0.0;
        return;
    }
    if (gateSteering != GateSteering::Ignore && SteerTowardGate()) return;
    steerTime_ += engine::Time::UnscaledDeltaTime();
    if (aimAtBlocks && AimAtBlock()) {
        // The block aim moves the finger itself; the aim below carries on from where it is.
        fingerX_ = input->MousePosition().x;
        return;
    }
    const double phase = steerPeriod > 0.0f ? kTwoPi * steerTime_ / steerPeriod : 0.0;
    const float weave = static_cast<float>(std::sin(phase));
    float aim = 0.0f;
    // Nothing in sight: weave across the road, as a bored player does.
    if (!AimOffsetIn(view_, aim)) aim = 2.0f * steerAmplitude * weave;
    if (SteerToward(aim)) return;
    // No runner to watch: the finger sweeps the screen.
    fingerX_ = width * (0.5f + steerAmplitude * weave);
    input->Move(fingerX_, y);
}

bool Autoplayer::SteerTowardGate() {
    MainPlayerController* player = view_.player;
    RunnerFollowerBase* follower = view_.runner;
    RunnerLevel* level = view_.level;
    MathGateManager* gates = ManagerOf(level, &LevelManagers::gates);
    RoadManager* roads = view_.roads;
    if (!follower || !gates || !roads || !follower->IsInitialized()) return false;

    // The nearest gate still ahead of the runner's body.
    const float here = follower->ActiveRoadDistance();
    MathGate* next = nullptr;
    float nextDistance = std::numeric_limits<float>::max();
    for (const auto& ref : gates->MathGates()) {
        MathGate* gate = ref.Get();
        RunnerLevelObjectTransform* placement = gate ? gate->RunnerLevelObjectTransform() : nullptr;
        if (!placement || gate->IsConsumed()) continue;
        const float d = placement->roadDistance - here;
        if (d < -0.5f || d > gateLookAhead || d >= nextDistance) continue;
        next = gate;
        nextDistance = d;
    }
    if (!next) return false;

    ProjectileThrower* thrower = player->projectileThrower.Get();
    const ProjectileThrowerStats* stats = thrower ? thrower->Stats() : nullptr;
    MathGateSub* pick = nullptr;
    float pickWorth = 0.0f;
    for (const auto& ref : next->MathGateSubs()) {
        MathGateSub* panel = ref.Get();
        if (!panel) continue;
        const float worth = PanelWorth(*panel, stats);
        const bool better =
            gateSteering == GateSteering::Worst ? worth < pickWorth : worth > pickWorth;
        if (!pick || better) {
            pick = panel;
            pickWorth = worth;
        }
    }
    if (!pick) return false;
    if (gateMistakeChance > 0.0f) {
        const auto& panels = next->MathGateSubs();
        const int mistake = MistakePanelFor(next, static_cast<int>(panels.size()));
        if (mistake >= 0)
            if (MathGateSub* wrong = panels[static_cast<std::size_t>(mistake)].Get()) pick = wrong;
    }

    // Where the panel's middle is across the road, in road offsets.
    const float gateDistance = next->RunnerLevelObjectTransform()->roadDistance;
    const RoadBase::RoadPoint centre = roads->GetRoadPoint(gateDistance, 0.0f);
    if (!(centre.RoadWidth > 0.0f)) return false;
    const float target = glm::dot(pick->transform()->position() - centre.Position, centre.Right) /
                         (centre.RoadWidth * 0.5f);
    const float change =
        std::clamp(target - follower->ActiveRoadOffset(), -gateSteerStep, gateSteerStep);
    // The drag that moves the runner by that much: offset change = input x lateral speed / road
    // width, input = drag inches / the input's radius.
    engine::Input* input = view_.input;
    RunnerFollowerInput* drag = player->runnerFollowerInput.Get();
    if (!input || !drag || !(follower->lateralSpeed > 0.0f)) return false;
    const float inputValue = change * centre.RoadWidth / follower->lateralSpeed;
    DragFingerBy(inputValue * drag->inputRadiusInch * input->Dpi());
    return true;
}

void Autoplayer::DragFingerBy(float pixels) {
    engine::Input* input = view_.input;
    if (!input) return;
    const float width = static_cast<float>(input->ScreenWidth());
    const float y = static_cast<float>(input->ScreenHeight()) * kSteerHeight;
    const float x = input->MousePosition().x + pixels;
    // A finger at the screen edge lifts and grabs again in the middle, as a player does.
    if (x < 0.0f || x > width) {
        input->Release(input->MousePosition().x, y);
        steering_ = false;  // Steer presses again in the middle next frame
        return;
    }
    input->Move(x, y);
    fingerX_ = x;
}

bool Autoplayer::AimAtBlock() {
    GameplayController* gameplay = view_.gameplay;
    const bool inPreEnding = gameplay && gameplay->CurrentStage() == GameplayStage::PreEnding;
    if (!inPreEnding) aimColumn_ = -1;
    MainPlayerController* player = inPreEnding ? view_.player : nullptr;
    RunnerFollowerBase* follower = inPreEnding ? view_.runner : nullptr;
    RoadManager* roads = view_.roads;
    PreEndingSplineRoad* preEnding = roads ? roads->PreEndingRoad() : nullptr;
    engine::Input* input = view_.input;
    if (!follower || !preEnding || !input || preEnding->DepthCount() <= 0) return false;

    // Where the runner is headed across the road: its follower's offset, ahead of the eased
    // body. The stretch runs along +Z, so across the road is world x.
    const glm::vec3 at =
        roads->GetRoadPoint(follower->ActiveRoadDistance(), follower->ActiveRoadOffset()).Position;
    // A player keeps to one lane and shoots its blocks row after row: the lane of the block
    // nearest the runner when the stretch begins. Broken blocks leave their cell empty, so the
    // lane's line is read from any block of it still standing.
    const auto& blocks = preEnding->PreEndingRoadBreakables();
    const int columns = static_cast<int>(blocks.size()) / preEnding->DepthCount();
    const auto columnX = [&](int column, float& x) {
        for (std::size_t i = static_cast<std::size_t>(column); i < blocks.size();
             i += static_cast<std::size_t>(columns)) {
            if (const PreEndingRoadBreakable* block = blocks[i].Get()) {
                x = block->transform()->position().x;
                return true;
            }
        }
        return false;
    };
    if (aimColumn_ < 0 || aimColumn_ >= columns) {
        float best = 0.0f;
        for (int c = 0; c < columns; ++c) {
            float x = 0.0f;
            if (!columnX(c, x)) continue;
            if (aimColumn_ < 0 || std::abs(x - at.x) < std::abs(best - at.x)) {
                aimColumn_ = c;
                best = x;
            }
        }
    }
    float targetX = at.x;  // a lane broken all the way through: hold the line to the ending
    if (aimColumn_ >= 0 && !columnX(aimColumn_, targetX)) targetX = aimLaneX_;
    aimLaneX_ = targetX;
    if (aimError > 0.0f) {
        const float half = 0.5f * roads->GetRoadPoint(follower->ActiveRoadDistance(), 0.0f).RoadWidth;
        targetX += AimErrorNow() * half;
    }

    // A drag of d pixels moves the follower's offset by (d / dpi / radius) * lateralSpeed /
    // width; close a quarter of the gap per frame, within one full drag sample.
    const RunnerFollowerInput* followerInput = player->runnerFollowerInput.Get();
    const float radius = followerInput ? followerInput->inputRadiusInch : 2.0f;
    const float speed = follower->lateralSpeed > 0.0f ? follower->lateralSpeed : 1.0f;
    const float sample = std::clamp(0.25f * (targetX - at.x) / speed, -1.0f, 1.0f);
    const float dx = sample * input->Dpi() * radius;
    input->Move(input->MousePosition().x + dx, input->MousePosition().y);
    return true;
}

void Autoplayer::ReleaseFinger() {
    if (!steering_) return;
    if (auto* input = engine::World::Service<engine::Input>())
        input->Release(input->MousePosition().x, input->MousePosition().y);
    steering_ = false;
}

bool Autoplayer::PlanPlinkoMove() {
    // True also while the last dragged multiplier is still moving: the next look waits for it.
    // Reads the board the way a player looks at it, then drags with the finger: a bought
    // multiplier onto the first free open holder, else one multiplier onto another of its level.
    LevelManager* levels = LevelManager::InstanceIfExists();
    engine::GameObject* level = levels ? levels->CurrentLevelObject() : nullptr;
    PlinkoUpgradeStage* stage = level ? level->GetComponentInChildren<PlinkoUpgradeStage>() : nullptr;
    engine::Camera* camera = engine::Camera::main();
    PlinkoInputHandler* handler = stage ? stage->inputHandler.Get() : nullptr;
    if (!stage || !stage->IsActive() || !camera || !handler) return false;
    if (!handler->CanHoldObject()) return true;

    std::vector<PlinkoCoinMultiplier*> placed;
    PlinkoMultiplierHolder* freeHolder = nullptr;
    for (const auto& h : stage->holders) {
        PlinkoMultiplierHolder* holder = h.Get();
        if (!holder || holder->IsLocked()) continue;
        if (PlinkoCoinMultiplier* m = holder->Multiplier()) {
            placed.push_back(m);
        } else if (!holder->HasMultiplier() && !freeHolder) {
            freeHolder = holder;
        }
    }
    engine::Transform* from = nullptr;
    engine::Transform* to = nullptr;
    for (const auto& s : stage->spawners) {
        PlinkoCoinMultiplier* m = s ? s->Multiplier() : nullptr;
        if (!m || from) continue;
        if (freeHolder) {
            from = m->transform();
            to = freeHolder->transform();
        } else {
            for (PlinkoCoinMultiplier* other : placed)
                if (other->Level() == m->Level()) {
                    from = m->transform();
                    to = other->transform();
                    break;
                }
        }
    }
    for (std::size_t i = 0; !from && i < placed.size(); ++i)
        for (std::size_t j = i + 1; !from && j < placed.size(); ++j)
            if (placed[i]->Level() == placed[j]->Level()) {
                from = placed[i]->transform();
                to = placed[j]->transform();
            }
    if (!from || !to) return false;
    const glm::vec3 a = camera->WorldToScreenPoint(from->position());
    const glm::vec3 b = camera->WorldToScreenPoint(to->position());
    if (a.z <= 0.0f || b.z <= 0.0f) return false;  // behind the camera
    plinkoDrag_ = {true, glm::vec2(a.x, a.y), glm::vec2(b.x, b.y), 0};
    ++plinkoMovesThisState_;
    return true;
}

void Autoplayer::StepPlinkoDrag() {
    auto* input = engine::World::Service<engine::Input>();
    if (!input) return;
    PlinkoDrag& d = plinkoDrag_;
    const int frames = std::max(2, plinkoDragFrames);
    if (d.frame == 0) {
        input->Press(d.from.x, d.from.y);
    } else if (d.frame < frames) {
        const glm::vec2 p = d.from + (d.to - d.from) * (static_cast<float>(d.frame) / (frames - 1));
        input->Move(p.x, p.y);
    } else {
        input->Release(d.to.x, d.to.y);
        d.active = false;
        ++plinkoMovesDone_;
        nextActionTime_ = stateTime_ + retryInterval * 2.0;  // the multiplier settles first
        return;
    }
    ++d.frame;
}

// ---- Skill profiles ----

bool Autoplayer::ParseSkillProfile(const std::string& name, SkillProfile& profile) {
    if (name == "careful") profile = SkillProfile::Careful;
    else if (name == "average") profile = SkillProfile::Average;
    else if (name == "careless") profile = SkillProfile::Careless;
    else return false;
    return true;
}

void Autoplayer::ApplySkillProfile(SkillProfile profile, std::uint64_t seed) {
    // Its own stream, apart from the game's (the seed is mixed so the two never line up).
    habits_.Seed(seed ^ 0x9e3779b97f4a7c15ULL);
    switch (profile) {
        case SkillProfile::None:
            return;
        case SkillProfile::Careful:
            gateSteering = GateSteering::Best;
            gateMistakeChance = 0.0f;
            aimError = 0.05f;
            aimAtTargets = aimAtBlocks = avoidObstacles = true;
            adAcceptChance = 1.0f;
            upgradeChance = 1.0f;
            buyCheapestUpgrade = true;
            menuUpgradePurchases = 12;
            finishUpgradePurchases = 12;
            return;
        case SkillProfile::Average:
            gateSteering = GateSteering::Best;
            gateMistakeChance = 0.3f;
            aimError = 0.1f;
            aimAtTargets = aimAtBlocks = avoidObstacles = true;
            adAcceptChance = 0.5f;
            upgradeChance = 1.0f;
            buyCheapestUpgrade = true;
            menuUpgradePurchases = 2;
            finishUpgradePurchases = 0;
            return;
        case SkillProfile::Careless:
            gateSteering = GateSteering::Best;
            gateMistakeChance = 0.7f;
            aimError = 0.0f;  // it does not aim at all
            aimAtTargets = aimAtBlocks = avoidObstacles = false;
            adAcceptChance = 0.0f;
            upgradeChance = 0.5f;
            buyCheapestUpgrade = true;
            menuUpgradePurchases = 1;
            finishUpgradePurchases = 0;
            return;
    }
}

bool Autoplayer::BuyCheapestUpgrade() {
    engine::EventSystem* events = engine::EventSystem::current();
    engine::World* world = engine::World::Current();
    if (!events || !world) return false;
    // The cards on screen that can be paid now; the click only lands on a card in view.
    engine::Button* pick = nullptr;
    int pickPrice = 0;
    for (UpgradeItemWidget* widget : world->scene().FindObjectsOfType<UpgradeItemWidget>()) {
        engine::Button* button = widget->Button();
        const UpgradeItemBase* item = widget->UpgradeItem();
        if (!button || !item || !button->IsActive() || !button->IsInteractable()) continue;
        if (!pick || item->Price() < pickPrice) {
            pick = button;
            pickPrice = item->Price();
        }
    }
    return PressButton(pick);
}

float Autoplayer::AimErrorNow() const {
    if (clock_ >= aimErrorUntil_) {
        aimErrorNow_ = habits_.Range(-aimError, aimError);
        aimErrorUntil_ = clock_ + std::max(aimErrorPeriod, 0.05f);
    }
    return aimErrorNow_;
}

int Autoplayer::MistakePanelFor(const MathGate* gate, int panelCount) {
    if (mistakeGate_.Get() != gate) {
        mistakeGate_ = engine::Ref<MathGate>(const_cast<MathGate*>(gate));
        mistakePanel_ = panelCount > 0 && habits_.Value() < gateMistakeChance
                            ? habits_.Range(0, panelCount)
                            : -1;
    }
    return mistakePanel_ < panelCount ? mistakePanel_ : -1;
}

void Autoplayer::OnDisable() {
    ReleaseFinger();
    if (tapHeld_) {
        if (auto* input = engine::World::Service<engine::Input>())
            input->Release(input->MousePosition().x, input->MousePosition().y);
        tapHeld_ = false;
    }
}

void Autoplayer::OnDestroy() {
    gameplayFinished_.Reset();
    stateChanged_.Reset();
}

}  // namespace game
