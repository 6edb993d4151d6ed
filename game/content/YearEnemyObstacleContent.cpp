/*
 * Builds the year items, enemies and obstacles in code instead of loading them from asset files.
 * RegisterTemplates creates one shared set of meshes and materials and registers a builder for
 * each template name; a builder then creates a small object tree, adds the gameplay components and
 * wires their references to the children it has just made. Named materials come from a table made
 * on first use and shared by the builders through FindMaterial. Some templates refer to others
 * only by name, so those must be registered by the time they are instantiated. The managers are
 * registered separately, as kinds known to LevelBuilder.
 */
#include "game/content/YearEnemyObstacleContent.h"

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/content/GameContent.h"
#include "game/content/LevelBuilder.h"
#include "game/elements/EnemyAnimationController.h"
#include "game/elements/EnemyDeathPose.h"
#include "game/elements/EnemyHealthDisplay.h"
#include "game/elements/EnemyManager.h"
#include "game/elements/ObstacleDynamic.h"
#include "game/elements/ObstacleManager.h"
#include "game/elements/ObstacleRotator.h"
#include "game/elements/ObstacleSpeedBand.h"
#include "game/elements/ObstacleStatic.h"
#include "game/elements/ObstacleTouchRelay.h"
#include "game/elements/PreEndingRoadCollectable.h"
#include "game/elements/SampleEnemy.h"
#include "game/elements/SimpleEnemy.h"
#include "game/elements/StaticEnemy.h"
#include "game/elements/YearItem.h"
#include "game/elements/YearItemAnimationCallbacks.h"
#include "game/elements/YearItemController.h"
#include "game/elements/YearItemManager.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/TagsAndLayers.h"
#include "game/player/HealthSystem.h"
#include "game/presentation/HumanoidFigure.h"

#include <map>
#include <memory>

