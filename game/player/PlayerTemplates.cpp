/*
 * Builds the player's objects in code and registers them as named templates: bomb and gun visuals,
 * projectile, bomb, the two effects and the player itself. RegisterTemplates creates the shared
 * meshes and materials once, and the factories that need them hold them through a shared pointer.
 * Templates refer to each other by name: the player's builder instantiates its gun visuals through
 * the registry, and gives the thrower and the bomb stack the names of their prefabs. The animator
 * controllers are also made here, and their parameter names must match the ones hashed by the
 * player's components.
 */
#include "game/player/PlayerTemplates.h"

#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"
#include "game/flow/TagsAndLayers.h"
#include "game/player/Bomb.h"
#include "game/player/BombStackController.h"
#include "game/player/BombVisualHandler.h"
#include "game/player/GunDataCollection.h"
#include "game/player/GunDataVisual.h"
#include "game/player/IKController.h"
#include "game/player/MainPlayerController.h"
#include "game/player/PlayerAnimatorController.h"
#include "game/player/Projectile.h"
#include "game/player/ProjectileThrower.h"
#include "game/player/ScatterBombEffectHandler.h"
#include "game/presentation/HumanoidFigure.h"
#include "game/track/RunnerFollowerInput.h"
#include "game/track/RunnerFollower_Transform.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>

namespace game {
namespace {

// Fixes alpha at 1, so the colours written with it are opaque.
glm::vec4 Rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

engine::GameObject* Part(engine::Scene& scene, engine::Transform* parent, const char* name,
                         const engine::MeshPtr& mesh, const engine::MaterialPtr& material,
                         const glm::vec3& localPosition,
                         const glm::vec3& localScale = glm::vec3(1.0f)) {
    return engine::MeshRenderer::CreatePart(scene, parent, name, mesh, material, localPosition, localScale);
}

// Makes an object without a mesh, used as a pivot, a mount point or a holder for components. The
// position is local to the parent.
engine::GameObject* Empty(engine::Scene& scene, engine::Transform* parent, const char* name,
                          const glm::vec3& localPosition = glm::vec3(0.0f)) {
    engine::GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(localPosition);
    return go;
}

/// Shared meshes and materials, made once at registration; the meshes are the figures' own.
struct Assets {
    engine::MeshPtr sphere = HumanoidFigure::Meshes().sphere;
    engine::MeshPtr box = HumanoidFigure::Meshes().box;
    engine::MeshPtr cylinder = HumanoidFigure::Meshes().cylinder;
    engine::MaterialPtr fuse = engine::Material::Create("BombFuse", Rgb(0.95f, 0.90f, 0.70f));
    engine::MaterialPtr spark = engine::Material::Create("BombSpark", Rgb(1.0f, 0.85f, 0.25f));
    engine::MaterialPtr fire = engine::Material::Create("ExplosionFire", Rgb(1.0f, 0.50f, 0.12f));
    engine::MaterialPtr scatter = engine::Material::Create("ScatterBomb", Rgb(1.0f, 0.30f, 0.62f));

