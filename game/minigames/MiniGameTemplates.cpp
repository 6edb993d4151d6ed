/*
 * Assembles the mini-game objects out of procedural meshes and points the components at the parts
 * just created. Registration makes one set of meshes and materials and shares it among three build
 * functions, each of which takes a scene and a parent and returns the root it made. The road
 * set-up works without the registry: it adds gate, station, belt and holder to an existing road
 * object and returns the mini-game component that refers to them. The finish line is a separate,
 * later step, because it takes its width from the gate.
 */
#include "game/minigames/MiniGameTemplates.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineMesh.h"
#include "game/flow/ShaderPropertyID.h"
#include "game/flow/TagsAndLayers.h"
#include "game/minigames/ConveyorBelt.h"
#include "game/minigames/ItemConsumeStation.h"
#include "game/minigames/MiniGameCoinHolder.h"
#include "game/minigames/MiniGameEntryGate.h"
#include "game/minigames/MiniGameFinishChecker.h"
#include "game/minigames/MiniGameItem.h"
#include "game/minigames/MiniGameItemContainer.h"
#include "game/minigames/SampleMiniGame.h"
#include "game/track/RoadBase.h"

#include <memory>

namespace game {
namespace {

// Alpha defaults to 1, fully opaque; only the gate board passes its own value, 0.85.
glm::vec4 Rgb(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}

// The round shapes go through Flatten here, while the boxes are made directly with Mesh::Create.
engine::MeshPtr LowPoly(const engine::MeshData& data, const char* name) {
    return engine::Mesh::Create(engine::MeshPrimitives::Flatten(data), name);
}

// The scale defaults to 1 for meshes already made at their final size; the unit cube gets its size
// through this argument instead.
engine::GameObject* Part(engine::Scene& scene, engine::Transform* parent, const char* name,
                         const engine::MeshPtr& mesh, const engine::MaterialPtr& material,
                         const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.0f)) {
    return engine::MeshRenderer::CreatePart(scene, parent, name, mesh, material, position, scale);
}

/// Meshes and materials shared by every copy, made once at registration.
struct Assets {
    engine::MaterialPtr coin = engine::Material::Create("MiniGameCoin", Rgb(1.0f, 0.80f, 0.15f));
    engine::MaterialPtr barrel = engine::Material::Create("Barrel", Rgb(0.86f, 0.26f, 0.22f));
    engine::MaterialPtr hoop = engine::Material::Create("BarrelHoop", Rgb(0.30f, 0.30f, 0.36f));
    engine::MaterialPtr dark = engine::Material::Create("BarrelHole", Rgb(0.12f, 0.10f, 0.10f));
    engine::MeshPtr coinMesh =
        LowPoly(engine::MeshPrimitives::Cylinder(0.35f, 0.12f, 12), "MiniGameCoin");
    engine::MeshPtr barrelMesh =
        LowPoly(engine::MeshPrimitives::Cylinder(0.7f, 1.4f, 12), "Barrel");
    // A radius of 0.74 against the barrel's 0.7 lets the hoop stand out 0.04 from the side instead
    // of vanishing inside it.
    engine::MeshPtr hoopMesh =
        LowPoly(engine::MeshPrimitives::Cylinder(0.74f, 0.12f, 12), "BarrelHoop");
    engine::MeshPtr holeMesh =
        LowPoly(engine::MeshPrimitives::Cylinder(0.5f, 0.04f, 12), "BarrelHole");
    // One unit along each edge, so the scale given to a part is also its size.
    engine::MeshPtr cubeMesh =
        engine::Mesh::Create(engine::MeshPrimitives::Box(glm::vec3(1.0f)), "MiniGameBox");
};

/// A one-shot burst of coin meshes.
engine::ParticleSystem* CoinBurst(engine::GameObject* go, const Assets& a, int count, float speed) {
    // Everything comes out in one burst of count coins: the rate over time is zero, and the system
    // neither loops nor plays on waking, so it has to be started explicitly.
    auto* p = go->AddComponent<engine::ParticleSystem>();
    p->main.duration = 0.6f;
    p->main.loop = false;
    p->main.playOnAwake = false;
    p->main.startLifetime = engine::MinMaxFloat(0.5f, 0.8f);
    // The given speed is the upper end of the range; a speed of 4 launches coins at 2 to 4.
    p->main.startSpeed = engine::MinMaxFloat(speed * 0.5f, speed);
    p->main.startSize = engine::MinMaxFloat(0.35f, 0.6f);
    p->main.gravityModifier = 1.5f;
    // In world space, coins already in the air keep their own path when the emitter moves.
    p->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    p->emission.rateOverTime = engine::MinMaxFloat(0.0f);
    p->emission.SetSingleBurst(count);
    p->shape.shapeType = engine::ParticleSystemShapeType::Hemisphere;
    p->shape.radius = 0.4f;
    p->shape.rotation = glm::vec3(-90.0f, 0.0f, 0.0f);  // opens upwards
    p->renderer.renderMode = engine::ParticleSystemRenderMode::Mesh;
    p->renderer.mesh = a.coinMesh;
    p->renderer.material = a.coin;
    return p;
}

// The item sits on the root and the coin mesh two levels below it, so the visual parent can be
// moved without moving the item, and the coin's own turn stays separate from both.
engine::GameObject* BuildCoin(const Assets& a, engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(MiniGameTemplates::kCoin, parent);
    auto* item = root->AddComponent<MiniGameItem>();
    item->isRawItem = true;
    engine::GameObject* visual = scene.CreateGameObject("Visual", root->transform());
    item->visualParent = visual->transform();
    // Standing on its rim, turned to face the runner: it reads as a coin from the camera.
    engine::GameObject* coin =
        Part(scene, visual->transform(), "Coin", a.coinMesh, a.coin, glm::vec3(0.0f, 0.35f, 0.0f));
    // The quarter turn lays the cylinder's axis along z. Its centre is one radius, 0.35, above the
    // root, so the rim just touches height 0.
    coin->transform()->SetLocalEulerAngles(glm::vec3(90.0f, 0.0f, 0.0f));
    item->activeItemVisual = coin->transform();
    return root;
}

// Builds a two-state controller: an idle state without a clip, and a squash that widens the body
// to 1.35 while lowering it to 0.75, then flattens it to 0.2 of its height.
engine::AnimatorControllerPtr ExplodeController() {
    auto clip = engine::AnimationClip::Create("BarrelExplode");
    // The curve finds its target by name, so it must match the child called Body that
    // BuildContainer puts under the animator's object.
    clip->AddCurve("Body", engine::AnimatedProperty::LocalScale,
                   {{0.0f, glm::vec3(1.0f)},
                    {0.15f, glm::vec3(1.35f, 0.75f, 1.35f)},
                    {0.45f, glm::vec3(1.1f, 0.2f, 1.1f)}},
                   engine::CurveInterpolation::Linear);
    // Equal to the time of the last key, so the clip ends exactly on the flattened pose.
    clip->SetLength(0.45f);
    auto c = engine::AnimatorController::Create("BarrelExplode");
    c->AddTrigger("Explode");
    c->AddState("Idle", nullptr);
    c->AddState("Explode", clip);
    // Starting from any state, the trigger needs no separate transition out of Idle.
    c->AddAnyStateTransition(engine::AnimatorTransitionDef::OnTrigger("Explode", "Explode"));
    return c;
}

// The item component is on the root, while the container component, its trigger box and its
// animator share a child object. The rest of the function creates the marker points, text and
// particles and hands each to the container's fields.
engine::GameObject* BuildContainer(const Assets& a, engine::Scene& scene,
                                   engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(MiniGameTemplates::kContainer, parent);
    auto* item = root->AddComponent<MiniGameItem>();
    item->isRawItem = false;
    engine::GameObject* visual = scene.CreateGameObject("Visual", root->transform());
    item->visualParent = visual->transform();

    engine::GameObject* go = scene.CreateGameObject("Container", root->transform());
    const int layer = TagsAndLayers::MiniGameItemLayerIndex();
    // A negative index means there is no such layer to set, and the object then keeps the one it
    // was created with.
    if (layer >= 0) go->SetLayer(layer);
    auto* container = go->AddComponent<MiniGameItemContainer>();
    container->_maxHealth = 5.0f;  // a few bombs of the first gun
    // This and the next field hold template names, not objects, so they must stay the names used
    // in RegisterTemplates.
    container->miniGameItemCoinPrefab = MiniGameTemplates::kCoin;
    container->_explosionParticlePrefab = MiniGameTemplates::kContainerBurst;
    container->moneyDroppingMinRadius = 1.2f;
    container->moneyDroppingMaxRadius = 2.2f;
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    // With its centre at 0.8 the box spans heights 0 to 1.6, from the ground to a little above the
    // barrel's top at 1.4.
    box->SetSize(glm::vec3(1.6f, 1.6f, 1.6f));
    box->SetCenter(glm::vec3(0.0f, 0.8f, 0.0f));

    // Only the barrel parts go under Body. The markers, the text and the coin shower are its
    // siblings, so the squash animation does not distort or move them.
    engine::GameObject* body = scene.CreateGameObject("Body", go->transform());
    Part(scene, body->transform(), "Barrel", a.barrelMesh, a.barrel, glm::vec3(0.0f, 0.7f, 0.0f));
    Part(scene, body->transform(), "HoopLow", a.hoopMesh, a.hoop, glm::vec3(0.0f, 0.3f, 0.0f));
    Part(scene, body->transform(), "HoopHigh", a.hoopMesh, a.hoop, glm::vec3(0.0f, 1.1f, 0.0f));
    // The disc is 0.04 thick and centred at 1.41, so it spans 1.39 to 1.43: sunk slightly into the
    // barrel's top, with its upper face clear of it.
    Part(scene, body->transform(), "Hole", a.holeMesh, a.dark, glm::vec3(0.0f, 1.41f, 0.0f));

    // An empty marker level with the top of the trigger box, distinct from the visible disc of the
    // same name under Body.
    engine::GameObject* hole = scene.CreateGameObject("Hole", go->transform());
    hole->transform()->SetLocalPosition(glm::vec3(0.0f, 1.6f, 0.0f));
    container->_holeTransform = hole->transform();
    engine::GameObject* rest = scene.CreateGameObject("BombRest", go->transform());
    // Lower than the barrel's top at 1.4, so the rest point lies inside the barrel.
    rest->transform()->SetLocalPosition(glm::vec3(0.0f, 1.0f, 0.0f));
    container->_bombRestPoint = rest->transform();

    engine::GameObject* textObject = scene.CreateGameObject("HealthText", go->transform());
    textObject->transform()->SetLocalPosition(glm::vec3(0.0f, 2.3f, 0.0f));
    auto* text = textObject->AddComponent<engine::TextMesh3D>();
    text->SetFontSize(0.8f);
    text->SetColor(glm::vec4(1.0f));
    text->billboard = true;
    container->bombCountText = text;

    engine::GameObject* shower = scene.CreateGameObject("CoinShower", go->transform());
    shower->transform()->SetLocalPosition(glm::vec3(0.0f, 1.5f, 0.0f));
    container->_coinParticle = CoinBurst(shower, a, 6, 4.0f);

    auto* animator = go->AddComponent<engine::Animator>();
    // Each container gets a controller and clip of its own, unlike the meshes and materials, which
    // are shared.
    animator->SetRuntimeAnimatorController(ExplodeController());
    container->_explosionAnimator = animator;
    return root;
}

// The particle system sits directly on the root and is stronger than the container's own shower:
// 10 coins at 3 to 6 instead of 6 coins at 2 to 4.
engine::GameObject* BuildBurst(const Assets& a, engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(MiniGameTemplates::kContainerBurst, parent);
    CoinBurst(root, a, 10, 6.0f);
    return root;
}

}  // namespace