namespace game {
namespace {

using Content = YearEnemyObstacleContent;

// Opaque colour: alpha is fixed at 1.
glm::vec4 Rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

engine::MeshPtr LowPoly(engine::MeshData data, const char* name) {
    return engine::Mesh::Create(engine::MeshPrimitives::Flatten(data), name);
}

engine::GameObject* Part(engine::Scene& scene, engine::Transform* parent, const char* name,
                         const engine::MeshPtr& mesh, const engine::MaterialPtr& material,
                         const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.0f)) {
    return engine::MeshRenderer::CreatePart(scene, parent, name, mesh, material, position, scale);
}

// A null object or a negative index is ignored, so the object then stays on the layer it already
// had.
void SetLayer(engine::GameObject* go, int layer) {
    if (go && layer >= 0) go->SetLayer(layer);
}

/// Materials by the names the game configuration uses, made once.
std::map<std::string, engine::MaterialPtr>& Materials() {
    // Lives in a function-local static, so it is filled on the first lookup and there is no
    // start-up order to respect. The map holds pointers, which means that a change to one material
    // shows on whatever uses it.
    static std::map<std::string, engine::MaterialPtr> table = [] {
        std::map<std::string, engine::MaterialPtr> m;
        // One block and one ore colour per year: stone, bronze, iron, powder, steel, plasma.
        const glm::vec4 blocks[] = {Rgb(0.62f, 0.56f, 0.50f), Rgb(0.80f, 0.52f, 0.26f),
                                    Rgb(0.52f, 0.58f, 0.66f), Rgb(0.36f, 0.34f, 0.38f),
                                    Rgb(0.30f, 0.40f, 0.52f), Rgb(0.42f, 0.28f, 0.62f)};
        const glm::vec4 ores[] = {Rgb(1.0f, 0.78f, 0.30f), Rgb(1.0f, 0.55f, 0.20f),
                                  Rgb(0.75f, 0.92f, 1.0f), Rgb(1.0f, 0.35f, 0.25f),
                                  Rgb(0.35f, 1.0f, 0.75f), Rgb(0.95f, 0.45f, 1.0f)};
        // Index i pairs a block colour with its ore colour, so YearItem2 and YearItemOre2 together
        // make the iron look. Both arrays need at least as many entries as this bound.
        for (int i = 0; i < 6; ++i) {
            m["YearItem" + std::to_string(i)] =
                engine::Material::Create("YearItem" + std::to_string(i), blocks[i]);
            auto ore = engine::Material::Create("YearItemOre" + std::to_string(i), ores[i]);
            // The glow is the ore colour at 45 percent: for index 0, (1.0, 0.78, 0.30) gives
            // (0.45, 0.351, 0.135). The factor also scales alpha to 0.45.
            ore->SetEmissionColor(ores[i] * 0.45f);
            m["YearItemOre" + std::to_string(i)] = ore;
        }
        m["EnemyDead"] = engine::Material::Create("EnemyDead", Rgb(0.42f, 0.42f, 0.46f));
        return m;
    }();
    return table;
}

// Looks the names up in the given order and leaves out unknown ones instead of storing null. Later
// entries then move up: if the second of three names is unknown, the third ends up at index 1, so
// an index into the result matches the configuration only when each name is found.
std::vector<engine::MaterialPtr> MaterialsNamed(const std::vector<std::string>& names) {
    std::vector<engine::MaterialPtr> out;
    for (const std::string& n : names)
        if (engine::MaterialPtr m = Content::FindMaterial(n)) out.push_back(m);
    return out;
}

/// Shared meshes and looks of the templates.
struct Assets {
    // A cube of unit size, so the scale given to a part is also its size: 1.5 by 1.3 by 1.0 for
    // the year block.
    engine::MeshPtr box = engine::Mesh::Create(engine::MeshPrimitives::Box(glm::vec3(1.0f)), "Box");
    engine::MeshPtr ore = LowPoly(engine::MeshPrimitives::Sphere(0.5f, 5), "Ore");
    engine::MeshPtr post = LowPoly(engine::MeshPrimitives::Cylinder(0.5f, 1.0f, 8), "Post");
    // Taken from the enemy figure's look, so the body of the sample enemy uses the figure's shirt
    // colour.
    engine::MaterialPtr enemy = HumanoidFigure::EnemyLook().shirt;
    engine::MaterialPtr enemyBlock =
        engine::Material::Create("EnemyBlock", Rgb(0.85f, 0.20f, 0.45f));
    engine::MaterialPtr hazard = engine::Material::Create("Hazard", Rgb(0.98f, 0.36f, 0.14f));
    engine::MaterialPtr hazardStripe =
        engine::Material::Create("HazardStripe", Rgb(0.15f, 0.15f, 0.18f));
    engine::MaterialPtr metal = engine::Material::Create("ObstacleMetal", Rgb(0.70f, 0.72f, 0.78f));
    // The second colour needs a call after Create, so a lambda run on the spot does both within
    // the member initialiser.
    engine::MaterialPtr bandForward = [] {
        auto m =
            engine::Material::Create("SpeedBandForward", Rgb(0.20f, 0.80f, 0.45f), "DoubleColor");
        m->SetSecondColor(Rgb(0.75f, 1.0f, 0.80f));
        return m;
    }();
    engine::MaterialPtr bandBackward = [] {
        auto m =
            engine::Material::Create("SpeedBandBackward", Rgb(0.90f, 0.25f, 0.25f), "DoubleColor");
        m->SetSecondColor(Rgb(1.0f, 0.75f, 0.70f));
        return m;
    }();
};

// Prepares a one-shot burst of mesh particles that waits to be played: looping and play on awake
// are off, the continuous rate is zero and the single burst supplies all the particles. They are
// simulated in world space, so those already in the air do not follow the object if it moves. The
// stop action destroys the object once the effect ends, so put the system on a child of its own
// and not on an object that must survive.
engine::ParticleSystem* Burst(engine::GameObject* go, const engine::MeshPtr& mesh,
                              const engine::MaterialPtr& material, int count, float size) {
    auto* p = go->AddComponent<engine::ParticleSystem>();
    p->main.duration = 0.8f;
    p->main.loop = false;
    p->main.playOnAwake = false;
    p->main.startLifetime = engine::MinMaxFloat(0.5f, 0.9f);
    p->main.startSpeed = engine::MinMaxFloat(3.0f, 6.0f);
    // Sizes vary from 60 percent of the given size up to all of it: 0.2 gives 0.12 to 0.2.
    p->main.startSize = engine::MinMaxFloat(size * 0.6f, size);
    p->main.gravityModifier = 1.5f;
    p->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    p->main.stopAction = engine::ParticleSystemStopAction::Destroy;
    p->emission.rateOverTime = engine::MinMaxFloat(0.0f);
    p->emission.SetSingleBurst(count);
    p->shape.shapeType = engine::ParticleSystemShapeType::Hemisphere;
    p->shape.radius = 0.4f;
    // A turn of -90 degrees about X takes the +Z axis to +Y, so the hemisphere opens upwards and
    // gravity brings the pieces back down.
    p->shape.rotation = glm::vec3(-90.0f, 0.0f, 0.0f);
    p->renderer.renderMode = engine::ParticleSystemRenderMode::Mesh;
    p->renderer.mesh = mesh;
    p->renderer.material = material;
    return p;
}

// Creates white text without setting a string; the builders store the returned pointer in the
// healthText of the component that owns it.
engine::TextMesh3D* HealthText(engine::Scene& scene, engine::Transform* parent,
                               const glm::vec3& position, float size) {
    engine::GameObject* go = scene.CreateGameObject("HealthText", parent);
    go->transform()->SetLocalPosition(position);
    auto* text = go->AddComponent<engine::TextMesh3D>();
    text->SetFontSize(size);
    text->SetColor(glm::vec4(1.0f));
    return text;
}

// Creates an object from a registered template, or returns null when the scene has no world or the
// name is not registered. The lookup happens at build time, so the order of registration does not
// matter as long as the template is there by then.
engine::GameObject* Instantiate(engine::Scene& scene, const char* name, engine::Transform* parent) {
    engine::World* world = scene.world();
    return world && world->templates().Has(name)
               ? world->templates().Instantiate(scene, name, parent)
               : nullptr;
}

// ---- Year items ----

constexpr float kItemWidth = 1.5f;
constexpr float kItemHeight = 1.3f;
constexpr float kItemDepth = 1.0f;

// Just a small ore with no script or collider added here. Year items refer to it through its
// template name in dropletPrefab.
engine::GameObject* BuildDroplet(const Assets& a, engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(Content::kYearDroplet, parent);
    Part(scene, root->transform(), "Ore", a.ore, Content::FindMaterial("YearItemOre0"),
         glm::vec3(0.0f), glm::vec3(0.28f));
    return root;
}

// Assembles a block in two forms under one root: a whole visual that is shown at first and four
// inactive pieces for when it breaks. The text, the pieces and the burst are placed from the same
// size constants or wired here, so YearItem finds its references ready. No trigger is added for
// the whole block; the trigger box belongs to the row made by BuildYearRow.
engine::GameObject* BuildYearItem(const Assets& a, engine::Scene& scene,
                                  engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(Content::kYearItem, parent);
    SetLayer(root, TagsAndLayers::YearItemLayerIndex());
    auto* item = root->AddComponent<YearItem>();
    item->dropletPrefab = Content::kYearDroplet;
    item->dropletPlacementRadius = 0.45f;
    item->dropletMinZ = -0.3f;
    item->dropletMaxZ = 0.3f;
    item->dropRadius = 1.6f;
    // The configuration is read when an item is built and not when the template is registered, so
    // items built after a change pick up the new names.
    item->oreMaterials = MaterialsNamed(GameConfigs::Live().YearItemOreMaterials);
    engine::GameObject* block =
        Part(scene, root->transform(), "Block", a.box, Content::FindMaterial("YearItem0"),
             glm::vec3(0.0f), glm::vec3(kItemWidth, kItemHeight, kItemDepth));
    item->onePieceVisual = block;
    item->mRenderer = block->GetComponent<engine::MeshRenderer>();
    // The text sits 0.03 in front of the block's -Z face: the face is at -0.5 and the text at
    // -0.53, so the block does not hide it.
    item->healthText = HealthText(scene, root->transform(),
                                  glm::vec3(0.0f, 0.0f, -kItemDepth * 0.5f - 0.03f), 0.7f);
    // Four quarters that tumble when the block breaks.
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks the side and the high bit the row: 0 is lower left, 1 lower
        // right, 2 upper left and 3 upper right. The centres lie at x = ±0.375 and y = ±0.325.
        // Each piece takes 48 percent of the block's width and height, 0.72 by 0.624, which leaves
        // a narrow gap so that neighbouring colliders do not start out overlapping.
        const float x = (i % 2 == 0 ? -0.25f : 0.25f) * kItemWidth;
        const float y = (i < 2 ? -0.25f : 0.25f) * kItemHeight;
        engine::GameObject* piece = Part(
            scene, root->transform(), "Piece", a.box, Content::FindMaterial("YearItem0"),
            glm::vec3(x, y, 0.0f), glm::vec3(kItemWidth * 0.48f, kItemHeight * 0.48f, kItemDepth));
        auto* box = piece->AddComponent<engine::BoxCollider>();
        // Unit size in the piece's own space; the scale of the piece brings the collider to the
        // visible size.
        box->SetSize(glm::vec3(1.0f));
        auto* body = piece->AddComponent<engine::Rigidbody>();
        // Without gravity, a piece does not fall merely because it has been activated; its motion
        // has to come from whoever breaks the block.
        body->SetUseGravity(false);
        item->pieceRigidBodies.emplace_back(body);
        // Hidden while the block is whole, since the pieces fill the same space as the block
        // visual.
        piece->SetActive(false);
    }
    auto* effects = root->AddComponent<YearItemAnimationCallbacks>();
    // The burst gets its own child because its stop action destroys the object it is on; on the
    // root it would take the whole item with it.
    engine::GameObject* dust = scene.CreateGameObject("BreakParticle", root->transform());
    effects->breakParticle = Burst(dust, a.ore, Content::FindMaterial("YearItemOre0"), 10, 0.2f);
    return root;
}

