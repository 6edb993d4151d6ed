#pragma once
// The bomb display of a bomb panel: the skill's icon and name and a count such as x2. Hits on
// the panel raise the count up to maxLevel; when the player passes, the layer creates that
// many fresh bombs carrying the skill for the player's stack.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/player/SkillType.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace engine {
class SpriteRenderer;
class TextMesh3D;
}  // namespace engine

namespace game {

class Bomb;
class SkillBase;

/// Scene component of a bomb panel.
class BombLayer : public engine::Component {
public:
    /// The largest count (a value below 1 counts as 1).
    int maxLevel = 3;
    /// Skill kinds; the first chooses the skill (read cyclically; an empty list gives none).
    std::vector<SkillType> skillTypes;
    /// Template of the bombs handed out.
    std::string bombPrefab = "Bomb";
    /// Shows the skill's name.
    engine::Ref<engine::TextMesh3D> bombText;
    /// Shows "x{count}".
    engine::Ref<engine::TextMesh3D> bombCountText;
    /// Shows the skill's icon.
    engine::Ref<engine::SpriteRenderer> bombSprite;
    /// Spacing of a bomb row; tuning kept for the look, read by nothing here.
    float distanceBetween = 0.5f;
    /// Offset of a bomb row; tuning kept for the look, read by nothing here.
    glm::vec3 bombsOffset{0.0f};

    /// True once the panel initialised the layer.
    bool IsInitialized() const { return isInitialized_; }
    /// Marks the layer initialised.
    void SetInitialized() { isInitialized_ = true; }
    /// The level, from 0; the count is Level + 1.
    int Level() const { return level_; }
    /// Bombs handed out: Level + 1.
    int BombCount() const { return level_ + 1; }
    /// maxLevel, at least 1.
    int MaxLevel() const;
    /// The layer's skill, or null (no skill types, or no live skill configuration).
    SkillBase* Skill() const;

    /// Raised once, when the count reaches MaxLevel (its listeners are dropped then).
    engine::Event<BombLayer*> OnReachedMaxLevel;

    /// Clamps the level to [0, MaxLevel - 1], shows icon, name and count, raises the max event.
    void SetLevel(int level);
    /// Creates BombCount fresh bombs with the skill under the layer (none without a skill) and
    /// returns them; bombs of an earlier call still under the layer are destroyed first.
    std::vector<Bomb*> GetActiveBombs();
    /// Hides the icon, the name and the count, and destroys bombs the player did not take.
    void Consume();

    void OnDestroy() override;

private:
    void DestroyBombsUnderLayer();

    bool isInitialized_ = false;
    int level_ = 0;
    std::vector<engine::Ref<Bomb>> bombs_;
};

}  // namespace game
