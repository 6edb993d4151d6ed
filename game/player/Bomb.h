#pragma once
// One carried bomb of the player's stack: a power (the damage its projectile deals) and at most
// one skill.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <string>

namespace engine {
class TextMesh3D;
class Transform;
}  // namespace engine

namespace game {

class SkillBase;
class BombVisualHandler;

/// Scene component on the bomb template.
class Bomb : public engine::Component {
public:
    /// Holds the visual; hiding it hides the bomb.
    engine::Ref<engine::Transform> visualParent;
    /// Shows the power.
    engine::Ref<engine::TextMesh3D> powerText;

    /// Instantiates the visual template under visualParent; returns this bomb.
    Bomb* SetVisual(const std::string& visualTemplate);
    /// Sets power and skill and shows the power (general number format: 2 shows as "2").
    Bomb* UpdatePower(float power, SkillBase* skill);
    /// Shows or hides the visual, then stops the switchable particles.
    void SetActiveState(bool active);
    /// Stops the switchable particles of the visual.
    void KillParticles();

    /// True once the bomb has a visual and a power.
    bool IsInitialized() const { return isInitialized_; }
    /// World position at the end of the previous follow step.
    const glm::vec3& LastPosition() const { return lastPosition_; }
    /// Stores the follow position.
    void SetLastPosition(const glm::vec3& p) { lastPosition_ = p; }
    /// The skill, or nullptr.
    SkillBase* Skill() const { return skill_.Get(); }
    /// The power: the damage a projectile carrying this bomb delivers.
    float Power() const { return power_; }
    /// The visual object, or nullptr.
    engine::GameObject* Visual() const { return visual_.Get(); }

private:
    BombVisualHandler* VisualHandler();

    bool isInitialized_ = false;
    glm::vec3 lastPosition_{0.0f};
    engine::Ref<SkillBase> skill_;
    float power_ = 1.0f;
    engine::Ref<engine::GameObject> visual_;
    engine::Ref<BombVisualHandler> visualHandler_;
};

}  // namespace game