// Creates an empty row: the controller gets the item template by name and the material list, but
// no items are placed here. The trigger box keeps its default size and is handed to the controller
// through bCollider. No shared meshes are needed, so this builder takes no Assets.
engine::GameObject* BuildYearRow(engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(Content::kYearItemRow, parent);
    SetLayer(root, TagsAndLayers::YearItemLayerIndex());
    auto* row = root->AddComponent<YearItemController>();
    row->yearItemPrefab = Content::kYearItem;
    row->yearItemMaterials = MaterialsNamed(GameConfigs::Live().YearItemMaterials);
    auto* box = root->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    row->bCollider = box;
    return root;
}

// ---- Enemies ----

/// A world-space bar over an enemy: a dark track with a green fill.
void BuildHealthBar(engine::Scene& scene, engine::Transform* parent, const glm::vec3& position) {
    engine::GameObject* bar = scene.CreateGameObject("HealthBar", parent);
    auto* canvas = bar->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::Canvas::RenderMode::WorldSpace;
    engine::RectTransform* rect = engine::RectTransform::Of(bar);
    // Laid out in canvas units and shrunk by the scale below: 120 by 18 at 0.01 makes a bar 1.2
    // wide and 0.18 high in the space of the parent.
    rect->SetSizeDelta({120.0f, 18.0f});
    bar->transform()->SetLocalPosition(position);
    bar->transform()->SetLocalScale(glm::vec3(0.01f));
    auto* display = bar->AddComponent<EnemyHealthDisplay>();
    auto layer = [&](const char* name, const glm::vec4& color) {
        engine::GameObject* go = scene.CreateGameObject(name, bar->transform());
        engine::RectTransform* r = engine::RectTransform::Of(go);
        // Anchors at opposite corners with a zero size delta stretch each layer over the whole
        // bar, so a change to the bar's size needs no change here.
        r->SetAnchorMin({0.0f, 0.0f});
        r->SetAnchorMax({1.0f, 1.0f});
        r->SetSizeDelta({0.0f, 0.0f});
        auto* image = go->AddComponent<engine::Image>();
        image->SetColor(color);
        // The bar is display only and must not catch pointer input meant for other UI.
        image->SetRaycastTarget(false);
        return image;
    };
    // The order matters: siblings are drawn in order of creation, so the fill has to come after
    // the track to appear on top of it.
    layer("Track", glm::vec4(0.1f, 0.1f, 0.12f, 0.85f));
    engine::Image* fill = layer("Fill", Rgb(0.35f, 0.90f, 0.35f));
    // A filled image shows a fraction of itself, so the health level can be displayed without
    // resizing the rectangle.
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    display->fillImage = fill;
}

