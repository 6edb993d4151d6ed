/*
 * Draws the year bar and turns dropped year items into year value. The manager's events redraw the
 * bar and pictures, while a drop sends its droplets through FlyDroplets, Launch and Land. Each
 * flying droplet holds a flight slot that points to its drop's slot, and the drop's last landing
 * adds the value to the manager. Both slot tables are shared by all panels, so the timed callbacks
 * look everything up by number and check the references again. Initialize must come first, as
 * without a manager the bar isn't refreshed and landings add nothing.
 */
#include "game/ui/YearDisplayPanel.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/elements/YearManager.h"
#include "game/flow/GameConfigs.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace game {
float YearDisplayPanel::FillFor(float progress, float threshold) {
    // Written as a negated comparison so that a NaN threshold also gives 0.
    if (!(threshold > 0.0f)) return 0.0f;
    const float fill = progress / threshold;
    // 30 of 40 gives 0.75 and 50 of 40 is held at 1. A NaN would pass through the clamp unchanged,
    // hence the finite check, which also turns an infinite ratio into 0.
    return std::isfinite(fill) ? std::clamp(fill, 0.0f, 1.0f) : 0.0f;
}

// The list can still hold references to droplets that are already gone, so only the live ones
// count. Those waiting out kFlightDelay are included.
int YearDisplayPanel::DropletsInFlight() const {
    return static_cast<int>(std::count_if(inFlight_.begin(), inFlight_.end(),
                                          [](const auto& d) { return d.Get() != nullptr; }));
}

void YearDisplayPanel::Initialize(YearManager* yearManager, engine::Camera* canvasCamera) {
    // Clearing first lets Initialize run again without handling an event twice, and cuts the tie
    // to the old manager even when the new one is null.
    subscriptions_.Clear();
    yearManager_ = yearManager;
    canvasCamera_ = canvasCamera;
    if (!yearManager) {
        engine::Log::Warning("YearDisplayPanel: no year manager; the bar stays empty");
        return;
    }
    // The event's own numbers are ignored: RefreshBar reads progress and threshold from the
    // manager, so both events lead to the same result.
    subscriptions_.Add(
        yearManager->OnInGameYearValueUpdated.Subscribe([this](float, float) { RefreshBar(); }));
    subscriptions_.Add(
        yearManager->OnUpgradesYearUpdated.Subscribe([this](float, float) { RefreshBar(); }));
    subscriptions_.Add(yearManager->OnYearLevelUpdated.Subscribe([this](int year, bool feedback) {
        // A level change without feedback is a level starting afresh: droplets of the level
        // before have nothing left to fill.
        if (!feedback) DestroyDropletsInFlight();
        ShowYear(year);
        RefreshBar();
    }));
    subscriptions_.Add(yearManager->OnYearItemsDropped.Subscribe(
        [this](YearItemController*, YearItem*, const std::vector<engine::Transform*>& droplets) {
            FlyDroplets(droplets);
        }));
    ShowYear(yearManager->PermanentYearLevel());
    RefreshBar();
}

void YearDisplayPanel::ShowYear(int yearLevel) {
    const std::vector<std::string>& sprites = GameConfigs::Live().YearItemDisplaySprites;
    if (sprites.empty()) return;
    // Levels are held to the list: with 5 sprites, level 4 shows sprite 4 as both the current and
    // the next year.
    const int last = static_cast<int>(sprites.size()) - 1;
    if (engine::Image* image = current.Get())
        image->SetSprite(
            std::string_view(sprites[static_cast<std::size_t>(std::clamp(yearLevel, 0, last))]));
    if (engine::Image* image = target.Get())
        image->SetSprite(std::string_view(
            sprites[static_cast<std::size_t>(std::clamp(yearLevel + 1, 0, last))]));
}

void YearDisplayPanel::RefreshBar() {
    YearManager* years = yearManager_.Get();
    engine::Image* fill = fillImage.Get();
    if (!years || !fill) return;
    fill->SetFillAmount(FillFor(years->GetTotalYearValue(), years->GetCurrentYearValueToUpgrade()));
}