    Assets() {
        // The list holds the addresses of the members, so the loop works on the members
        // themselves. The fuse is left out because it covers a solid part, while these three are
        // drawn by particle systems.
        for (auto* m : {&spark, &fire, &scatter}) (*m)->SetBlendMode(engine::BlendMode::Additive);
    }
};

// One row of the table in RegisterTemplates. The name is a raw pointer into a constant, so it is
// copied into a string before a factory captures it.
struct BombLook {
    const char* name;
    glm::vec4 color;
};

using engine::AnimatedProperty;

// Euler angles with a turn about X alone; the throw keys use negative values for winding back and
// positive ones for the snap forward.
glm::vec3 Pitch(float degrees) {
    return {degrees, 0.0f, 0.0f};
}

// The throw: the hand (and the gun and palm on it) winds back, snaps forward and settles.
engine::AnimationClipPtr ThrowClip() {
    auto clip = engine::AnimationClip::Create("PlayerThrow", false);
    // The keys run over one second: back to -45 degrees at 0.3, through to 25 at 0.55, level again
    // at 1.0. The last key equals the first, so the clip ends in the pose it began with and a
    // repeated throw starts without a jump.
    clip->AddCurve("", AnimatedProperty::LocalEulerAngles,
                   {{0.0f, Pitch(0.0f)}, {0.3f, Pitch(-45.0f)}, {0.55f, Pitch(25.0f)},
                    {1.0f, Pitch(0.0f)}});
    clip->SetLength(1.0f);
    return clip;
}

// Builds the state graph that PlayerAnimatorController steers. Idle and Run follow the IsMoving
// bool in both directions, and IsHit can start the flinch from any state. The code that sets a
// parameter and this graph meet only through the parameter's name, so a rename has to be made on
// both sides.
engine::AnimatorControllerPtr BodyController() {
    auto c = engine::AnimatorController::Create("PlayerBody");
    c->AddBool("IsMoving");
    c->AddTrigger("IsHit");
    c->AddBool(PlayerAnimatorController::kIsDeadName);
    c->AddState("Idle", HumanoidFigure::IdleClip("PlayerIdle"));
    c->AddState("Run", HumanoidFigure::RunClip("PlayerRun"));
    c->AddState("Hit", HumanoidFigure::HitClip("PlayerHit"), 2.0f);
    c->AddState("Dead", HumanoidFigure::DeadClip("PlayerDead"));
    c->AddTransition("Idle", engine::AnimatorTransitionDef::When(
                                 "Run", {{engine::AnimatorConditionMode::If, "IsMoving"}}, 0.1f));
    c->AddTransition("Run",
                     engine::AnimatorTransitionDef::When(
                         "Idle", {{engine::AnimatorConditionMode::IfNot, "IsMoving"}}, 0.1f));
    c->AddAnyStateTransition(engine::AnimatorTransitionDef::OnTrigger("Hit", "IsHit", 0.05f));
    // Hit always returns to Idle, whatever the player is doing by then. If IsMoving is still true,
    // the Idle transition above carries the body on into Run, so no second exit is needed.
    c->AddTransition("Hit", engine::AnimatorTransitionDef::AtExitTime("Idle", 1.0f, 0.1f));
    // Death is a bool that stays true, so it gets one transition from each of the living states.
    // Dead has none to itself, and the lasting bool does not restart the pose. A new living state
    // needs its own entry in this list.
    for (const char* from : {"Idle", "Run", "Hit"})
        c->AddTransition(from, engine::AnimatorTransitionDef::When(
                                   "Dead",
                                   {{engine::AnimatorConditionMode::If,
                                     PlayerAnimatorController::kIsDeadName}},
                                   0.1f));
    return c;
}

// Builds the throw graph of the hand. The trigger starts the Throw state, which falls back to Hold
// at its exit time, so the code that fires a throw does not have to end it. SpeedMultiplier acts
// on the Throw state alone and starts at 1, which leaves the state's own speed unchanged until a
// caller sets the float.
engine::AnimatorControllerPtr HandController() {
    auto c = engine::AnimatorController::Create("PlayerHand");
    c->AddTrigger("Throw");
    c->AddFloat("SpeedMultiplier", 1.0f);
    // Hold has no clip; it is only the resting state between throws.
    c->AddState("Hold", nullptr);
    c->AddState("Throw", ThrowClip(), 3.0f);
    c->SetStateSpeedParameter("Throw", "SpeedMultiplier");
    c->AddAnyStateTransition(engine::AnimatorTransitionDef::OnTrigger("Throw", "Throw"));
    c->AddTransition("Throw", engine::AnimatorTransitionDef::AtExitTime("Hold", 1.0f, 0.05f));
    return c;
}

// Assembles a bomb's look from a shell, a fuse and a spark. The shell material comes from the
// caller and is shared by the bombs of one kind; fuse and spark are the same for all kinds. The
// fuse is centred at 0.3 and the spark sits 0.08 higher, at the fuse's upper end.
engine::GameObject* BuildBombVisual(const Assets& a, const engine::MaterialPtr& shell,
                                    engine::Scene& scene, engine::Transform* parent,
                                    const char* name) {
    engine::GameObject* root = scene.CreateGameObject(name, parent);
    auto* handler = root->AddComponent<BombVisualHandler>();
    Part(scene, root->transform(), "Shell", a.sphere, shell, glm::vec3(0.0f), glm::vec3(0.5f));
    Part(scene, root->transform(), "Fuse", a.cylinder, a.fuse, glm::vec3(0.0f, 0.3f, 0.0f),
         glm::vec3(0.06f, 0.14f, 0.06f));
    engine::GameObject* sparkObject =
        Empty(scene, root->transform(), "Spark", glm::vec3(0.0f, 0.38f, 0.0f));
    auto* ps = sparkObject->AddComponent<engine::ParticleSystem>();
    ps->main.startLifetime = engine::MinMaxFloat(0.2f, 0.4f);
    ps->main.startSpeed = engine::MinMaxFloat(0.5f, 1.2f);
    ps->main.startSize = engine::MinMaxFloat(0.04f, 0.08f);
    ps->main.maxParticles = 8;
    // At 8 particles a second, each living at most 0.4 seconds, about three are alive at once,
    // which stays below the cap of 8. Raising the rate or the lifetime may call for a higher cap.
    ps->emission.rateOverTime = engine::MinMaxFloat(8.0f);
    ps->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.02f;
    ps->renderer.material = a.spark;
    // The handler has no other link to the spark in this builder, so a further particle system
    // that it should control has to be added to this list as well.
    handler->switchableParticles.emplace_back(ps);
    return root;
}

// Builds a gun that points along the root's +Z axis, sized by the look's barrel length and radius.
// Unlike the bomb shells, its two materials are created on each call, so a colour change on one
// instance leaves the others alone.
engine::GameObject* BuildGunVisual(const Assets& a, const GunVisualPrefab& look,
                                   engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(look.name, parent);
    auto* visual = root->AddComponent<GunDataVisual>();
    visual->visualIcon = look.visualIcon;
    // Called after the icon is set, so that Initialize already finds it in place.
    visual->Initialize();
    auto primary = engine::Material::Create(look.name + "_Primary", look.primaryColor);
    auto secondary = engine::Material::Create(look.name + "_Secondary", look.secondaryColor);
    // The cylinder is scaled by its diameter. A radius of 0.05 gives d = 0.1, and the band around
    // the barrel becomes 0.13 wide and high, so it stands out from the surface.
    const float d = look.barrelRadius * 2.0f;
    // The length is applied along the cylinder's own Y axis, and the quarter turn about X below
    // then lays it along Z. For a length of 0.6 the centre is at 0.3 and the band at 0.48, near
    // the muzzle end.
    engine::GameObject* barrel =
        Part(scene, root->transform(), "Barrel", a.cylinder, primary,
             glm::vec3(0.0f, 0.0f, look.barrelLength * 0.5f), glm::vec3(d, look.barrelLength, d));
    barrel->transform()->SetLocalEulerAngles(glm::vec3(90.0f, 0.0f, 0.0f));
    Part(scene, root->transform(), "Grip", a.box, secondary, glm::vec3(0.0f, -0.1f, 0.0f),
         glm::vec3(0.08f, 0.2f, 0.1f));
    Part(scene, root->transform(), "Band", a.box, secondary,
         glm::vec3(0.0f, 0.0f, look.barrelLength * 0.8f), glm::vec3(d * 1.3f, d * 1.3f, 0.05f));
    return root;
}

// No look is built here. The component only receives an empty child as the parent for its visuals,
// which keeps them apart from the root that carries the projectile itself.
engine::GameObject* BuildProjectile(engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(PlayerTemplates::kProjectile, parent);
    engine::GameObject* visuals = Empty(scene, root->transform(), "Visuals");
    auto* projectile = root->AddComponent<Projectile>();
    projectile->visualParent = visuals->transform();
    return root;
}

// Makes the carried bomb with an empty parent for its visual and a power label. The label is at
// 0.62, clear of the bomb visuals, whose spark sits at 0.38.
engine::GameObject* BuildBomb(engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(PlayerTemplates::kBomb, parent);
    engine::GameObject* visual = Empty(scene, root->transform(), "Visual");
    engine::GameObject* textObject =
        Empty(scene, root->transform(), "PowerText", glm::vec3(0.0f, 0.62f, 0.0f));
    auto* text = textObject->AddComponent<engine::TextMesh3D>();
    text->SetFontSize(0.5f);  // readable on a phone from the chase camera
    // Keeps the label turned to the camera, whichever way the bomb itself is turned.
    text->billboard = true;
    text->SetColor(Rgb(1.0f, 1.0f, 1.0f));
    auto* bomb = root->AddComponent<Bomb>();
    bomb->visualParent = visual->transform();
    bomb->powerText = text;
    return root;
}

engine::GameObject* BuildExplosion(const Assets& a, engine::Scene& scene,
                                   engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(PlayerTemplates::kExplosionEffect, parent);
    auto* ps = root->AddComponent<engine::ParticleSystem>();
    ps->main.duration = 0.4f;
    ps->main.loop = false;
    ps->main.startLifetime = engine::MinMaxFloat(0.25f, 0.45f);
    ps->main.startSpeed = engine::MinMaxFloat(1.5f, 3.0f);
    ps->main.startSize = engine::MinMaxFloat(0.2f, 0.45f);
    ps->main.maxParticles = 24;
    // Together with looping switched off, this lets the effect remove itself once it has run out,
    // so whoever spawns it need not keep track of it.
    ps->main.stopAction = engine::ParticleSystemStopAction::Destroy;
    ps->emission.rateOverTime = engine::MinMaxFloat(0.0f);
    // The continuous rate is zero, so the whole effect is this one burst. Its 18 particles fit
    // under the cap of 24; a burst larger than the cap would be cut short.
    ps->emission.SetSingleBurst(18);
    ps->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.2f;
    ps->renderer.material = a.fire;
    return root;
}

engine::GameObject* BuildScatterEffect(const Assets& a, engine::Scene& scene,
                                       engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(PlayerTemplates::kScatterBombEffect, parent);
    auto* ps = root->AddComponent<engine::ParticleSystem>();
    ps->main.duration = 1.0f;
    ps->main.loop = false;
    // The effect waits to be started by other code. With a rate of zero and no burst configured
    // here, this set-up emits nothing by itself.
    ps->main.playOnAwake = false;
    ps->main.startLifetime = engine::MinMaxFloat(3.0f);
    ps->main.startSpeed = engine::MinMaxFloat(4.0f, 6.0f);
    ps->main.startSize = engine::MinMaxFloat(0.25f);
    ps->main.gravityModifier = 1.0f;
    ps->main.maxParticles = 8;
    // Particles in flight keep their own path through the world, even if the effect's object is
    // moved or turned meanwhile.
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = engine::MinMaxFloat(0.0f);
    // A hemisphere emits along its local +Z; turned to point up, the small bombs fly up and out.
    ps->shape.shapeType = engine::ParticleSystemShapeType::Hemisphere;
    ps->shape.radius = 0.2f;
    ps->shape.rotation = glm::vec3(-90.0f, 0.0f, 0.0f);
    ps->collision.enabled = true;
    // The ground is taken to be a plane at height 0, and the low bounce leaves the small bombs
    // near the place where they land. Collision messages have to stay on for a component to be
    // told of a landing.
    ps->collision.planeHeight = 0.0f;
    ps->collision.bounce = 0.2f;
    ps->collision.sendCollisionMessages = true;
    // Each particle is drawn as a sphere mesh instead of a flat sprite. Its size of 0.25 is half
    // the 0.5 of a bomb's shell, so it reads as a smaller bomb.
    ps->renderer.renderMode = engine::ParticleSystemRenderMode::Mesh;
    ps->renderer.mesh = a.sphere;
    ps->renderer.material = a.scatter;
    root->AddComponent<ScatterBombEffectHandler>();
    return root;
}

/// The runner's outfit of one year: a helmet and a sash in that year's gun colours.
engine::GameObject* BuildYearOutfit(const Assets& a, const GunVisualPrefab& look,
                                    engine::Scene& scene, engine::Transform* parent) {
    // The joined name is a temporary that lives until this statement ends, so the pointer may be
    // used during the call but not kept.
    engine::GameObject* root = Empty(scene, parent, (look.name + "_Outfit").c_str());
    auto primary = engine::Material::Create(look.name + "_Outfit", look.primaryColor);
    auto secondary = engine::Material::Create(look.name + "_OutfitTrim", look.secondaryColor);
    // The heights of helmet, brim and sash are fixed numbers fitted to the figure that
    // HumanoidFigure builds under the same body, and have to be adjusted if its proportions
    // change.
    Part(scene, root->transform(), "Helmet", a.sphere, primary, glm::vec3(0.0f, 2.1f, 0.0f),
         glm::vec3(0.56f, 0.32f, 0.56f));
    Part(scene, root->transform(), "Brim", a.box, secondary, glm::vec3(0.0f, 2.02f, -0.22f),
         glm::vec3(0.5f, 0.06f, 0.2f));
    Part(scene, root->transform(), "Sash", a.box, secondary, glm::vec3(0.0f, 1.15f, 0.0f),
         glm::vec3(0.78f, 0.16f, 0.78f));
    return root;
}

// Assembles the player under one root: the body with its outfits, the gun with the throwing hand,
// the bomb trail, and the movement and contact components on the root itself. The parts come first
// and MainPlayerController last, so everything it refers to exists when its fields are filled.
engine::GameObject* BuildMainPlayer(const Assets& a, const std::vector<std::string>& handVisuals,
                                    const std::vector<GunVisualPrefab>& looks,
                                    engine::Scene& scene, engine::Transform* parent) {
    engine::World* world = scene.world();
    engine::GameObject* root = scene.CreateGameObject(PlayerTemplates::kMainPlayer, parent);
    // Set on the root because the collider is added to this same object further down.
    root->SetLayer(TagsAndLayers::MainPlayerLayerIndex());

    // Body: the animated figure with its arms reaching for the gun.
    engine::GameObject* body = Empty(scene, root->transform(), "Body");
    // The shared low-poly figure. The legs and torso swing with the run cycle; the arms are
    // their own object and stay with the gun through IK: the stages without throwing hide the
    // gun-holding parts (the animator controller's object), and the runner stays in view.
    engine::GameObject* arms =
        HumanoidFigure::Build(scene, body->transform(), HumanoidFigure::RunnerLook()).arms;
    // One outfit per year, the first shown until the year is known.
    std::vector<engine::Ref<engine::GameObject>> outfits;
    for (const GunVisualPrefab& look : looks) {
        engine::GameObject* outfit = BuildYearOutfit(a, look, scene, body->transform());
        outfit->SetActive(outfits.empty());
        outfits.emplace_back(outfit);
    }
    auto* bodyAnimator = body->AddComponent<engine::Animator>();
    bodyAnimator->SetRuntimeAnimatorController(BodyController());
    // The paths are relative to the body and must match the names of the objects that
    // HumanoidFigure creates; a rename there has to be repeated here.
    bodyAnimator->SetIKChain(engine::AvatarIKGoal::LeftHand, "Arms/LeftArm", "", "Arms/LeftArm/Hand");
    bodyAnimator->SetIKChain(engine::AvatarIKGoal::RightHand, "Arms/RightArm", "",
                             "Arms/RightArm/Hand");
    // Placed on the arms although the animator it drives is on the body: hiding this component's
    // object then takes away the arms alone, and the run cycle goes on.
    auto* animatorController = arms->AddComponent<PlayerAnimatorController>();
    animatorController->animator = bodyAnimator;
    auto* ik = body->AddComponent<IKController>();

    // Gun: the thrower, the throwing hand with one visual per gun level, and the palm.
    engine::GameObject* gun = Empty(scene, root->transform(), "Gun", glm::vec3(0.0f, 1.25f, 0.45f));
    auto* thrower = gun->AddComponent<ProjectileThrower>();
    thrower->projectilePrefab = PlayerTemplates::kProjectile;
    thrower->firePoint = glm::vec3(0.0f, 0.0f, 0.5f);
    // Both hand points hang from the gun and not from the Hand object, so the throw animation,
    // which turns the hand, leaves the IK targets where they are.
    engine::GameObject* leftPoint =
        Empty(scene, gun->transform(), "GunLeftHandPoint", glm::vec3(-0.05f, -0.05f, 0.3f));
    engine::GameObject* rightPoint =
        Empty(scene, gun->transform(), "GunRightHandPoint", glm::vec3(0.0f, -0.1f, 0.0f));
    engine::GameObject* handObject = Empty(scene, gun->transform(), "Hand");
    auto* handAnimator = handObject->AddComponent<engine::Animator>();
    handAnimator->SetRuntimeAnimatorController(HandController());
    engine::GameObject* visualsParent = Empty(scene, handObject->transform(), "HandVisuals");
    std::vector<engine::Ref<engine::GameObject>> visuals;
    for (const std::string& name : handVisuals) {
        // The gun visuals are looked up by name when the player is built, so their templates have
        // to be registered by then. Without a world, or when a name yields nothing, that visual is
        // skipped and the player is still built.
        engine::GameObject* v =
            world ? world->templates().Instantiate(scene, name, visualsParent->transform())
                  : nullptr;
        if (!v) continue;
        // Tested before the visual is added, so exactly the first one that was really created
        // starts out shown. If the first name yields nothing, the second visual takes its place.
        v->SetActive(visuals.empty());
        visuals.emplace_back(v);
    }
    // A child of the hand, so a bomb placed in the palm swings along with the throw.
    engine::GameObject* palm =
        Empty(scene, handObject->transform(), "Palm", glm::vec3(0.0f, 0.12f, 0.1f));

    // Bomb trail behind the runner.
    engine::GameObject* trail = Empty(scene, root->transform(), "BombTrail");
    auto* stack = trail->AddComponent<BombStackController>();
    stack->bombPrefab = PlayerTemplates::kBomb;
    stack->followSpeedLerper = 20.0f;
    // At this spacing a full trail of four bombs has three gaps and measures 2.4 from the first
    // bomb to the last.
    stack->bombZSpacing = 0.8f;
    stack->maxBombCount = 4;

    // Movement and contacts on the root.
    auto* follower = root->AddComponent<RunnerFollower_Transform>();
    // Equal to twice the capsule radius of 0.4 set below; change the two together, so that the
    // width used for movement still agrees with the one used for contacts.
    follower->controllerWidth = 0.8f;
    auto* input = root->AddComponent<RunnerFollowerInput>();
    input->runnerFollower = follower;
    auto* collider = root->AddComponent<engine::CapsuleCollider>();
    collider->SetRadius(0.4f);
    collider->SetHeight(2.0f);
    // Half the height of 2, which puts the lower end of the capsule at the root's origin, level
    // with the runner's feet.
    collider->SetCenter(glm::vec3(0.0f, 1.0f, 0.0f));
    auto* rb = root->AddComponent<engine::Rigidbody>();
    // The follower moves the player, so the body is kinematic and ignores gravity: physics neither
    // pushes nor drops it, while contacts can still be reported to the player's trigger callbacks.
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);

