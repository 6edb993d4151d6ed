#pragma once
// The low-poly humanoid that the runner and the enemies share: torso with a belt, head with
// hair, legs from the hips and arms from the shoulders, facing local +Z. One set of meshes
// serves every figure, so figures of one look draw together. The poses (idle, run cycle,
// knock-back, death, side steps) are clips over the figure's part names, for an animator on
// the figure's root or above it.

#include "engine/render/AnimationClip.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <string>

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace game {

/// The materials of one figure.
struct HumanoidLook {
    /// Shirt and sleeves.
    engine::MaterialPtr shirt;
    /// Face and hands.
    engine::MaterialPtr skin;
    engine::MaterialPtr hair;
    /// Legs and belt.
    engine::MaterialPtr pants;
    engine::MaterialPtr shoe;
};

/// Low-poly meshes shared by every figure and by the props built onto it.
struct HumanoidMeshes {
    /// Unit-diameter sphere.
    engine::MeshPtr sphere;
    /// Capsule of radius 0.35 and height 1.3.
    engine::MeshPtr capsule;
    /// Unit cube.
    engine::MeshPtr box;
    /// Unit-diameter cylinder of height 1.
    engine::MeshPtr cylinder;
};

/// The parts of a built figure that callers attach things to.
struct HumanoidParts {
    /// The torso (its renderer takes a whole-body material change).
    engine::GameObject* torso = nullptr;
    engine::GameObject* head = nullptr;
    /// Holds "LeftArm" and "RightArm", each a shoulder pivot with "Sleeve" and "Hand".
    engine::GameObject* arms = nullptr;
};

/// Builds humanoid figures and their poses.
class HumanoidFigure {
public:
    /// Height of the head's centre above the feet.
    static constexpr float kHeadY = 1.95f;

    /// The shared meshes, made on first use.
    static const HumanoidMeshes& Meshes();
    /// The runner's look: blue shirt, dark trousers, white shoes.
    static const HumanoidLook& RunnerLook();
    /// The enemies' look: the same family in red, with dark trousers and shoes.
    static const HumanoidLook& EnemyLook();

    /// Builds "Torso" (with "Belt"), "Head" (with "Hair"), "LeftLeg" and "RightLeg" (hip
    /// pivots with "Thigh" and "Shoe") and "Arms" under root, feet at root's origin.
    static HumanoidParts Build(engine::Scene& scene, engine::Transform* root,
                               const HumanoidLook& look);

    /// Clips over a figure whose parts sit at limbs + part name below the animator (limbs ""
    /// when the figure is built on the animator's object, else a path ending in '/'). Whole-body
    /// motion goes to the animator's own object.
    /// Standing: every part at rest, a slight breathing bob.
    static engine::AnimationClipPtr IdleClip(const std::string& name, const std::string& limbs = "");
    /// The run cycle: legs in opposite phase, torso twisting, the body bobbing twice a stride.
    static engine::AnimationClipPtr RunClip(const std::string& name, const std::string& limbs = "");
    /// Knocked back: thrown backwards with the legs braced, then upright again.
    static engine::AnimationClipPtr HitClip(const std::string& name, const std::string& limbs = "");
    /// Dead: falls over towards the animator's +Z, knees bent, and stays down.
    static engine::AnimationClipPtr DeadClip(const std::string& name, const std::string& limbs = "");
    /// A looping side step: legs opening and closing, the body leaning into the step;
    /// direction +1 steps towards the animator's +X, -1 towards -X.
    static engine::AnimationClipPtr SideStepClip(const std::string& name, float direction,
                                                 const std::string& limbs = "");
};

}  // namespace game