glm::vec3 YearDisplayPanel::TargetInCameraSpace() const {
    engine::Camera* camera = engine::Camera::main();
    engine::Image* fill = fillImage.Get();
    // With no camera or bar to measure, the droplets head for a point on the z axis at
    // kTargetDepth.
    if (!camera || !fill) return glm::vec3(0.0f, 0.0f, kTargetDepth);
    // The bar's centre goes from canvas to screen, from there to a world point kTargetDepth away
    // from the main camera, and then into that camera's local space. Launch parents the droplets
    // to the camera, so the target stays valid while the camera moves.
    const engine::Rect rect = engine::RectTransform::Of(fill->gameObject())->worldRect();
    const glm::vec2 screen =
        engine::RectTransformUtility::WorldToScreenPoint(glm::vec3(rect.center(), 0.0f));
    const glm::vec3 world = camera->ScreenToWorldPoint(glm::vec3(screen, kTargetDepth));
    return camera->transform()->InverseTransformPoint(world);
}

void YearDisplayPanel::FlyDroplets(const std::vector<engine::Transform*>& droplets) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::Log::Warning("YearDisplayPanel: no main camera; droplets count at once");
        if (YearManager* years = yearManager_.Get())
            years->UpdateInGameYearValue(GameConfigs::Live().YearItemGainsPerDroplet *
                                         static_cast<float>(droplets.size()));
        return;
    }
    // Prunes references to droplets that are gone, so the list doesn't grow with every drop.
    inFlight_.erase(
        std::remove_if(inFlight_.begin(), inFlight_.end(), [](const auto& d) { return !d.Get(); }),
        inFlight_.end());
    const glm::vec3 targetLocal = TargetInCameraSpace();
    // The value counts when the last droplet of the drop lands, not before.
    const int count = static_cast<int>(std::count_if(droplets.begin(), droplets.end(),
                                                     [](const auto* d) { return d != nullptr; }));
    const int drop = TakeDropSlot();
    DropSlot& d = Drops()[static_cast<std::size_t>(drop)];
    d.panel = engine::Ref<YearDisplayPanel>(this);
    // A reused slot may still hold a count left by a drop whose droplets were destroyed in flight,
    // so it starts again from 0.
    d.pending = 0;
    d.count = count;
    for (engine::Transform* droplet : droplets) {
        if (!droplet) continue;
        ++d.pending;
        inFlight_.emplace_back(droplet);
        const int slot = TakeFlightSlot();
        // Fetched only after TakeFlightSlot, which may grow the table and move its entries.
        FlightSlot& f = Flights()[static_cast<std::size_t>(slot)];
        f.droplet = engine::Ref<engine::Transform>(droplet);
        f.camera = engine::Ref<engine::Transform>(camera->transform());
        f.target = targetLocal;
        f.drop = drop;
        // The callbacks carry only the slot number: it fits a callback's inline storage, and
        // the slot's references say whether the droplet, camera and panel are still there.
        engine::Sequence seq = engine::Tweens::Sequence();
        // The droplet waits 0.25 s, launches, and lands 0.5 s later, at 0.75 s. The link ends the
        // sequence if the droplet is destroyed before that.
        seq.AppendInterval(kFlightDelay);
        seq.AppendCallback([slot] { Launch(slot); });
        seq.AppendInterval(kFlightSeconds);
        seq.SetLink(droplet->gameObject()).OnComplete([slot] { Land(slot); });
    }
}

// Adding a slot can move the others, so a reference into this table must not be kept across
// TakeFlightSlot.
std::vector<YearDisplayPanel::FlightSlot>& YearDisplayPanel::Flights() {
    static std::vector<FlightSlot> flights;
    return flights;
}

std::vector<YearDisplayPanel::DropSlot>& YearDisplayPanel::Drops() {
    static std::vector<DropSlot> drops;
    return drops;
}

