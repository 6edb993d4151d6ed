/*
 * Builds the game's props, pickups, signs, effects and scenery from code and registers each as a
 * named factory. RegisterTemplates makes one set of shared meshes and materials, and the factories
 * that draw with it hold that set, so it lives on after registration returns. When a factory runs,
 * it creates a fresh root under the given parent and hangs parts, colliders and components on it.
 * Objects refer to other templates by name, while the links inside one object are plain pointers
 * set during building. Road materials stay outside the set and are made on first request.
 */
#include "game/content/GameContent.h"

#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"
#include "game/content/YearEnemyObstacleContent.h"
#include "game/content/GateContent.h"
#include "game/elements/PreEndingRoadBreakable.h"
#include "game/elements/PreEndingRoadCollectable.h"
#include "game/content/LevelBuilder.h"
#include "game/flow/TagsAndLayers.h"
#include "game/minigames/MiniGameItemManager.h"
#include "game/minigames/MiniGameTemplates.h"
#include "game/plinko/PlinkoTemplates.h"
#include "game/track/EnvironmentManager.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <utility>

namespace game {
namespace {

// Channels run from 0 to 1, not 0 to 255, and alpha is fixed at 1, so colours made here are
// opaque.
glm::vec4 Rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

engine::MaterialPtr Flat(const char* name, const glm::vec4& color) {
    return engine::Material::Create(name, color);
}

/// A low-poly mesh: the primitive with hard edges.
engine::MeshPtr LowPoly(engine::MeshData data, const char* name) {
    return engine::Mesh::Create(engine::MeshPrimitives::Flatten(data), name);
}

/// Moves every vertex of data by offset (meshes whose origin sits at their base).
engine::MeshData Shifted(engine::MeshData data, const glm::vec3& offset) {
    // The data was taken by value, so the caller's vertices stay untouched. A pure move leaves the
    // normals valid, so only positions change.
    for (glm::vec3& p : data.positions) p += offset;
    return data;
}

// Returns the new object so the caller can go on to turn it or fetch its renderer. With no scale
// given, the mesh keeps the size it was built with.
engine::GameObject* Part(engine::Scene& scene, engine::Transform* parent, const char* name,
                         const engine::MeshPtr& mesh, const engine::MaterialPtr& material,
                         const glm::vec3& localPosition,
                         const glm::vec3& localScale = glm::vec3(1.0f)) {
    return engine::MeshRenderer::CreatePart(scene, parent, name, mesh, material, localPosition, localScale);
}

/// The shared meshes and materials the templates draw with, made once at registration.
struct Assets {
    engine::MaterialPtr block = Flat("Block", Rgb(1.0f, 0.52f, 0.16f));
    engine::MaterialPtr coin = Flat("Coin", Rgb(1.0f, 0.82f, 0.18f));
    engine::MaterialPtr trunk = Flat("Trunk", Rgb(0.50f, 0.32f, 0.18f));
    engine::MaterialPtr leaves = Flat("Leaves", Rgb(0.32f, 0.78f, 0.36f));
    engine::MaterialPtr pine = Flat("Pine", Rgb(0.16f, 0.55f, 0.36f));
    engine::MaterialPtr rock = Flat("Rock", Rgb(0.62f, 0.64f, 0.70f));
    engine::MaterialPtr bush = Flat("Bush", Rgb(0.50f, 0.86f, 0.40f));
    engine::MaterialPtr white = Flat("White", Rgb(0.96f, 0.96f, 0.96f));
    engine::MaterialPtr red = Flat("Red", Rgb(0.92f, 0.22f, 0.28f));