// Shared by the figure enemy and the enemy block, whose StaticEnemy converts to SimpleEnemy. The
// blast is stored only as a template name, while the money pickup is created now, together with
// the enemy. Both callers pass the root as parent and not the moving child, so the pickup does not
// travel with the enemy's movement.
void SetUpReward(SimpleEnemy* enemy, engine::Scene& scene, engine::Transform* root) {
    enemy->moneyBlastParticlePrefab = GameContent::kMoneyBlastParticle;
    enemy->deadMaterial = Content::FindMaterial(GameConfigs::Live().EnemyDeadMaterial);
    // If the pickup template is not available, the enemy is still built and collectableMoney keeps
    // its default, so code that uses it has to allow for that.
    if (engine::GameObject* pickup = Instantiate(scene, GameContent::kMoneyPickup, root)) {
        enemy->collectableMoney = pickup->GetComponent<PreEndingRoadCollectable>();
        // A zero scale keeps the pickup out of sight while its object stays active; it has to be
        // scaled up to be seen.
        pickup->transform()->SetLocalScale(glm::vec3(0.0f));
    }
}

/// The enemy figure's poses: idle, a side step each way and the death pose, each entered on
/// its trigger. The death pose has no way out.
engine::AnimatorControllerPtr EnemyAnimator() {
    // One controller serves all the enemies, each of which has its own Animator. A state or
    // transition added here therefore applies to the whole group.
    static const engine::AnimatorControllerPtr controller = [] {
        auto c = engine::AnimatorController::Create("Enemy");
        // These strings serve both as state names and as trigger names, so renaming one also
        // changes the trigger that other code has to set.
        const char* moves[] = {"Idle", "LeftStrafe", "RightStrafe"};
        for (const char* trigger : moves) c->AddTrigger(trigger);
        c->AddTrigger("Die");
        // Clip paths start at the object that holds the Animator, which is "Model" in BuildEnemy,
        // and the limbs are below its child "Figure". Renaming or moving that child without
        // changing this prefix would leave the clips without targets.
        const std::string limbs = "Figure/";
        c->AddState("Idle", HumanoidFigure::IdleClip("EnemyIdle", limbs));
        // The enemy faces the runner, so its left is the level's +X.
        c->AddState("LeftStrafe", HumanoidFigure::SideStepClip("EnemyLeftStrafe", 1.0f, limbs));
        c->AddState("RightStrafe", HumanoidFigure::SideStepClip("EnemyRightStrafe", -1.0f, limbs));
        c->AddState("Die", HumanoidFigure::DeadClip("EnemyDie", limbs));
        // Each of the three moves gets one transition to Die and one to each of the other two,
        // nine in all. No state leads to itself, and Die is not among the sources.
        for (const char* from : moves) {
            c->AddTransition(from, engine::AnimatorTransitionDef::OnTrigger("Die", "Die", 0.1f));
            for (const char* to : moves)
                if (std::string(from) != to)
                    c->AddTransition(from, engine::AnimatorTransitionDef::OnTrigger(to, to, 0.15f));
        }
        return engine::AnimatorControllerPtr(c);
    }();
    return controller;
}