int YearDisplayPanel::TakeFlightSlot() {
    // A slot is free once its droplet landed or went (a killed flight never lands).
    std::vector<FlightSlot>& flights = Flights();
    for (std::size_t i = 0; i < flights.size(); ++i)
        if (flights[i].drop < 0 || !flights[i].droplet.Get()) return static_cast<int>(i);
    flights.emplace_back();
    return static_cast<int>(flights.size()) - 1;
}

int YearDisplayPanel::TakeDropSlot() {
    // A drop is done when no droplet of it is still flying.
    std::vector<DropSlot>& drops = Drops();
    const std::vector<FlightSlot>& flights = Flights();
    for (std::size_t i = 0; i < drops.size(); ++i) {
        // The flight table decides, not the pending count, which stays above 0 when droplets are
        // destroyed before landing.
        const bool flying = std::any_of(flights.begin(), flights.end(), [&](const FlightSlot& f) {
            return f.drop == static_cast<int>(i) && f.droplet.Get();
        });
        if (!flying) return static_cast<int>(i);
    }
    drops.emplace_back();
    return static_cast<int>(drops.size()) - 1;
}

void YearDisplayPanel::Launch(int slot) {
    const FlightSlot& f = Flights()[static_cast<std::size_t>(slot)];
    engine::Transform* d = f.droplet.Get();
    engine::Transform* cam = f.camera.Get();
    // If only the camera is gone, the droplet stays where it is, but Land still removes and counts
    // it.
    if (!d || !cam) return;
    // The parent must change before the jump starts, because f.target is in the camera's local
    // space.
    d->SetParent(cam, true);
    d->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // An offset of 0.1 along the world's up, turned into camera space so that it stays upright
    // when the camera is tilted.
    const glm::vec3 up = cam->InverseTransformDirection(glm::vec3(0.0f, 0.1f, 0.0f));
    engine::DOLocalJump(d, f.target + up, 1.2f, 1, kFlightSeconds).SetLink(d->gameObject());
    // Shrinking starts at 0.3 s and takes 0.2 s, so it ends together with the 0.5 s jump.
    engine::DOScale(d, 0.1f, 0.2f).SetDelay(0.3f).SetLink(d->gameObject());
}

void YearDisplayPanel::Land(int slot) {
    FlightSlot& f = Flights()[static_cast<std::size_t>(slot)];
    // Parented to the camera, a landed droplet would outlive its level: it goes now.
    if (engine::Transform* d = f.droplet.Get()) engine::Destroy(d->gameObject());
    const int drop = f.drop;
    // The slot is freed before the value is added, so a drop started from within that call can
    // already reuse it.
    f.drop = -1;
    f.droplet.Reset();
    f.camera.Reset();
    if (drop < 0) return;
    DropSlot& d = Drops()[static_cast<std::size_t>(drop)];
    // With three droplets, pending goes 2, 1, 0, and the third landing adds three times the gain
    // per droplet.
    if (--d.pending > 0) return;
    YearDisplayPanel* panel = d.panel.Get();
    d.panel.Reset();
    // If the panel or its manager is gone by now, the drop adds nothing.
    if (YearManager* years = panel ? panel->yearManager_.Get() : nullptr)
        years->UpdateInGameYearValue(GameConfigs::Live().YearItemGainsPerDroplet *
                                     static_cast<float>(d.count));
}

// The flights are linked to these objects and end with them, so Land doesn't run for them. Their
// slots become free once the references read null.
void YearDisplayPanel::DestroyDropletsInFlight() {
    for (auto& d : inFlight_)
        if (engine::Transform* t = d.Get()) engine::Destroy(t->gameObject());
    inFlight_.clear();
}

void YearDisplayPanel::OnDestroy() {
    // Unsubscribing comes first, so no event can start new flights during the teardown. Launched
    // droplets sit under the camera and wouldn't go with the panel.
    subscriptions_.Clear();
    DestroyDropletsInFlight();
}

}  // namespace game