    auto* player = root->AddComponent<MainPlayerController>();
    // The fields are filled after AddComponent has returned, so the constructor cannot use them;
    // work that needs them belongs in Initialize or later. The optional recoilTransform is left
    // unset here.
    player->runnerFollower = follower;
    player->runnerFollowerInput = input;
    player->playerAnimatorController = animatorController;
    player->bombStackController = stack;
    player->handAnimator = handAnimator;
    player->palmTransform = palm->transform();
    player->projectileThrower = thrower;
    player->ikController = ik;
    player->gunLeftHandPoint = leftPoint->transform();
    player->gunRightHandPoint = rightPoint->transform();
    player->handVisualsParent = visualsParent->transform();
    player->handVisuals = std::move(visuals);
    player->yearBodyVisuals = std::move(outfits);
    return root;
}

}  // namespace

// Has to run before any of these names is instantiated. The factories outlive this call, so they
// capture strings, looks and materials by value and the Assets by shared pointer; the caller may
// discard gunVisuals afterwards.
void PlayerTemplates::RegisterTemplates(engine::TemplateRegistry& templates,
                                        const std::vector<GunVisualPrefab>& gunVisuals) {
    auto a = std::make_shared<Assets>();
    const BombLook looks[] = {
        {kBombVisualDefault, Rgb(0.18f, 0.18f, 0.24f)},
        {kBombVisualDoubleScatter, Rgb(1.0f, 0.30f, 0.62f)},
        {kBombVisualTripleScatter, Rgb(0.70f, 0.24f, 1.0f)},
        {kBombVisualIncrement, Rgb(0.22f, 0.90f, 0.42f)},
        {kBombVisualSticky, Rgb(0.98f, 0.86f, 0.12f)},
        {kBombVisualScalar, Rgb(1.0f, 0.45f, 0.10f)},
        {kBombVisualRicochet, Rgb(0.10f, 0.86f, 1.0f)},
    };
    for (const BombLook& look : looks) {
        // Created once per kind, outside the factory, so bombs of the same kind share one shell
        // material.
        auto shell = engine::Material::Create(std::string(look.name) + "_Shell", look.color);
        std::string name = look.name;
        templates.Register(name, [a, shell, name](engine::Scene& s, engine::Transform* p) {
            return BuildBombVisual(*a, shell, s, p, name.c_str());
        });
    }
    std::vector<std::string> handVisuals;
    for (const GunVisualPrefab& look : gunVisuals) {
        // An entry without a name could not be looked up later, so it gets neither a template nor
        // a place in handVisuals.
        if (look.name.empty()) continue;
        handVisuals.push_back(look.name);
        // The look is copied into the factory, because the loop's reference ends with the caller's
        // list.
        templates.Register(look.name, [a, look](engine::Scene& s, engine::Transform* p) {
            return BuildGunVisual(*a, look, s, p);
        });
    }
    templates.Register(
        kProjectile, [](engine::Scene& s, engine::Transform* p) { return BuildProjectile(s, p); });
    templates.Register(kBomb,
                       [](engine::Scene& s, engine::Transform* p) { return BuildBomb(s, p); });
    templates.Register(kExplosionEffect, [a](engine::Scene& s, engine::Transform* p) {
        return BuildExplosion(*a, s, p);
    });
    templates.Register(kScatterBombEffect, [a](engine::Scene& s, engine::Transform* p) {
        return BuildScatterEffect(*a, s, p);
    });
    // Needs both lists: the names to instantiate the gun visuals through the registry, and the
    // looks for the colours of the outfits.
    templates.Register(kMainPlayer, [a, handVisuals, gunVisuals](engine::Scene& s,
                                                                 engine::Transform* p) {
        return BuildMainPlayer(*a, handVisuals, gunVisuals, s, p);
    });
}

}  // namespace game