// Splits the enemy in two: the root holds SimpleEnemy and the reward, while the "Moving" child
// carries the trigger, the figure and the health bar. Moving that child therefore shifts
// everything that can be seen or hit together and leaves the root where the level placed it. The
// enemy layer goes on the child because that is where the collider is.
engine::GameObject* BuildEnemy(const Assets& a, engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(Content::kEnemy, parent);
    auto* enemy = root->AddComponent<SimpleEnemy>();
    engine::GameObject* moving = scene.CreateGameObject("Moving", root->transform());
    SetLayer(moving, TagsAndLayers::EnemyLayerIndex());
    enemy->movingObjTransform = moving->transform();
    auto* collider = moving->AddComponent<engine::CapsuleCollider>();
    collider->SetIsTrigger(true);
    collider->SetRadius(0.5f);
    collider->SetHeight(2.0f);
    // Centred at half its height, the capsule reaches from 0 to 2 and stands on the origin; the
    // health bar at 2.45 is clear of its top.
    collider->SetCenter(glm::vec3(0.0f, 1.0f, 0.0f));
    enemy->mCollider = collider;
    // The runner's figure in the enemies' red, turned to face the runner, with a dark visor.
    engine::GameObject* model = scene.CreateGameObject("Model", moving->transform());
    engine::GameObject* figure = scene.CreateGameObject("Figure", model->transform());
    figure->transform()->SetLocalEulerAngles(glm::vec3(0.0f, 180.0f, 0.0f));
    const HumanoidParts parts =
        HumanoidFigure::Build(scene, figure->transform(), HumanoidFigure::EnemyLook());
    // The enemy is given the torso's renderer only; the other parts of the figure are not
    // reachable through mRenderer.
    enemy->mRenderer = parts.torso->GetComponent<engine::MeshRenderer>();
    // Placed on the head's +Z side; the half turn of the figure brings it round to -Z, towards the
    // runner. As a child of the head it follows the head's poses.
    Part(scene, parts.head->transform(), "Visor", a.box, a.hazardStripe,
         glm::vec3(0.0f, 0.08f, 0.42f), glm::vec3(0.8f, 0.22f, 0.2f));
    model->AddComponent<engine::Animator>()->SetRuntimeAnimatorController(EnemyAnimator());
    model->AddComponent<EnemyAnimationController>();
    model->AddComponent<EnemyDeathPose>();
    BuildHealthBar(scene, moving->transform(), glm::vec3(0.0f, 2.45f, 0.0f));
    SetUpReward(enemy, scene, root->transform());
    return root;
}

