#pragma once
// Anything the player picks up or breaks on the way to a mini-game: a coin on the track, or the
// holder of a bomb container. It carries a progress value and is collected once.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/player/IMiniGameItem.h"

namespace engine {
class TextMesh3D;
}

namespace game {

class RunnerLevelObjectTransform;

/// Base of the mini-game items. Bombs that touch one stop dealing damage (IMiniGameItem).
class MiniGameItemBase : public engine::Component, public IMiniGameItem {
public:
    /// Optional text that fades out on collection.
    engine::Ref<engine::TextMesh3D> progressText;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// True once collected.
    bool IsCollected() const { return isCollected_; }
    /// Progress value, from 0.
    float Value() const { return value_; }
    /// Largest progress value.
    float MaxValue() const { return maxValue_; }
    /// Value >= MaxValue.
    bool IsReachedMaxValue() const { return value_ >= maxValue_; }
    /// Value rounded to the nearest integer, halves to even.
    int ValueAsInt() const;
    /// clamp01(Value / MaxValue); an item without capacity (MaxValue 0 or less) counts as full.
    float Progress() const;
    /// The placement component on the item, looked up on first use (null when it has none).
    game::RunnerLevelObjectTransform* RunnerLevelObjectTransform() const;
    /// Chain distance of the item (its placement's), 0 without a placement.
    float RoadDistance() const;

    /// Sets MaxValue, marks the item initialised and runs OnInitialize.
    void Initialize(float maxValue);
    /// Marks the item collected and fades its progress text; false when it already was.
    virtual bool SetAsCollected();
    /// Ignored once collected or full; otherwise Value = min(Value + v, MaxValue), then
    /// OnProgressChanged(Progress) and the "ProjectileHit" sound.
    void IncreaseProgress(float valueToIncrease);
    /// Value = min(progress, MaxValue), then OnProgressChanged(Progress).
    void SetProgress(float progress);

    /// No bomb container on the base item.
    IBombContainer* BombContainer() const override { return nullptr; }

protected:
    /// Item set-up at the end of Initialize.
    virtual void OnInitialize() = 0;
    /// Reacts to a new progress (0..1).
    virtual void OnProgressChanged(float progress) = 0;

private:
    mutable engine::Ref<game::RunnerLevelObjectTransform> placement_;
    bool isInitialized_ = false;
    bool isCollected_ = false;
    float value_ = 0.0f;
    float maxValue_ = 0.0f;
};

}  // namespace game