    engine::MeshPtr coinMesh = LowPoly(engine::MeshPrimitives::Cylinder(0.35f, 0.12f, 10), "Coin");
    // Raising the 1.2 high cylinder by half its height makes it run from y 0 to 1.2, so a tree can
    // place its trunk at the root's origin.
    engine::MeshPtr trunkMesh =
        LowPoly(Shifted(engine::MeshPrimitives::Cylinder(0.18f, 1.2f, 6), {0, 0.6f, 0}), "Trunk");
    engine::MeshPtr crownMesh = LowPoly(engine::MeshPrimitives::Sphere(0.9f, 8), "TreeCrown");
    engine::MeshPtr coneMesh = LowPoly(engine::MeshPrimitives::Cone(0.9f, 1.6f, 7), "PineCone");
    engine::MeshPtr rockMesh = LowPoly(engine::MeshPrimitives::Sphere(0.6f, 6), "Rock");
    engine::MeshPtr bushMesh = LowPoly(engine::MeshPrimitives::Sphere(0.45f, 6), "Bush");
    // A box of side 1 makes the local scale of a part equal to its size: scaled by (0.15, 2.6,
    // 0.15) it becomes a post 2.6 high.
    engine::MeshPtr boxMesh =
        engine::Mesh::Create(engine::MeshPrimitives::Box(glm::vec3(1.0f)), "Box");
    engine::MeshPtr debrisMesh =
        engine::Mesh::Create(engine::MeshPrimitives::Box(glm::vec3(1.0f)), "Debris");
};

/// A one-shot burst of meshes flying out and falling.
engine::ParticleSystem* Burst(engine::GameObject* go, const engine::MeshPtr& mesh,
                              const engine::MaterialPtr& material, int count, float size,
                              const glm::vec4& color) {
    // This only sets the effect up. It does not play on awake, so whoever holds it has to start
    // it, and callers choose the stop action themselves.
    auto* p = go->AddComponent<engine::ParticleSystem>();
    p->main.duration = 1.0f;
    p->main.loop = false;
    p->main.playOnAwake = false;
    p->main.startLifetime = engine::MinMaxFloat(0.6f, 1.0f);
    p->main.startSpeed = engine::MinMaxFloat(3.0f, 7.0f);
    // Sizes vary downwards from the given value: 0.35 gives pieces between 0.21 and 0.35.
    p->main.startSize = engine::MinMaxFloat(size * 0.6f, size);
    p->main.startColor = engine::MinMaxColor(color);
    p->main.gravityModifier = 1.5f;
    p->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    // With a rate of zero nothing trickles out over the duration, so the single burst below
    // supplies the whole count at once.
    p->emission.rateOverTime = engine::MinMaxFloat(0.0f);
    p->emission.SetSingleBurst(count);
    p->shape.shapeType = engine::ParticleSystemShapeType::Hemisphere;
    p->shape.radius = 0.5f;
    p->shape.rotation = glm::vec3(-90.0f, 0.0f, 0.0f);  // the hemisphere opens upwards
    p->renderer.renderMode = engine::ParticleSystemRenderMode::Mesh;
    p->renderer.mesh = mesh;
    p->renderer.material = material;
    return p;
}

// Block dimensions, shared by the mesh, the values handed to PreEndingRoadBreakable and the
// placement of the number and debris. Change them here so that the visible box and the gameplay
// size stay equal.
constexpr float kBlockWidth = 1.5f;
constexpr float kBlockLength = 1.2f;
constexpr float kBlockHeight = 1.6f;

engine::GameObject* BuildMoneyPickup(const Assets& a, engine::Scene& scene,
                                     engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(GameContent::kMoneyPickup, parent);
    auto* pickup = root->AddComponent<PreEndingRoadCollectable>();
    // This is a template name, not an object, so the coin blast must be registered under the same
    // name by the time it is needed.
    pickup->moneyBlastParticlePrefab = GameContent::kMoneyBlastParticle;
    // The text starts over the road a little ahead (local +Z runs along the road), so the
    // runner that just took the money does not overtake it while it shows.
    pickup->fadingNotificationSpawnPoint = glm::vec3(0.0f, 2.0f, 3.0f);
    auto* trigger = root->AddComponent<engine::SphereCollider>();
    trigger->SetIsTrigger(true);
    // Centred at 0.5 with radius 0.8, the trigger reaches from 0.3 below the root to 1.3 above it,
    // much larger than the coins, so a runner need not touch them exactly.
    trigger->SetRadius(0.8f);
    trigger->SetCenter(glm::vec3(0.0f, 0.5f, 0.0f));
    // A little stack of coins, each turned a bit for the hand-made look.
    for (int i = 0; i < 3; ++i) {
        // The coins are 0.12 thick and sit 0.13 apart, at heights 0.08, 0.21 and 0.34, which
        // leaves a thin gap so their faces do not flicker against each other. The middle one is
        // also pushed 0.04 sideways.
        engine::GameObject* coin =
            Part(scene, root->transform(), "Coin", a.coinMesh, a.coin,
                 glm::vec3(0.04f * (i % 2), 0.08f + 0.13f * static_cast<float>(i), 0.0f));
        coin->transform()->SetLocalEulerAngles(
            glm::vec3(0.0f, 25.0f * static_cast<float>(i), 0.0f));
    }
    return root;
}

engine::GameObject* BuildBlock(const Assets& a, engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(GameContent::kPreEndingBlock, parent);
    const int layer = TagsAndLayers::PreEndingBreakableLayerIndex();
    // A negative index means there is no such layer to assign, and the root then keeps the layer
    // it was created with.
    if (layer >= 0) root->SetLayer(layer);
    auto* block = root->AddComponent<PreEndingRoadBreakable>();
    block->objectWidth = kBlockWidth;
    block->objectLength = kBlockLength;
    block->objectHeight = kBlockHeight;

    // The body's origin is at its base, so sinking it by its height puts it under the road.
    engine::GameObject* body =
        Part(scene, root->transform(), "Body", a.boxMesh, a.block, glm::vec3(0.0f));
    auto* bodyRenderer = body->GetComponent<engine::MeshRenderer>();
    // One mesh for every block, so a whole pre-ending draws in one instanced call.
    static const engine::MeshPtr blockMesh = engine::Mesh::Create(
        Shifted(engine::MeshPrimitives::Box(glm::vec3(kBlockWidth, kBlockHeight, kBlockLength)),
                glm::vec3(0.0f, kBlockHeight * 0.5f, 0.0f)),
        "BlockBody");
    // Replaces the unit box passed to Part above. The block's size is baked into this mesh, so the
    // body keeps a scale of 1 and the child text is not stretched.
    bodyRenderer->SetSharedMesh(blockMesh);
    block->breakableRenderer = bodyRenderer;

    // The number is a child of the body, not of the root, so it sinks together with the body.
    engine::GameObject* textObject = scene.CreateGameObject("HealthText", body->transform());
    // Half the height puts the text at 0.8. The near face lies at z -0.6, and the extra 0.02 lifts
    // the text to -0.62 so it does not fight with that face.
    textObject->transform()->SetLocalPosition(
        glm::vec3(0.0f, kBlockHeight * 0.5f, -kBlockLength * 0.5f - 0.02f));
    auto* text = textObject->AddComponent<engine::TextMesh3D>();
    text->SetFontSize(kBlockHeight * 0.55f);
    text->SetColor(glm::vec4(1.0f));
    block->healthText = text;

    // Debris hangs on the root, so it stays above the road when the body sinks. It starts from the
    // middle of the block.
    engine::GameObject* debris = scene.CreateGameObject("BreakParticle", root->transform());
    debris->transform()->SetLocalPosition(glm::vec3(0.0f, kBlockHeight * 0.5f, 0.0f));
    auto* particles = Burst(debris, a.debrisMesh, a.block, 18, 0.35f, Rgb(1.0f, 0.6f, 0.25f));
    // The effect is meant to be used once: it asks to be destroyed when it stops, so do not rely
    // on this pointer after the burst has ended.
    particles->main.stopAction = engine::ParticleSystemStopAction::Destroy;
    block->destroyParticle = particles;

    // Built by a direct call instead of through the registry, so changes to BuildMoneyPickup reach
    // both this pickup and the standalone one. The stack tops out at 0.4 and fits inside the 1.6
    // high body, which covers it until the body moves away.
    engine::GameObject* pickup = BuildMoneyPickup(a, scene, root->transform());
    block->finishRoadCollectable = pickup->GetComponent<PreEndingRoadCollectable>();
    return root;
}

engine::GameObject* BuildMoneyBlast(const Assets& a, engine::Scene& scene,
                                    engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(GameContent::kMoneyBlastParticle, parent);
    // Uses the same coin mesh and material as the pickup, so the burst looks like the stack flying
    // apart.
    auto* p = Burst(root, a.coinMesh, a.coin, 14, 0.6f, glm::vec4(1.0f));
    p->main.stopAction = engine::ParticleSystemStopAction::Destroy;
    return root;
}

engine::GameObject* BuildConfetti(engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(GameContent::kEndingConfetti, parent);
    auto* p = root->AddComponent<engine::ParticleSystem>();
    p->main.duration = 1.0f;
    p->main.loop = false;
    p->main.playOnAwake = false;
    // Solid paper chips in warm colours, large and slow enough to read from the chase camera.
    static const engine::MaterialPtr chips = [] {
        // Runs on the first build only. Later confetti objects share this material, so changing it
        // on one changes it on all.
        auto m = engine::Material::Create("Confetti", Rgb(1.0f, 1.0f, 1.0f));
        m->SetMainTexture("RoundedRect");
        return m;
    }();
    p->renderer.material = chips;
    // Chips live longer than the system's duration of 1. As they all leave in one burst, the last
    // can still be falling 2.8 seconds after the start.
    p->main.startLifetime = engine::MinMaxFloat(1.8f, 2.8f);
    p->main.startSpeed = engine::MinMaxFloat(7.0f, 12.0f);
    p->main.startSize = engine::MinMaxFloat(0.3f, 0.55f);
    p->main.startRotation = engine::MinMaxFloat(0.0f, 360.0f);
    p->main.startColor = engine::MinMaxColor(Rgb(1.0f, 0.85f, 0.2f), Rgb(1.0f, 0.25f, 0.65f));
    p->main.gravityModifier = 0.5f;
    p->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    p->emission.rateOverTime = engine::MinMaxFloat(0.0f);
    p->emission.SetSingleBurst(90);
    p->shape.shapeType = engine::ParticleSystemShapeType::Cone;
    p->shape.angle = 20.0f;
    p->shape.radius = 0.2f;
    p->shape.rotation = glm::vec3(-90.0f, 0.0f, 0.0f);  // shoot upwards
    return root;
}

engine::GameObject* BuildSign(const Assets& a, engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(GameContent::kHighScoreSign, parent);
    // Centred at 1.3 and 2.6 high, the post stands exactly on the root's origin. The board,
    // centred at 0.9 and 1.8 wide, starts at the post's axis and extends towards positive x.
    Part(scene, root->transform(), "Post", a.boxMesh, a.white, glm::vec3(0.0f, 1.3f, 0.0f),
         glm::vec3(0.15f, 2.6f, 0.15f));
    // The board reaches over the road from the left edge, where the sign stands.
    Part(scene, root->transform(), "Board", a.boxMesh, a.red, glm::vec3(0.9f, 2.3f, 0.0f),
         glm::vec3(1.8f, 0.7f, 0.12f));
    engine::GameObject* label = scene.CreateGameObject("Label", root->transform());
    // Flat on the board's face (a text turned to the camera would cut into the board) and
    // never wider than the board.
    label->transform()->SetLocalPosition(glm::vec3(0.9f, 2.3f, -0.08f));
    auto* text = label->AddComponent<engine::TextMesh3D>();
    text->SetText("BEST");
    text->SetFontSize(0.5f);
    text->maxWidth = 1.6f;
    return root;
}

// An empty root lets the placer move or turn a whole prop while its parts keep their own offsets.
engine::GameObject* Scenery(engine::Scene& scene, engine::Transform* parent, const char* name) {
    return scene.CreateGameObject(name, parent);
}

}  // namespace

engine::MaterialPtr GameContent::RoadMaterial() {
    // Created on the first call and kept until the program ends. Every caller receives the same
    // material, so an edit through one pointer shows on all roads using it; the getters below work
    // the same way.
    static engine::MaterialPtr m = Flat("Road", Rgb(0.38f, 0.47f, 0.66f));
    return m;
}

engine::MaterialPtr GameContent::PreEndingRoadMaterial() {
    static engine::MaterialPtr m = Flat("PreEndingRoad", Rgb(0.58f, 0.42f, 0.78f));
    return m;
}

engine::MaterialPtr GameContent::PlinkoRoadMaterial() {
    static engine::MaterialPtr m = Flat("PlinkoRoad", Rgb(0.25f, 0.72f, 0.70f));
    return m;
}

engine::MaterialPtr GameContent::RoadSideMaterial() {
    static engine::MaterialPtr m = Flat("RoadSide", Rgb(0.24f, 0.28f, 0.40f));
    return m;
}

engine::MaterialPtr GameContent::EndingAreaMaterial() {
    static engine::MaterialPtr m = Flat("EndingArea", Rgb(1.0f, 0.80f, 0.26f));
    return m;
}

namespace {

/// Coins, containers and the mini-game item manager that level files place.
void RegisterMiniGameContent(engine::TemplateRegistry& templates) {
    MiniGameTemplates::RegisterTemplates(templates);
    // The string is the key for this manager kind, so renaming it here without the level files
    // breaks the match. The kind goes to LevelBuilder, not to the template registry passed in.
    LevelBuilder::RegisterManagerKind("MiniGameItemManager", [](engine::GameObject& object) {
        return object.AddComponent<MiniGameItemManager>();
    });
}

}  // namespace

void GameContent::RegisterTemplates(engine::TemplateRegistry& templates) {
    RegisterMiniGameContent(templates);
    // Each lambda below that needs the set copies this pointer. Capturing it by reference would
    // dangle, since the factories run after this function has returned.
    auto a = std::make_shared<const Assets>();
    templates.Register(kPreEndingBlock, [a](engine::Scene& s, engine::Transform* p) {
        return BuildBlock(*a, s, p);
    });
    templates.Register(kMoneyPickup, [a](engine::Scene& s, engine::Transform* p) {
        return BuildMoneyPickup(*a, s, p);
    });
    templates.Register(kMoneyBlastParticle, [a](engine::Scene& s, engine::Transform* p) {
        return BuildMoneyBlast(*a, s, p);
    });
    templates.Register(kEndingConfetti,
                       [](engine::Scene& s, engine::Transform* p) { return BuildConfetti(s, p); });
    templates.Register(kHighScoreSign,
                       [a](engine::Scene& s, engine::Transform* p) { return BuildSign(*a, s, p); });

    templates.Register(kSceneryTree, [a](engine::Scene& s, engine::Transform* p) {
        engine::GameObject* root = Scenery(s, p, kSceneryTree);
        Part(s, root->transform(), "Trunk", a->trunkMesh, a->trunk, glm::vec3(0.0f));
        // With radius 0.9 around height 1.7 the crown begins at 0.8, overlapping the top 0.4 of
        // the trunk so no gap shows.
        Part(s, root->transform(), "Crown", a->crownMesh, a->leaves, glm::vec3(0.0f, 1.7f, 0.0f));
        return root;
    });
    templates.Register(kSceneryPine, [a](engine::Scene& s, engine::Transform* p) {
        engine::GameObject* root = Scenery(s, p, kSceneryPine);
        // The trunk scales from its base, so at 0.8 it still starts at the ground and ends at
        // 0.96.
        Part(s, root->transform(), "Trunk", a->trunkMesh, a->trunk, glm::vec3(0.0f),
             glm::vec3(0.8f, 0.8f, 0.8f));
        Part(s, root->transform(), "Lower", a->coneMesh, a->pine, glm::vec3(0.0f, 1.5f, 0.0f));
        Part(s, root->transform(), "Upper", a->coneMesh, a->pine, glm::vec3(0.0f, 2.4f, 0.0f),
             glm::vec3(0.7f));
        return root;
    });
    templates.Register(kSceneryRock, [a](engine::Scene& s, engine::Transform* p) {
        engine::GameObject* root = Scenery(s, p, kSceneryRock);
        // Flattened to a half height of 0.42 around 0.25, the rock reaches 0.17 below the root and
        // looks bedded in the ground.
        Part(s, root->transform(), "Rock", a->rockMesh, a->rock, glm::vec3(0.0f, 0.25f, 0.0f),
             glm::vec3(1.3f, 0.7f, 1.0f));
        return root;
    });
    templates.Register(kSceneryBush, [a](engine::Scene& s, engine::Transform* p) {
        engine::GameObject* root = Scenery(s, p, kSceneryBush);
        // The two spheres overlap, and both dip slightly below the root, so they read as one bush
        // without a visible underside.
        Part(s, root->transform(), "Left", a->bushMesh, a->bush, glm::vec3(-0.25f, 0.35f, 0.0f));
        Part(s, root->transform(), "Right", a->bushMesh, a->bush, glm::vec3(0.3f, 0.3f, 0.1f),
             glm::vec3(0.8f));
        return root;
    });
    templates.Register(kSceneryPost, [a](engine::Scene& s, engine::Transform* p) {
        engine::GameObject* root = Scenery(s, p, kSceneryPost);
        Part(s, root->transform(), "Pole", a->boxMesh, a->white, glm::vec3(0.0f, 0.6f, 0.0f),
             glm::vec3(0.2f, 1.2f, 0.2f));
        // The cap spans 1.18 to 1.32 and so overlaps the pole, which ends at 1.2.
        Part(s, root->transform(), "Cap", a->boxMesh, a->red, glm::vec3(0.0f, 1.25f, 0.0f),
             glm::vec3(0.26f, 0.14f, 0.26f));
        return root;
    });
    PlinkoTemplates::RegisterTemplates(templates);
    templates.Register(kEnvironment, [](engine::Scene& s, engine::Transform* p) {
        engine::GameObject* root = s.CreateGameObject(kEnvironment, p);
        // Shares its settings with the manager the game scene creates, so both get the same
        // scenery.
        ConfigureEnvironment(*root->AddComponent<EnvironmentManager>());
        return root;
    });
    // Year rows, enemies and obstacles, with the level-file manager kinds that place them.
    YearEnemyObstacleContent::RegisterTemplates(templates);
    GateContent::Register(templates);
}

void GameContent::ConfigureEnvironment(EnvironmentManager& manager) {
    // Names are stored here, not objects, so this list can be filled before the templates are
    // registered. A new scenery template appears beside the road only once it is added here too.
    manager.environmentAssetPrefabs = {kSceneryTree, kSceneryPine, kSceneryRock, kSceneryBush,
                                       kSceneryPost};
    manager.placement = EnvironmentManager::Placement::Both;
    manager.forwardInterval = 7.0f;
    manager.sideDistance = 2.5f;
    // Equal limits leave no height variation. The props are modelled around a root at ground
    // level, so raising these would make them float.
    manager.heightMin = 0.0f;
    manager.heightMax = 0.0f;
    manager.forwardIntervalRandomness = 0.5f;
    manager.sideDistanceRandomness = 0.6f;
}

}  // namespace game
