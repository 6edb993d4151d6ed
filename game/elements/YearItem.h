#pragma once
// One breakable block of a year item row. Bombs wear it down; at 0 it breaks into falling
// pieces and scatters ore droplets that later fly into the year bar.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace engine {
class GameObject;
class MeshRenderer;
class Rigidbody;
class TextMesh3D;
class Transform;
}  // namespace engine

namespace game {

/// A year item block.
class YearItem : public engine::Component {
public:
    /// Seconds after the break before the pieces shrink away (real time).
    static constexpr float kPieceShrinkDelay = 1.0f;
    /// Seconds the pieces take to shrink.
    static constexpr float kPieceShrinkSeconds = 0.4f;
    /// Seconds of a droplet's jump out of the broken block.
    static constexpr float kDropJumpSeconds = 0.5f;

    /// The block's renderer (its bounds size the row).
    engine::Ref<engine::MeshRenderer> mRenderer;
    /// Template of an ore droplet.
    std::string dropletPrefab;
    /// Shows the health.
    engine::Ref<engine::TextMesh3D> healthText;
    /// The broken pieces, hidden while the block is whole.
    std::vector<engine::Ref<engine::Rigidbody>> pieceRigidBodies;
    /// The whole block.
    engine::Ref<engine::GameObject> onePieceVisual;
    /// Droplets land within this radius of the block, world units.
    float dropRadius = 2.0f;
    /// Depth range of the droplets embedded in the block, local units.
    float dropletMinZ = -0.5f;
    float dropletMaxZ = 0.5f;
    /// Radius of the disc the embedded droplets sit in, local units (times the block's scale).
    float dropletPlacementRadius = 1.0f;
    /// Tuning kept for the block's look; not read by any behaviour.
    float animationSpeed = 1.0f;
    float dropletPlacementMaxAngle = 0.0f;
    /// Droplet materials by item index, read cyclically (empty: the template's own).
    std::vector<engine::MaterialPtr> oreMaterials;

    /// Health at initialisation, health points.
    float MaxHealth() const { return maxHealth_; }
    /// Health left, health points.
    float CurrentHealth() const { return currentHealth_; }
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// True until broken.
    bool IsActive() const { return isActive_; }
    /// Index in the row.
    int Index() const { return index_; }
    /// Droplets this block drops.
    int DropAmount() const { return dropAmount_; }
    /// The droplets (children of the block until they fly).
    const std::vector<engine::Transform*> Droplets() const;

    /// Sets health and index, shows the health, creates the embedded droplets (the count is
    /// YearItemDropAmounts at the index, continued), shows the whole block. Returns this.
    YearItem* Initialize(float health, int index);
    /// A hit: health down (not below 0), the text and a punch; at 0 OnDie then the break.
    void Damage(float damage);

    /// Raised when the droplets have landed, with the droplets.
    engine::Event<YearItem*, const std::vector<engine::Transform*>&> OnItemsDropped;
    /// Raised after every hit with the health left.
    engine::Event<YearItem*, float> OnHealthUpdated;
    /// Raised once when health reaches 0.
    engine::Event<YearItem*> OnDie;

    void OnDestroy() override;

private:
    void ShowHealth();
    void Kill();
    void CreateDroplets();

    float maxHealth_ = 0.0f;
    float currentHealth_ = 0.0f;
    int index_ = 0;
    int dropAmount_ = 0;
    bool isInitialized_ = false;
    bool isActive_ = false;
    glm::vec3 defaultScale_{1.0f};
    std::vector<engine::Ref<engine::Transform>> droplets_;
    // The pieces the last break let fall, hidden again once they have shrunk.
    std::vector<engine::Ref<engine::Transform>> brokenPieces_;
    // The droplets still there when the drop lands, as its event hands them on.
    std::vector<engine::Transform*> dropped_;
};

}  // namespace game
