#pragma once
// A block of the pre-ending stretch: it shows its health, sinks into the road as bombs wear it
// down, and when broken leaves a money pickup behind. Touching a standing block kills the player.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenId.h"
#include "game/player/IDamagable.h"
#include "game/player/IPreEndingBreakable.h"

#include <string>

namespace engine {
class MeshRenderer;
class ParticleSystem;
class TextMesh3D;
}  // namespace engine

namespace game {

class PreEndingRoadCollectable;

/// Breakable block with a health number.
class PreEndingRoadBreakable : public engine::Component,
                               public IPreEndingBreakable,
                               public IDamagable {
public:
    /// Suffix of the sink tween's id (the block's instance id comes first).
    static constexpr const char* TweenerIdKey = "BreakableFall";
    /// Seconds of the sink tween.
    static constexpr float kSinkSeconds = 0.15f;
    /// Seconds the released pickup takes to grow to full size.
    static constexpr float kPickupGrowSeconds = 0.5f;

    /// Shows the current health.
    engine::Ref<engine::TextMesh3D> healthText;
    /// Played when the block breaks (detached first, so it outlives the block).
    engine::Ref<engine::ParticleSystem> destroyParticle;
    /// The money pickup hidden in the block.
    engine::Ref<PreEndingRoadCollectable> finishRoadCollectable;
    /// The visible block; it sinks as health drops.
    engine::Ref<engine::MeshRenderer> breakableRenderer;
    /// Size of the block, world units.
    float objectWidth = 1.5f;
    float objectLength = 1.5f;
    float objectHeight = 1.5f;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// Current health, whole points.
    int CurrentHealthPoints() const { return _currentHealth; }
    /// Health at initialisation, whole points.
    int MaxHealthPoints() const { return _maxHealth; }
    /// Current health, health points.
    float CurrentHealth() const override { return static_cast<float>(_currentHealth); }
    /// Health at initialisation, health points.
    float MaxHealth() const override { return static_cast<float>(_maxHealth); }
    /// True while health is above 0.
    bool IsAlive() const { return _currentHealth > 0; }
    /// Raw money reward of the pickup.
    float MoneyReward() const { return _moneyReward; }
    /// World height of the renderer's bounds at initialisation.
    float RendererHeight() const { return _rendererHeight; }
    /// Id of this block's sink tween: its instance id followed by TweenerIdKey.
    std::string SinkTweenId() const;

    /// Sets health and reward, adds a trigger box when the block has no box collider, shows the
    /// health, measures the renderer and hides the pickup.
    void Initialize(int health, float moneyReward);
    /// A hit of damage health points: shows the new health, sinks the block by the lost share
    /// of its height, and breaks it at 0. Ignored once broken.
    void TakeDamage(int damage) override;
    /// A hit through the general damage entry: the damage rounded to the nearest integer, halves to
    /// even.
    void TakeDamage(float damage) override;

private:
    void ShowHealth();
    /// SinkTweenId as a tween id, made once: a hit then builds no id text.
    const engine::TweenId& SinkTween();
    void Sink();
    void Kill();

    int _currentHealth = 0;
    int _maxHealth = 0;
    float _moneyReward = 0.0f;
    float _rendererHeight = 0.0f;
    bool isInitialized_ = false;
    engine::TweenId sinkTween_;
};

}  // namespace game