// Uses the same split into root and "Moving" as BuildEnemy, with a cube in place of the figure and
// a number in place of the bar. The size 1.4 and the centre height 0.7 recur in the collider, the
// block, the text and the burst, so they have to change together. The cube then stands on the
// origin, from 0 to 1.4.
engine::GameObject* BuildEnemyBlock(const Assets& a, engine::Scene& scene,
                                    engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(Content::kEnemyBlock, parent);
    auto* enemy = root->AddComponent<StaticEnemy>();
    engine::GameObject* moving = scene.CreateGameObject("Moving", root->transform());
    SetLayer(moving, TagsAndLayers::EnemyLayerIndex());
    enemy->movingObjTransform = moving->transform();
    auto* collider = moving->AddComponent<engine::BoxCollider>();
    collider->SetIsTrigger(true);
    collider->SetSize(glm::vec3(1.4f, 1.4f, 1.4f));
    collider->SetCenter(glm::vec3(0.0f, 0.7f, 0.0f));
    enemy->mCollider = collider;
    engine::GameObject* block = Part(scene, moving->transform(), "Block", a.box, a.enemyBlock,
                                     glm::vec3(0.0f, 0.7f, 0.0f), glm::vec3(1.4f));
    enemy->blockTransform = block->transform();
    enemy->mRenderer = block->GetComponent<engine::MeshRenderer>();
    // The front face is at z = -0.7, so -0.73 puts the text 0.03 in front of it.
    enemy->healthText = HealthText(scene, moving->transform(), glm::vec3(0.0f, 0.7f, -0.73f), 0.8f);
    engine::GameObject* burst = scene.CreateGameObject("BreakParticle", moving->transform());
    burst->transform()->SetLocalPosition(glm::vec3(0.0f, 0.7f, 0.0f));
    // Uses the block's own mesh and material, so the debris looks like fragments of it.
    enemy->breakParticle = Burst(burst, a.box, a.enemyBlock, 14, 0.3f);
    SetUpReward(enemy, scene, root->transform());
    return root;
}

// The plainest enemy: one cube with a matching trigger, and no health display or reward. The root
// itself is the moving object, so moving it shifts the whole enemy and there is no fixed parent
// part as in the other two.
engine::GameObject* BuildSampleEnemy(const Assets& a, engine::Scene& scene,
                                     engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(Content::kSampleEnemy, parent);
    SetLayer(root, TagsAndLayers::EnemyLayerIndex());
    auto* enemy = root->AddComponent<SampleEnemy>();
    enemy->movingObjTransform = root->transform();
    auto* collider = root->AddComponent<engine::BoxCollider>();
    collider->SetIsTrigger(true);
    collider->SetSize(glm::vec3(1.0f));
    collider->SetCenter(glm::vec3(0.0f, 0.5f, 0.0f));
    Part(scene, root->transform(), "Body", a.box, a.enemy, glm::vec3(0.0f, 0.5f, 0.0f));
    return root;
}

// ---- Obstacles ----

/// The trigger part of an obstacle: on the "Obstacle" layer, with the health that explosions
/// find on it and the relay that hands its touches to the obstacle.
HealthSystem* ObstacleTrigger(engine::GameObject* go, const glm::vec3& size,
                              const glm::vec3& centre) {
    // The three obstacle builders call this on a child and not on the root, so touches arrive at
    // that child and need the relay to reach the obstacle. The caller has to store the returned
    // health in the obstacle's healthSystem, or the two stay unconnected.
    SetLayer(go, TagsAndLayers::ObstacleLayerIndex());
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(size);
    box->SetCenter(centre);
    go->AddComponent<ObstacleTouchRelay>();
    return go->AddComponent<HealthSystem>();
}

