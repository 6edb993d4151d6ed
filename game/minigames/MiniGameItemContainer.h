#pragma once
// A barrel on the track in front of a mini-game. Thrown bombs land in it; each bomb lowers its
// health, and each time the health falls past a configured share the barrel throws coin items
// out. At zero health it explodes and throws out the rest.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/player/IBombContainer.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class ParticleSystem;
class SkinnedMeshRenderer;
class TextMesh3D;
class Transform;
}  // namespace engine

namespace game {

class MiniGameItem;

/// Bomb container of a container item (found among the item's children).
class MiniGameItemContainer : public engine::Component, public IBombContainer {
public:
    /// Id shared by the hit shakes of every container: a new shake ends the running ones.
    static constexpr int kShakeTweenId = 999;
    /// Most coin batches one container throws: a falling list whose steps are tiny would
    /// otherwise be continued for millions of thresholds before it goes below 0.
    static constexpr int kMaxDropBatches = 100;
    /// Health used when the template gives none above 0.
    static constexpr float kDefaultMaxHealth = 10.0f;

    /// Health at start (above 0).
    float _maxHealth = kDefaultMaxHealth;
    /// Scene tuning of the coin jump (the jump uses fixed values).
    float moneyJumpPower = 1.0f;
    /// Scene tuning of the coin jump (the jump uses fixed values).
    int moneyJumpCount = 1;
    /// Scene tuning of the coin jump (the jump uses fixed values).
    float moneyJumpDuration = 0.4f;
    /// Seconds of the hit shake.
    float shakeDuration = 0.3f;
    /// Strength of the hit shake.
    float shakeStr = 0.1f;
    /// Distance range of dropped coins from the container, world units.
    float moneyDroppingMinRadius = 0.5f;
    /// Distance range of dropped coins from the container, world units.
    float moneyDroppingMaxRadius = 1.0f;
    /// Angle range of dropped coins, degrees (90..270: the half circle toward -x).
    float moneyDroppingMinAngle = 90.0f;
    /// Angle range of dropped coins, degrees.
    float moneyDroppingMaxAngle = 270.0f;
    /// The opening bombs jump into; dropped coins start here.
    engine::Ref<engine::Transform> _holeTransform;
    /// Where a bomb settles inside.
    engine::Ref<engine::Transform> _bombRestPoint;
    /// Barrel model whose blend shape 0 goes to 100 when the container deactivates (optional).
    engine::Ref<engine::SkinnedMeshRenderer> _sMeshRendererBarrel;
    /// Plays the trigger "Explode"; the length of its controller's first clip times the
    /// explosion. Required.
    engine::Ref<engine::Animator> _explosionAnimator;
    /// Template of the dropped coin item.
    std::string miniGameItemCoinPrefab;
    /// Shows the health.
    engine::Ref<engine::TextMesh3D> bombCountText;
    /// Played on every hit.
    engine::Ref<engine::ParticleSystem> _coinParticle;
    /// Template of the burst played where each bomb arrives (empty: the first bomb explodes
    /// the container).
    std::string _explosionParticlePrefab;
    /// Glow stopped and hidden on deactivation.
    engine::Ref<engine::ParticleSystem> _glowParticle;
    /// Sparkles stopped on deactivation.
    engine::Ref<engine::ParticleSystem> _sparkleParticle;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// The active flag (false from the end of the explosion).
    bool IsActive() const { return isActive_; }
    /// True until the explosion starts.
    bool CanBeExploded() const { return canBeExploded_; }
    /// Remaining health, never below 0.
    float CurrentHealth() const { return currentHealth_; }
    /// Health at start.
    float MaxHealth() const { return _maxHealth; }
    /// CurrentHealth == 0.
    bool IsDead() const { return currentHealth_ == 0.0f; }
    /// Drop thresholds passed so far.
    int LastDropIndex() const { return _lastDropIndex; }

    /// Links the owner, fills the health (a template health of 0 or less falls back to the
    /// default with a warning), shows it, and makes the container active and explodable.
    void Initialize(MiniGameItem* miniGameItem);
    /// True while health is not 0.
    bool CanAddBomb() const override { return currentHealth_ != 0.0f; }
    /// A bomb's hit: health falls, coin batches drop, a dead container explodes.
    void Damage(float damage) override;
    /// A bomb arrived inside; true when that produced the hit effects.
    bool DropBombInside() override;
    /// Explodes when the container can still explode and its health is 0; true when it did.
    bool TryForceExplode();
    /// Stores the flag; false hides the text and effects and shows the broken barrel.
    void SetActiveState(bool isActive);
    /// Plays the coin shower.
    void PlayCoinShowerParticle();
    /// The opening bombs jump into.
    engine::Transform* HoleTransform() const override { return _holeTransform.Get(); }
    /// Where a bomb settles inside.
    engine::Transform* BombRestPoint() const override { return _bombRestPoint.Get(); }

    /// The health text: health rounded halves to even, at least 1.
    static std::string HealthText(float health);
    /// The drop limits to use: the list when it has two or more entries falling strictly,
    /// else the default list (with one warning per bad list).
    static const std::vector<float>& DropLimits(const std::vector<float>& configured);

    /// Raised for each dropped coin item once it landed.
    engine::Event<MiniGameItem*> OnNewMiniGameItemCreated;
    /// Raised when the explosion ends.
    engine::Event<MiniGameItemContainer*> OnExploded;

    /// Drops the subscribers of both events.
    void OnDestroy() override;

private:
    void CheckHealthLimitToDropItem();
    void DropItems(int count);
    void Explode();
    void UpdateText();

    engine::Ref<MiniGameItem> _miniGameItem;
    float currentHealth_ = 0.0f;
    int _lastDropIndex = 0;
    bool isInitialized_ = false;
    bool isActive_ = false;
    bool canBeExploded_ = true;
};

}  // namespace game
