/*
 * Assembles low-poly figures from four shared meshes and builds the clips that pose them. Build
 * hangs named parts under the caller's root, and the clips address the legs and torso by those
 * same names behind the limbs prefix, so renaming a part means changing both. Each clip keys both
 * legs, the torso and the position and rotation of the animator's own object, so a switch between
 * clips leaves none of these channels without a value. The head and arms have no curves of their
 * own. Meshes and materials are made once, on first use.
 */
#include "game/presentation/HumanoidFigure.h"

#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <vector>

namespace game {
namespace {

using engine::AnimatedProperty;
using engine::Vector3Key;

glm::vec4 Rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

engine::MeshPtr LowPoly(engine::MeshData data, const char* name) {
    return engine::Mesh::Create(engine::MeshPrimitives::Flatten(data), name);
}


/// Skin shared by every look, so faces and hands of all figures draw together.
const engine::MaterialPtr& Skin() {
    // Built on the first call and kept for the whole run; both looks store this same pointer,
    // which is what makes the skin common to them.
    static const engine::MaterialPtr skin =
        engine::Material::Create("HumanoidSkin", Rgb(1.0f, 0.80f, 0.62f));
    return skin;
}

engine::GameObject* Part(engine::Scene& scene, engine::Transform* parent, const char* name,
                         const engine::MeshPtr& mesh, const engine::MaterialPtr& material,
                         const glm::vec3& localPosition, const glm::vec3& localScale) {
    return engine::MeshRenderer::CreatePart(scene, parent, name, mesh, material, localPosition,
                                            localScale);
}

// An empty object placed at a joint. It sets no scale, so parts hung below keep their own sizes,
// and turning it swings them about the joint.
engine::GameObject* Pivot(engine::Scene& scene, engine::Transform* parent, const char* name,
                          const glm::vec3& localPosition) {
    engine::GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(localPosition);
    return go;
}

// Euler angles in degrees about X. A positive pitch tips an upright body's top towards +Z and
// swings a hanging leg's foot towards -Z.
glm::vec3 Pitch(float degrees) {
    return {degrees, 0.0f, 0.0f};
}

glm::vec3 Roll(float degrees) {
    return {0.0f, 0.0f, degrees};
}

}  // namespace

const HumanoidMeshes& HumanoidFigure::Meshes() {
    // The order must follow the fields of HumanoidMeshes: all four have the same type, so two
    // swapped entries would still compile.
    static const HumanoidMeshes meshes{
        LowPoly(engine::MeshPrimitives::Sphere(0.5f, 10), "HumanoidSphere"),
        LowPoly(engine::MeshPrimitives::Capsule(0.35f, 1.3f, 10), "HumanoidCapsule"),
        LowPoly(engine::MeshPrimitives::Box(), "HumanoidBox"),
        LowPoly(engine::MeshPrimitives::Cylinder(0.5f, 1.0f, 8), "HumanoidCylinder"),
    };
    return meshes;
}

const HumanoidLook& HumanoidFigure::RunnerLook() {
    // Filled by position as shirt, skin, hair, pants, shoe; the compiler cannot tell swapped
    // materials apart.
    static const HumanoidLook look{
        engine::Material::Create("PlayerBody", Rgb(0.16f, 0.56f, 1.0f)), Skin(),
        engine::Material::Create("PlayerHair", Rgb(0.30f, 0.18f, 0.10f)),
        engine::Material::Create("PlayerPants", Rgb(0.14f, 0.18f, 0.34f)),
        engine::Material::Create("PlayerShoe", Rgb(0.95f, 0.95f, 0.97f))};
    return look;
}

const HumanoidLook& HumanoidFigure::EnemyLook() {
    static const HumanoidLook look{
        engine::Material::Create("Enemy", Rgb(0.90f, 0.25f, 0.30f)), Skin(),
        engine::Material::Create("EnemyHair", Rgb(0.12f, 0.10f, 0.10f)),
        engine::Material::Create("EnemyPants", Rgb(0.22f, 0.16f, 0.20f)),
        engine::Material::Create("EnemyShoe", Rgb(0.15f, 0.15f, 0.18f))};
    return look;
}

HumanoidParts HumanoidFigure::Build(engine::Scene& scene, engine::Transform* root,
                                    const HumanoidLook& look) {
    const HumanoidMeshes& m = Meshes();
    HumanoidParts parts;
    // The capsule is 1.3 * 0.7 = 0.91 tall here, so it spans about 0.80 to 1.70: its lower end
    // covers the hips at 0.85 and its top meets the underside of the head (1.95 - 0.25 = 1.70).
    parts.torso = Part(scene, root, "Torso", m.capsule, look.shirt, glm::vec3(0.0f, 1.25f, 0.0f),
                       glm::vec3(0.9f, 0.7f, 0.65f));
    // A child of the scaled torso, so its numbers shrink with it: the belt sits at 1.25 - 0.5 *
    // 0.7 = 0.90 and is 0.76 * 0.9 = 0.68 wide, just more than the torso's 0.63.
    Part(scene, parts.torso->transform(), "Belt", m.box, look.pants, glm::vec3(0.0f, -0.5f, 0.0f),
         glm::vec3(0.76f, 0.14f, 0.76f));
    parts.head = Part(scene, root, "Head", m.sphere, look.skin, glm::vec3(0.0f, kHeadY, 0.0f),
                      glm::vec3(0.5f));
    // Also in its parent's scale of 0.5: the hair sits 0.13 above the head's centre and 0.05
    // behind it, which leaves the face free.
    Part(scene, parts.head->transform(), "Hair", m.sphere, look.hair, glm::vec3(0.0f, 0.26f, -0.1f),
         glm::vec3(0.92f, 0.6f, 0.92f));
    for (const char* side : {"LeftLeg", "RightLeg"}) {
        // The first letter of the name picks the side: left parts lie at negative x, right ones at
        // positive x.
        const float x = side[0] == 'L' ? -0.16f : 0.16f;
        engine::GameObject* leg = Pivot(scene, root, side, glm::vec3(x, 0.85f, 0.0f));
        // A cylinder is centred on its origin, so moving it down by half its 0.76 length puts its
        // top on the hip pivot.
        Part(scene, leg->transform(), "Thigh", m.cylinder, look.pants,
             glm::vec3(0.0f, -0.38f, 0.0f), glm::vec3(0.22f, 0.76f, 0.22f));
        // The shoe's underside is at 0.85 - 0.78 - 0.06 = 0.01, just above the root's origin. The
        // forward shift makes the toes point to +Z.
        Part(scene, leg->transform(), "Shoe", m.box, look.shoe, glm::vec3(0.0f, -0.78f, 0.06f),
             glm::vec3(0.22f, 0.12f, 0.34f));
    }
    // Sits at the root's origin, so the shoulder positions below read as heights above the feet,
    // and callers get one handle for both arms.
    parts.arms = Pivot(scene, root, "Arms", glm::vec3(0.0f));
    for (const char* side : {"LeftArm", "RightArm"}) {
        const float x = side[0] == 'L' ? -0.4f : 0.4f;
        engine::GameObject* arm =
            Pivot(scene, parts.arms->transform(), side, glm::vec3(x, 1.55f, 0.0f));
        Part(scene, arm->transform(), "Sleeve", m.cylinder, look.shirt,
             glm::vec3(0.0f, -0.22f, 0.0f), glm::vec3(0.16f, 0.44f, 0.16f));
        Part(scene, arm->transform(), "Hand", m.sphere, look.skin, glm::vec3(0.0f, -0.5f, 0.0f),
             glm::vec3(0.16f));
    }
    return parts;
}

engine::AnimationClipPtr HumanoidFigure::IdleClip(const std::string& name,
                                                  const std::string& limbs) {
    auto clip = engine::AnimationClip::Create(name, true);
    // Single keys at zero spell out the rest pose of the channels that other clips turn, instead
    // of leaving them to whatever played before.
    clip->AddCurve("", AnimatedProperty::LocalEulerAngles, {{0.0f, glm::vec3(0.0f)}});
    for (const char* part : {"LeftLeg", "RightLeg", "Torso"})
        clip->AddCurve(limbs + part, AnimatedProperty::LocalEulerAngles, {{0.0f, glm::vec3(0.0f)}});
    clip->AddCurve("", AnimatedProperty::LocalPosition,
                   {{0.0f, glm::vec3(0.0f)}, {1.0f, {0.0f, 0.02f, 0.0f}}, {2.0f, glm::vec3(0.0f)}});
    return clip;
}

engine::AnimationClipPtr HumanoidFigure::RunClip(const std::string& name,
                                                 const std::string& limbs) {
    auto clip = engine::AnimationClip::Create(name, true);
    constexpr float kStride = 0.5f;
    constexpr float kSwing = 38.0f;
    // One leg's swing over a stride. With sign +1 it goes 38, 0, -38, 0, 38 degrees at 0, 0.125,
    // 0.25, 0.375 and 0.5 s; the last key equals the first, so the loop has no jump.
    auto swing = [&](float sign) {
        return std::vector<Vector3Key>{{0.0f, Pitch(sign * kSwing)},
                                       {kStride * 0.25f, Pitch(0.0f)},
                                       {kStride * 0.5f, Pitch(-sign * kSwing)},
                                       {kStride * 0.75f, Pitch(0.0f)},
                                       {kStride, Pitch(sign * kSwing)}};
    };
    clip->AddCurve(limbs + "LeftLeg", AnimatedProperty::LocalEulerAngles, swing(1.0f));
    clip->AddCurve(limbs + "RightLeg", AnimatedProperty::LocalEulerAngles, swing(-1.0f));
    // A constant forward lean of 8 degrees, with a twist of 7 degrees that changes side every half
    // stride in time with the legs. The head and arms hang from the root, not the torso, so they
    // do not twist along.
    clip->AddCurve(limbs + "Torso", AnimatedProperty::LocalEulerAngles,
                   {{0.0f, {8.0f, 7.0f, 0.0f}},
                    {kStride * 0.5f, {8.0f, -7.0f, 0.0f}},
                    {kStride, {8.0f, 7.0f, 0.0f}}});
    // The whole figure (with whatever it wears) bobs twice per stride.
    clip->AddCurve("", AnimatedProperty::LocalPosition,
                   {{0.0f, glm::vec3(0.0f)},
                    {kStride * 0.25f, {0.0f, 0.05f, 0.0f}},
                    {kStride * 0.5f, glm::vec3(0.0f)},
                    {kStride * 0.75f, {0.0f, 0.05f, 0.0f}},
                    {kStride, glm::vec3(0.0f)}});
    clip->AddCurve("", AnimatedProperty::LocalEulerAngles, {{0.0f, glm::vec3(0.0f)}});
    // The loop period equals the time of the last keys, so the clip wraps just as the legs are
    // back in their starting pose.
    clip->SetLength(kStride);
    return clip;
}

engine::AnimationClipPtr HumanoidFigure::HitClip(const std::string& name,
                                                 const std::string& limbs) {
    auto clip = engine::AnimationClip::Create(name, false);
    // Thrown back within 0.25 s, then 0.75 s to recover. Every curve ends at zero, so the clip
    // finishes in the rest pose.
    clip->AddCurve("", AnimatedProperty::LocalEulerAngles,
                   {{0.0f, Pitch(0.0f)}, {0.25f, Pitch(-14.0f)}, {1.0f, Pitch(0.0f)}});
    clip->AddCurve("", AnimatedProperty::LocalPosition, {{0.0f, glm::vec3(0.0f)}});
    // Adds to the whole body's pitch: at 0.25 s the torso leans back 14 + 10 = 24 degrees in all.
    clip->AddCurve(limbs + "Torso", AnimatedProperty::LocalEulerAngles,
                   {{0.0f, Pitch(0.0f)}, {0.25f, Pitch(-10.0f)}, {1.0f, Pitch(0.0f)}});
    clip->AddCurve(limbs + "LeftLeg", AnimatedProperty::LocalEulerAngles,
                   {{0.0f, Pitch(0.0f)}, {0.25f, Pitch(-25.0f)}, {1.0f, Pitch(0.0f)}});
    clip->AddCurve(limbs + "RightLeg", AnimatedProperty::LocalEulerAngles,
                   {{0.0f, Pitch(0.0f)}, {0.25f, Pitch(20.0f)}, {1.0f, Pitch(0.0f)}});
    return clip;
}

engine::AnimationClipPtr HumanoidFigure::DeadClip(const std::string& name,
                                                  const std::string& limbs) {
    auto clip = engine::AnimationClip::Create(name, false);
    // The fall gathers speed: 30 degrees in the first 0.2 s, then 52 more in the next 0.25 s. No
    // key leads back, so the last pose is the lying one.
    clip->AddCurve("", AnimatedProperty::LocalEulerAngles,
                   {{0.0f, Pitch(0.0f)}, {0.2f, Pitch(30.0f)}, {0.45f, Pitch(82.0f)}});
    // The body turns about its feet, which would leave the front of the torso about 0.05 below
    // foot level at 82 degrees; the lift of 0.2 brings it above.
    clip->AddCurve("", AnimatedProperty::LocalPosition,
                   {{0.0f, glm::vec3(0.0f)}, {0.45f, {0.0f, 0.2f, 0.0f}}});
    clip->AddCurve(limbs + "Torso", AnimatedProperty::LocalEulerAngles, {{0.0f, Pitch(0.0f)}});
    clip->AddCurve(limbs + "LeftLeg", AnimatedProperty::LocalEulerAngles,
                   {{0.0f, Pitch(0.0f)}, {0.45f, Pitch(-35.0f)}});
    clip->AddCurve(limbs + "RightLeg", AnimatedProperty::LocalEulerAngles,
                   {{0.0f, Pitch(0.0f)}, {0.45f, Pitch(-15.0f)}});
    return clip;
}

// Only the lean depends on direction; the legs move the same way for both sides. No key shifts the
// body along X, so the sideways travel has to come from the caller.
engine::AnimationClipPtr HumanoidFigure::SideStepClip(const std::string& name, float direction,
                                                      const std::string& limbs) {
    auto clip = engine::AnimationClip::Create(name, true);
    constexpr float kStep = 0.6f;
    constexpr float kOpen = 16.0f;
    // Rolling a leg about +Z by a positive angle swings its foot towards +X: the legs open.
    auto open = [&](float sign) {
        return std::vector<Vector3Key>{{0.0f, Roll(0.0f)},
                                       {kStep * 0.5f, Roll(sign * kOpen)},
                                       {kStep, Roll(0.0f)}};
    };
    // Opposite signs send each foot outwards on its own side, and both legs are widest together at
    // 0.3 s, unlike the alternating legs of the run.
    clip->AddCurve(limbs + "LeftLeg", AnimatedProperty::LocalEulerAngles, open(-1.0f));
    clip->AddCurve(limbs + "RightLeg", AnimatedProperty::LocalEulerAngles, open(1.0f));
    clip->AddCurve(limbs + "Torso", AnimatedProperty::LocalEulerAngles, {{0.0f, Pitch(0.0f)}});
    // The body leans into the step: its top goes towards the step's side.
    clip->AddCurve("", AnimatedProperty::LocalEulerAngles, {{0.0f, Roll(-direction * 6.0f)}});
    // The body is highest when the legs are widest and is down again when they close.
    clip->AddCurve("", AnimatedProperty::LocalPosition,
                   {{0.0f, glm::vec3(0.0f)},
                    {kStep * 0.5f, {0.0f, 0.06f, 0.0f}},
                    {kStep, glm::vec3(0.0f)}});
    clip->SetLength(kStep);
    return clip;
}

}  // namespace game