/// A striped barrier, 2.4 wide, standing on the origin.
void BarrierLook(const Assets& a, engine::Scene& scene, engine::Transform* parent, float width) {
    // Only the horizontal measures follow the width, which is 2.4 for the block and 1.8 for the
    // slider; heights and depths are fixed. The beam spans 0.55 to 1.05 in height.
    Part(scene, parent, "Beam", a.box, a.hazard, glm::vec3(0.0f, 0.8f, 0.0f),
         glm::vec3(width, 0.5f, 0.3f));
    // For a width of 2.4 the stripes are centred at -0.84, 0 and 0.84 and are 0.24 wide. The
    // beam's front is at z = -0.15 and a stripe fills -0.17 to -0.15, so it lies on the surface
    // instead of sharing its plane.
    for (float x : {-0.5f, 0.0f, 0.5f})
        Part(scene, parent, "Stripe", a.box, a.hazardStripe,
             glm::vec3(x * width * 0.7f, 0.8f, -0.16f), glm::vec3(width * 0.1f, 0.5f, 0.02f));
    // The legs reach 0.6, slightly into the beam that begins at 0.55, so no gap shows. At a width
    // of 2.4 they stand at x = ±1.008.
    for (float side : {-1.0f, 1.0f})
        Part(scene, parent, "Leg", a.post, a.metal, glm::vec3(side * width * 0.42f, 0.3f, 0.0f),
             glm::vec3(0.14f, 0.6f, 0.14f));
}

engine::GameObject* BuildObstacleBlock(const Assets& a, engine::Scene& scene,
                                       engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(Content::kObstacleBlock, parent);
    auto* obstacle = root->AddComponent<ObstacleStatic>();
    // The rotator is given no object to turn here, unlike the one of the spinner.
    obstacle->rotator = root->AddComponent<ObstacleRotator>();
    engine::GameObject* barrier = scene.CreateGameObject("Barrier", root->transform());
    // The trigger is as wide as the barrier and reaches from the ground to 1.2, so it also covers
    // the open space below the beam.
    obstacle->healthSystem =
        ObstacleTrigger(barrier, glm::vec3(2.4f, 1.2f, 0.5f), glm::vec3(0.0f, 0.6f, 0.0f));
    BarrierLook(a, scene, barrier->transform(), 2.4f);
    return root;
}

engine::GameObject* BuildObstacleSpinner(const Assets& a, engine::Scene& scene,
                                         engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(Content::kObstacleSpinner, parent);
    auto* obstacle = root->AddComponent<ObstacleStatic>();
    auto* rotator = root->AddComponent<ObstacleRotator>();
    obstacle->rotator = rotator;
    Part(scene, root->transform(), "Hub", a.post, a.metal, glm::vec3(0.0f, 0.5f, 0.0f),
         glm::vec3(0.5f, 1.0f, 0.5f));
    // The pivot is separate from the root so that only the arm turns and the hub stands still. Its
    // height of 0.7 is also the height of the arm, whose parts are centred on it.
    engine::GameObject* pivot = scene.CreateGameObject("Pivot", root->transform());
    pivot->transform()->SetLocalPosition(glm::vec3(0.0f, 0.7f, 0.0f));
    rotator->rotatingObject = pivot->transform();
    rotator->rotationAxis = ObstacleRotator::Axis::Y;
    rotator->rotationSpeed = 90.0f;
    engine::GameObject* arm = scene.CreateGameObject("Arm", pivot->transform());
    // The trigger is on the arm and so turns with it. It is as long as the bar but a little higher
    // and deeper, 0.5 by 0.4 against 0.35 by 0.3.
    obstacle->healthSystem = ObstacleTrigger(arm, glm::vec3(4.0f, 0.5f, 0.4f), glm::vec3(0.0f));
    Part(scene, arm->transform(), "Bar", a.box, a.hazard, glm::vec3(0.0f),
         glm::vec3(4.0f, 0.35f, 0.3f));
    // Each tip covers 1.35 to 1.65 from the pivot. The tips are slightly thicker than the bar, so
    // their faces stand out instead of flickering in the same plane.
    for (float x : {-1.5f, 1.5f})
        Part(scene, arm->transform(), "Tip", a.box, a.hazardStripe, glm::vec3(x, 0.0f, 0.0f),
             glm::vec3(0.3f, 0.4f, 0.34f));
    return root;
}

// The trigger and the barrier both hang below "Moving", the object handed to ObstacleDynamic, so
// what can be hit stays with what is seen. The path of the movement is not set here.
engine::GameObject* BuildObstacleSlider(const Assets& a, engine::Scene& scene,
                                        engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(Content::kObstacleSlider, parent);
    auto* obstacle = root->AddComponent<ObstacleDynamic>();
    obstacle->rotator = root->AddComponent<ObstacleRotator>();
    engine::GameObject* moving = scene.CreateGameObject("Moving", root->transform());
    obstacle->movingObject = moving->transform();
    obstacle->healthSystem =
        ObstacleTrigger(moving, glm::vec3(1.8f, 1.2f, 0.5f), glm::vec3(0.0f, 0.6f, 0.0f));
    BarrierLook(a, scene, moving->transform(), 1.8f);
    return root;
}

