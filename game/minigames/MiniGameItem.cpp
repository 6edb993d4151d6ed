/*
 * Serves two kinds of item from one class, chosen by isRawItem during initialisation. A coin
 * becomes collectable, gets a road distance and has its height measured. A container item finds
 * the barrel among its children, starts it, hides its own visual and stays uncollectable. Coins
 * thrown by the barrel arrive through its event and are raised again here, so a listener needs to
 * know only the item.
 */
#include "game/minigames/MiniGameItem.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/minigames/MiniGameItemContainer.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerLevel.h"
#include "game/track/RunnerLevelObjectTransform.h"

namespace game {

// Gives 0 until OnInitialize has measured a coin, and for container items, which measure nothing.
// A measured 0.5 with a y scale of 2 gives 1.
float MiniGameItem::ItemHeight() const {
    const engine::Transform* visual = activeItemVisual.Get();
    return _singleCoinHeight * (visual ? visual->localScale().y : 1.0f);
}

IBombContainer* MiniGameItem::BombContainer() const {
    return _miniGameItemContainer.Get();
}

void MiniGameItem::OnInitialize() {
    if (isRawItem) {
        canBeCollected_ = true;
        // A coin placed by the level keeps the chain distance its designer wrote. One made at
        // run time has no placement yet: it takes the distance of the nearest road point, which
        // on a bending track differs from its world z.
        if (!RunnerLevelObjectTransform()) {
            auto* placement = gameObject()->AddComponent<game::RunnerLevelObjectTransform>();
            RunnerLevel* level = placement->ParentRunnerLevel();
            RoadManager* roads = level ? level->roadManager.Get() : nullptr;
            placement->roadDistance =
                roads ? roads->GetClosestLevelSample(transform()->position()).TotalDistance : 0.0f;
        }
        _singleCoinHeight = 0.0f;
        if (engine::Transform* visual = activeItemVisual.Get()) {
            if (auto* r = visual->gameObject()->GetComponentInChildren<engine::Renderer>())
                _singleCoinHeight = r->bounds().size().y;
            coins_.clear();
            coins_.emplace_back(visual);
        } else {
            engine::Log::Warning(
                "MiniGameItem '{}': a coin item without a visual counts as one coin",
                gameObject()->name());
            coins_.clear();
            coins_.emplace_back(transform());
        }
        return;
    }
    _miniGameItemContainer = gameObject()->GetComponentInChildren<MiniGameItemContainer>();
    if (MiniGameItemContainer* container = _miniGameItemContainer.Get()) {
        // The level's health must be in place before Initialize, which checks _maxHealth and
        // copies it into the current health.
        if (containerHealth != 0.0f) container->_maxHealth = containerHealth;
        container->Initialize(this);
        containerCreated_ = container->OnNewMiniGameItemCreated.Subscribe(
            [this](MiniGameItem* item) { OnMiniGameItemCreated(item); });
    } else {
        engine::Log::Warning("MiniGameItem '{}': a container item without a container",
                             gameObject()->name());
    }
    SetActiveState(false);
    canBeCollected_ = false;
}

// The result tells the caller whether to announce a collection. A container item is never marked
// collected, so it can be asked again on later updates until its barrel is dead and explodes.
bool MiniGameItem::SetAsCollected() {
    if (canBeCollected_) return MiniGameItemBase::SetAsCollected();
    if (isRawItem) return false;
    if (MiniGameItemContainer* container = _miniGameItemContainer.Get())
        container->TryForceExplode();
    return false;
}

void MiniGameItem::SetActiveState(bool isActive) {
    isActive_ = isActive;
    if (engine::Transform* visual = visualParent.Get()) visual->gameObject()->SetActive(isActive);
}

// The value has to be read before initialisation, the one moment it is handed to the container.
void MiniGameItem::VisitLevelValues(engine::FieldVisitor& visitor) {
    visitor.Field("containerHealth", containerHealth, engine::kNonNegative);
}

void MiniGameItem::OnDestroy() {
    // The subscription's callback holds a bare this pointer, so it goes before the item does.
    containerCreated_.Reset();
    OnMiniGameItemCreated.Clear();
}

}  // namespace game