void MiniGameTemplates::RegisterTemplates(engine::TemplateRegistry& templates) {
    // Each lambda holds its own copy of this pointer, so the assets live as long as any of the
    // three registered builders does. Being const, they cannot be swapped by one builder under
    // another.
    auto a = std::make_shared<const Assets>();
    templates.Register(kCoin,
                       [a](engine::Scene& s, engine::Transform* p) { return BuildCoin(*a, s, p); });
    templates.Register(kContainer, [a](engine::Scene& s, engine::Transform* p) {
        return BuildContainer(*a, s, p);
    });
    templates.Register(kContainerBurst, [a](engine::Scene& s, engine::Transform* p) {
        return BuildBurst(*a, s, p);
    });
}

// Works in the order gate, station with belt, then holder, setting each reference as soon as its
// target exists. The road must already belong to a scene, since all the new objects are created
// there, under the road's transform.
SampleMiniGame* MiniGameTemplates::BuildSampleMiniGame(engine::GameObject& road, float roadWidth) {
    // Made on the first call and kept for all later ones; this set is separate from the one the
    // registered templates share.
    static const Assets a;
    static const engine::MaterialPtr gateBoard =
        engine::Material::Create("GateBoard", Rgb(0.18f, 0.20f, 0.32f, 0.85f));
    static const engine::MaterialPtr gateBar =
        engine::Material::Create("GateBar", Rgb(0.30f, 0.90f, 0.45f));
    static const engine::MaterialPtr holderBody =
        engine::Material::Create("CoinHolder", Rgb(0.95f, 0.62f, 0.18f));
    static const engine::MaterialPtr station =
        engine::Material::Create("Station", Rgb(0.40f, 0.44f, 0.56f));
    static const engine::MaterialPtr beltSurface = [] {
        // The lambda lets the material be fully configured while the static is initialised, so the
        // second colour and the texture are set just once.
        auto m = engine::Material::Create("BeltSurface", Rgb(0.22f, 0.24f, 0.30f), "DoubleColor");
        m->SetSecondColor(Rgb(0.95f, 0.85f, 0.25f));
        m->SetTexture(ShaderPropertyID::_DoubleColorMap(), "Chevron");
        return m;
    }();
    static const engine::MaterialPtr beltSide =
        engine::Material::Create("BeltSide", Rgb(0.16f, 0.17f, 0.22f));

    engine::Scene& scene = *road.scene();
    engine::Transform* root = road.transform();
    auto* miniGame = road.AddComponent<SampleMiniGame>();
    miniGame->road = road.GetComponent<RoadBase>();
    const float half = roadWidth * 0.5f;

    // Entry gate: a board across the road with the level and a bar; it stops bombs.
    engine::GameObject* gateObject = scene.CreateGameObject("EntryGate", root);
    gateObject->transform()->SetLocalPosition(glm::vec3(0.0f, 0.0f, 0.5f));
    auto* gate = gateObject->AddComponent<MiniGameEntryGate>();
    // The width stored here is read again by AddFinishLine, so it must remain the road's width.
    gate->canvasSize = glm::vec2(roadWidth, 3.0f);
    gate->fadeOutDuration = 0.5f;
    // Board and bar are copied for each gate because the gate fades them; fading the static
    // originals would change the other gates too.
    engine::MaterialPtr board = engine::Material::CreateCopy(*gateBoard);
    board->SetBlendMode(engine::BlendMode::Transparent);
    engine::MaterialPtr bar = engine::Material::CreateCopy(*gateBar);
    bar->SetBlendMode(engine::BlendMode::Transparent);
    gate->fadingMaterials = {board, bar};
    // Centred at 2.2 and 1.6 high, the board spans 1.4 to 3.0, so its top meets the canvas height.
    Part(scene, gateObject->transform(), "Board", a.cubeMesh, board, glm::vec3(0.0f, 2.2f, 0.0f),
         glm::vec3(roadWidth, 1.6f, 0.1f));
    engine::GameObject* barRoot = scene.CreateGameObject("Bar", gateObject->transform());
    // This is the bar's left end. On a road 6 wide, half is 3 and x is -2.4; z at -0.08 puts the
    // bar in front of the board's face at -0.05.
    barRoot->transform()->SetLocalPosition(glm::vec3(-half * 0.8f, 1.75f, -0.08f));
    // The fill's origin is at its left end, so scaling x fills from the left.
    engine::GameObject* fill =
        Part(scene, barRoot->transform(), "Fill",
             engine::Mesh::Create(engine::MeshPrimitives::Box(glm::vec3(1.0f)), "GateFill"), bar,
             glm::vec3(0.0f), glm::vec3(0.0001f, 1.0f, 1.0f));
    // The unit box given above only stands in until this mesh, sized to the road, replaces it. The
    // fill keeps its x scale of 0.0001, so the bar starts out practically empty.
    if (auto* r = fill->GetComponent<engine::MeshRenderer>()) {
        engine::MeshData d = engine::MeshPrimitives::Box(glm::vec3(roadWidth * 0.8f, 0.3f, 0.05f));
        // Shifts the box by half its length so that it starts at x = 0. On a road 6 wide it is 4.8
        // long and runs from 0 to 4.8, which at full scale covers -2.4 to 2.4 on the board.
        for (glm::vec3& p : d.positions) p.x += roadWidth * 0.4f;
        r->SetSharedMesh(engine::Mesh::Create(d, "GateFill"));
    }
    gate->progressBarImage = fill->transform();
    engine::GameObject* label = scene.CreateGameObject("LevelText", gateObject->transform());
    label->transform()->SetLocalPosition(glm::vec3(0.0f, 2.45f, -0.1f));
    auto* labelText = label->AddComponent<engine::TextMesh3D>();
    labelText->SetFontSize(0.7f);
    labelText->SetColor(glm::vec4(1.0f));
    gate->levelText = labelText;
    engine::GameObject* blocker =
        scene.CreateGameObject("ProjectileBlocker", gateObject->transform());
    // The layer is set only when the project defines it; otherwise the blocker keeps the layer it
    // was created with.
    if (const int layer = TagsAndLayers::ProjectileBlockerLayerIndex(); layer >= 0)
        blocker->SetLayer(layer);
    auto* blockerBox = blocker->AddComponent<engine::BoxCollider>();
    blockerBox->SetIsTrigger(true);
    gate->projectileBlockerBox = blockerBox;
    miniGame->entryGate = gate;

    // Station, holder and belt stand right of the track at the piece's start.
    const float sideX = half + 1.1f;  // clear of the road, inside the scenery line
    engine::GameObject* stationObject = scene.CreateGameObject("ItemConsumeStation", root);
    // On a road 6 wide, sideX is 4.1. The frame, 2 wide, then begins at 3.1, just 0.1 outside the
    // road's edge at 3.
    stationObject->transform()->SetLocalPosition(glm::vec3(sideX, 0.0f, 0.0f));
    auto* consume = stationObject->AddComponent<ItemConsumeStation>();
    Part(scene, stationObject->transform(), "Frame", a.cubeMesh, station,
         glm::vec3(0.0f, 0.6f, 0.4f), glm::vec3(2.0f, 1.2f, 0.4f));
    engine::GameObject* consumePoint =
        scene.CreateGameObject("ConsumePoint", stationObject->transform());
    // Above the belt, whose object sits at 0.5, and in front of the frame, which begins at z =
    // 0.2.
    consumePoint->transform()->SetLocalPosition(glm::vec3(0.0f, 1.0f, 0.0f));
    consume->consumePoint = consumePoint->transform();

    engine::GameObject* beltObject =
        scene.CreateGameObject("ConveyorBelt", stationObject->transform());
    beltObject->transform()->SetLocalPosition(glm::vec3(0.0f, 0.5f, 0.0f));
    auto* belt = beltObject->AddComponent<ConveyorBelt>();
    auto* spline = beltObject->AddComponent<engine::SplineComputer>();
    spline->SetType(engine::SplineComputer::Type::Linear);
    const std::vector<engine::SplinePoint> beltPoints{
        engine::SplinePoint(glm::vec3(0.0f), 1.6f),
        engine::SplinePoint(glm::vec3(0.0f, 0.0f, -1.0f), 1.6f)};
    // Two points one unit apart form a straight starting path leading back from the station. They
    // are in local space, so the path follows the belt object.
    spline->SetPoints(beltPoints, engine::SplineComputer::Space::Local);
    auto* beltMeshBuilder = beltObject->AddComponent<engine::SplineMesh>();
    beltMeshBuilder->settings.shape = engine::SplineMeshShape::FlatStrip;
    beltMeshBuilder->settings.thickness = 0.3f;
    beltMeshBuilder->settings.ringSpacing = 2.0f;
    // Normalized coordinates span the surface once whatever the belt's length, whereas the sides
    // below use distance, so their pattern keeps its size on a longer belt.
    beltMeshBuilder->settings.uv.mode = engine::SplineMeshUVMode::Normalized;
    // The path runs from the belt's end back to its start; v counting the other way makes the
    // arrows point, and scroll, toward the station.
    beltMeshBuilder->settings.uv.scale = -1.0f;
    beltMeshBuilder->settings.sideUV.mode = engine::SplineMeshUVMode::Distance;
    beltMeshBuilder->settings.sideUV.scale = 1.0f;
    auto* beltRenderer = beltObject->AddComponent<engine::MeshRenderer>();
    // The order matters: the surface material goes first and the side material second.
    beltRenderer->SetSharedMaterials({beltSurface, beltSide});
    belt->splineComputer = spline;
    belt->splineMesh = beltMeshBuilder;
    belt->beltMesh = beltRenderer;
    consume->conveyorBelt = belt;
    miniGame->itemConsumeStation = consume;

    engine::GameObject* holderObject = scene.CreateGameObject("MiniGameCoinHolder", root);
    // The holder's box is 1.8 deep, so at z = 2.2 it spans 1.3 to 3.1 and leaves 0.7 free behind
    // the station's frame, which ends at 0.6.
    holderObject->transform()->SetLocalPosition(glm::vec3(sideX, 0.0f, 2.2f));
    auto* holder = holderObject->AddComponent<MiniGameCoinHolder>();
    engine::GameObject* holderVisual = scene.CreateGameObject("Visual", holderObject->transform());
    Part(scene, holderVisual->transform(), "Box", a.cubeMesh, holderBody,
         glm::vec3(0.0f, 0.7f, 0.0f), glm::vec3(1.8f, 1.4f, 1.8f));
    holder->visualParent = holderVisual->transform();
    engine::GameObject* drop = scene.CreateGameObject("CoinDropPoint", holderObject->transform());
    // Just above the box, whose top is at 1.4, so coins arrive over it and not inside it.
    drop->transform()->SetLocalPosition(glm::vec3(0.0f, 1.5f, 0.0f));
    holder->coinDropPoint = drop->transform();
    engine::GameObject* countObject = scene.CreateGameObject("CoinText", holderObject->transform());
    countObject->transform()->SetLocalPosition(glm::vec3(0.0f, 2.3f, 0.0f));
    auto* count = countObject->AddComponent<engine::TextMesh3D>();
    count->SetFontSize(0.6f);
    count->SetColor(glm::vec4(1.0f));
    count->billboard = true;
    holder->coinText = count;
    miniGame->miniGameCoinHolder = holder;
    // The same text object the holder received, so there is a single count label.
    miniGame->coinCountText = count;
    return miniGame;
}

// Call it after BuildSampleMiniGame, which sets the gate. The gate's canvas width equals the
// road's, so the trigger covers the full road; without a gate the width falls back to 6.
void MiniGameTemplates::AddFinishLine(SampleMiniGame& miniGame) {
    engine::GameObject& road = *miniGame.gameObject();
    const MiniGameEntryGate* gate = miniGame.entryGate.Get();
    const float width = gate ? gate->canvasSize.x : 6.0f;
    engine::GameObject* finish = road.scene()->CreateGameObject("FinishLine", road.transform());
    // The gate stands at z = 0.5, so the line is 1.5 past it. With its size the box covers heights
    // 0 to 2 and z from 1.75 to 2.25.
    finish->transform()->SetLocalPosition(glm::vec3(0.0f, 1.0f, 2.0f));
    finish->AddComponent<MiniGameFinishChecker>();
    auto* box = finish->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(glm::vec3(width, 2.0f, 0.5f));
}

}  // namespace game