// Keeps the script on the root and puts the slab and the trigger on one child, so a single scale
// sizes both. Both direction materials are handed over, and the slab starts out with the forward
// one.
engine::GameObject* BuildSpeedBand(const Assets& a, engine::Scene& scene,
                                   engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(Content::kSpeedBand, parent);
    SetLayer(root, TagsAndLayers::ObstacleLayerIndex());
    auto* band = root->AddComponent<ObstacleSpeedBand>();
    band->forwardMaterial = a.bandForward;
    band->backwardMaterial = a.bandBackward;
    // At this height the 0.03 thick slab runs from 0.005 to 0.035, just above the ground plane, so
    // the two surfaces do not coincide.
    engine::GameObject* visual = Part(scene, root->transform(), "Visual", a.box, a.bandForward,
                                      glm::vec3(0.0f, 0.02f, 0.0f));
    // The trigger is on this child, so the child needs the obstacle layer as well as the root.
    SetLayer(visual, TagsAndLayers::ObstacleLayerIndex());
    // A flat slab: the visual's scale stretches it to the band's width and length.
    visual->GetComponent<engine::MeshRenderer>()->SetSharedMesh(engine::Mesh::Create(
        engine::MeshPrimitives::Box(glm::vec3(1.0f, 0.03f, 1.0f)), "SpeedBandSlab"));
    band->visualRenderer = visual->GetComponent<engine::MeshRenderer>();
    // Being on the scaled visual, the trigger covers the same width and length as the slab. With
    // the height scale at 1 it rises one unit above the slab's centre, high enough to meet a
    // runner on the band.
    auto* trigger = visual->AddComponent<engine::BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetSize(glm::vec3(1.0f, 1.0f, 1.0f));
    trigger->SetCenter(glm::vec3(0.0f, 0.5f, 0.0f));
    band->triggerArea = trigger;
    return root;
}

}  // namespace

// Returns null for a name that is not in the table; MaterialsNamed relies on this to drop such
// names. The pointer refers to the shared material and not to a copy.
engine::MaterialPtr YearEnemyObstacleContent::FindMaterial(const std::string& name) {
    auto it = Materials().find(name);
    return it == Materials().end() ? nullptr : it->second;
}

// Needs to run before a level with these templates is validated or built. The assets are created
// once per call and owned jointly by the registered builders, so they last as long as one of those
// builders does.
void YearEnemyObstacleContent::RegisterTemplates(engine::TemplateRegistry& templates) {
    auto a = std::make_shared<const Assets>();
    // Accepts plain functions of one signature and binds the shared assets to them. Both are
    // captured by value because the builder runs long after this function has returned.
    auto add = [&](const char* name, engine::GameObject* (*build)(const Assets&, engine::Scene&,
                                                                  engine::Transform*)) {
        templates.Register(
            name, [a, build](engine::Scene& s, engine::Transform* p) { return build(*a, s, p); });
    };
    add(kYearDroplet, BuildDroplet);
    add(kYearItem, BuildYearItem);
    // Registered directly because BuildYearRow takes no Assets and so does not fit the helper
    // above.
    templates.Register(kYearItemRow,
                       [](engine::Scene& s, engine::Transform* p) { return BuildYearRow(s, p); });
    add(kEnemy, BuildEnemy);
    add(kEnemyBlock, BuildEnemyBlock);
    add(kSampleEnemy, BuildSampleEnemy);
    add(kObstacleBlock, BuildObstacleBlock);
    add(kObstacleSpinner, BuildObstacleSpinner);
    add(kObstacleSlider, BuildObstacleSlider);
    add(kSpeedBand, BuildSpeedBand);

    // Managers are not templates: each kind maps a name to a function that adds the component to
    // an object it is given and returns it. A level that asks for a manager has to use exactly
    // these names.
    LevelBuilder::RegisterManagerKind("YearItemManager", [](engine::GameObject& go) {
        return go.AddComponent<YearItemManager>();
    });
    LevelBuilder::RegisterManagerKind(
        "EnemyManager", [](engine::GameObject& go) { return go.AddComponent<EnemyManager>(); });
    LevelBuilder::RegisterManagerKind("ObstacleManager", [](engine::GameObject& go) {
        return go.AddComponent<ObstacleManager>();
    });
}

}  // namespace game
