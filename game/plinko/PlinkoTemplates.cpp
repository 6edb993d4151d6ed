/*
 * Builds the coin, the coin multiplier and the whole Plinko board from code and registers each as
 * a template. RegisterTemplates makes one Assets set and hands it to the three builders, so every
 * instance shares the same meshes and materials. BuildBoard places the parts with the layout
 * constants below, through small helpers for nodes, boxes, looks, labels and pipes, and then links
 * the components to each other. Several constants feed more than one builder, so a change of a
 * width or height moves colliders, looks and neighbouring parts together.
 */
#include "game/plinko/PlinkoTemplates.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineMesh.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/TagsAndLayers.h"
#include "game/plinko/Coin.h"
#include "game/plinko/FaucetCoinDropper.h"
#include "game/plinko/FaucetDynamic.h"
#include "game/plinko/PipeExtrusionController.h"
#include "game/plinko/PlinkoCoinMultiplier.h"
#include "game/plinko/PlinkoCoinMultiplierSpawner.h"
#include "game/plinko/PlinkoController.h"
#include "game/plinko/PlinkoGrinder.h"
#include "game/plinko/PlinkoInputHandler.h"
#include "game/plinko/PlinkoItemRewardConsumer.h"
#include "game/plinko/PlinkoItemRewardSystem.h"
#include "game/plinko/PlinkoMultiplierHolder.h"
#include "game/plinko/PlinkoPin.h"
#include "game/plinko/PlinkoUpgradeStage.h"

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace game {
namespace {

// Board layout, in the board's own space: x across, y up, the coins' plane at z = 0, the
// camera on the -z side.
constexpr float kWallX = 4.6f;              // inner faces of the side walls
constexpr float kTop = 14.5f;               // top of the walls
constexpr int kPinRows = 7;
constexpr float kPinTopY = 11.0f;           // first pin row
// The lowest of the seven rows lies at 11.0 - 6 x 1.1 = 4.4, which leaves 2.9 of free fall down to
// the dividers at 1.5.
constexpr float kPinRowSpacing = 1.1f;
constexpr float kPinSpacing = 1.25f;        // 1.0 free between pins for coins 0.7 wide
constexpr float kPinRadius = 0.12f;
constexpr float kSlotTop = 1.5f;            // top of the slot dividers
constexpr float kConsumerWidth = 1.3f;
// The holders share what the two consumers leave between the walls: for five holders (9.2 - 2.6) /
// 5 = 1.32. The multiplier's cup and catch volume, the dividers and the spawner pads take their
// size or place from it as well.
constexpr float kHolderWidth = (2.0f * kWallX - 2.0f * kConsumerWidth) / PlinkoTemplates::kHolderCount;
// The grinder's trigger is 0.5 high and so reaches from -0.8 to -0.3, below the dividers, which
// end at 0.
constexpr float kGrinderY = -0.55f;
constexpr float kSpawnerY = -2.3f;
constexpr float kSpawnerSpacing = 2.2f;
constexpr float kFaucetMouthY = 13.8f;
// This is 0.8 below the faucet's mouth and 2.0 above the first pin row.
constexpr float kSpawnY = 13.0f;
// Outer holders open at later levels: locked while the level number is at most this.
constexpr int kHolderUnlockLevels[PlinkoTemplates::kHolderCount] = {13, 0, 0, 0, 13};

glm::vec4 Rgb(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}

// Materials and meshes used by all the builders. They are created once per RegisterTemplates call,
// so a coin or a pin adds no mesh or material of its own.
struct Assets {
    engine::MaterialPtr board = engine::Material::Create("PlinkoBoard", Rgb(0.16f, 0.20f, 0.34f));
    engine::MaterialPtr frame = engine::Material::Create("PlinkoFrame", Rgb(0.30f, 0.78f, 0.86f));
    engine::MaterialPtr pin = engine::Material::Create("PlinkoPin", Rgb(0.97f, 0.97f, 1.0f));
    engine::MaterialPtr coin = engine::Material::Create("PlinkoCoin", Rgb(1.0f, 0.80f, 0.15f));
    engine::MaterialPtr grinder = engine::Material::Create("PlinkoGrinder", Rgb(0.62f, 0.64f, 0.70f));
    engine::MaterialPtr teeth = engine::Material::Create("PlinkoGrinderTeeth", Rgb(0.92f, 0.30f, 0.28f));
    engine::MaterialPtr pipe = engine::Material::Create("PlinkoPipe", Rgb(0.40f, 0.86f, 0.50f));
    engine::MaterialPtr consumer = engine::Material::Create("PlinkoConsumer", Rgb(0.72f, 0.42f, 0.92f));
    engine::MaterialPtr slot = engine::Material::Create("PlinkoSlot", Rgb(0.24f, 0.30f, 0.48f));
    engine::MaterialPtr spawnerPad = engine::Material::Create("PlinkoSpawnerPad", Rgb(0.95f, 0.62f, 0.22f));
    engine::MaterialPtr lock = engine::Material::Create("PlinkoLock", Rgb(0.10f, 0.10f, 0.14f, 0.85f));

    // A cube of side 1, so the scale given to a part is also its size in units.
    engine::MeshPtr box = engine::Mesh::Create(engine::MeshPrimitives::Box(glm::vec3(1.0f)), "PlinkoBox");
    // Radius and height match the coin's collider in BuildCoin; change them together or coins will
    // seem to float or sink in.
    engine::MeshPtr coinMesh = engine::Mesh::Create(
        engine::MeshPrimitives::Flatten(engine::MeshPrimitives::Cylinder(0.5f, 0.15f, 12)), "PlinkoCoin");
    // Has the radius and height of the pin colliders in BuildBoard. It stands along y and is
    // turned to z there.
    engine::MeshPtr pinMesh =
        engine::Mesh::Create(engine::MeshPrimitives::Cylinder(kPinRadius, 0.6f, 8), "PlinkoPin");
    // Its length is the full 9.2 between the walls, wider than the grinder's trigger, which spans
    // the holders only.
    engine::MeshPtr roller =
        engine::Mesh::Create(engine::MeshPrimitives::Cylinder(0.22f, 2.0f * kWallX, 10), "PlinkoRoller");
};

int PlinkoLayer() {
    return TagsAndLayers::PlinkoLayerIndex();
}

// Creates an empty object at a position in its parent's space. Objects with plinkoLayer set go on
// the layer that the pick-up and drop rays search; when the project has no such layer they stay on
// the one they were created with.
engine::GameObject* Node(engine::Scene& scene, engine::Transform* parent, const char* name,
                         const glm::vec3& position, bool plinkoLayer = true) {
    engine::GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(position);
    if (plinkoLayer && PlinkoLayer() >= 0) go->SetLayer(PlinkoLayer());
    return go;
}

engine::GameObject* Visual(engine::Scene& scene, engine::Transform* parent, const char* name,
                           const engine::MeshPtr& mesh, const engine::MaterialPtr& material,
                           const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.0f)) {
    return engine::MeshRenderer::CreatePart(scene, parent, name, mesh, material, position, scale);
}

// The center is in the object's own space, so a collider can lie off the object's origin, as the
// holders' boxes do at z = 0.3.
engine::BoxCollider* Box(engine::GameObject* go, const glm::vec3& size, bool trigger,
                         const glm::vec3& center = glm::vec3(0.0f)) {
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetCenter(center);
    box->SetIsTrigger(trigger);
    return box;
}

/// A solid wall piece with its look.
void Wall(const Assets& a, engine::Scene& scene, engine::Transform* parent, const char* name,
          const glm::vec3& position, const glm::vec3& size, const engine::MaterialPtr& material) {
    // The node itself stays unscaled and the size goes to the collider and the look separately, so
    // both cover the same volume.
    engine::GameObject* go = Node(scene, parent, name, position);
    Box(go, size, false)->SetMaterial({0.2f, 0.3f});
    Visual(scene, go->transform(), "Look", a.box, material, glm::vec3(0.0f), size);
}

engine::TextMesh3D* Label(engine::Scene& scene, engine::Transform* parent, const char* name,
                          const glm::vec3& position, float size, const std::string& text = {}) {
    engine::GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(position);
    auto* label = go->AddComponent<engine::TextMesh3D>();
    label->SetFontSize(size);
    label->SetColor(glm::vec4(1.0f));
    // Labels whose text comes later, such as the level, lock and progress texts, pass none and are
    // left as created.
    if (!text.empty()) label->SetText(text);
    return label;
}

/// A tube along local points (the first at the pipe's start), with its bulge controller.
PipeExtrusionController* Pipe(const Assets& a, engine::Scene& scene, engine::Transform* parent,
                              const char* name, const std::vector<glm::vec3>& points, float radius,
                              float speed) {
    // The node sits at the parent's origin, so the points can be written directly in board
    // coordinates. It has no collider and stays off the Plinko layer.
    engine::GameObject* go = Node(scene, parent, name, glm::vec3(0.0f), false);
    auto* spline = go->AddComponent<engine::SplineComputer>();
    spline->SetType(engine::SplineComputer::Type::CatmullRom);
    std::vector<engine::SplinePoint> sp;
    // Every point gets the same radius, which makes the tube even along its whole length.
    for (const glm::vec3& p : points) sp.emplace_back(p, radius);
    spline->SetPoints(sp, engine::SplineComputer::Space::Local);
    auto* mesh = go->AddComponent<engine::SplineMesh>();
    mesh->settings.shape = engine::SplineMeshShape::Tube;
    mesh->settings.sides = 10;
    mesh->settings.ringSpacing = 0.2f;
    mesh->settings.caps = true;
    mesh->settings.uv.mode = engine::SplineMeshUVMode::Normalized;
    mesh->autoRebuild = false;
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterials({a.pipe});
    auto* pipe = go->AddComponent<PipeExtrusionController>();
    pipe->splineComputer = spline;
    pipe->splineMesh = mesh;
    pipe->meshRenderer = renderer;
    pipe->autoInitialize = true;
    pipe->extrusionDefaultSpeed = speed;
    // The scale grows with the tube's radius: 0.2 gives 1.24 for the reward pipes and 0.32 gives
    // 1.384 for the faucet.
    pipe->extrusionScale = 1.0f + radius * 1.2f;
    pipe->extrusionLength = 1.2f;
    pipe->defaultTriggerRemainingDistance = 0.5f;
    return pipe;
}

// Builds one coin: collider, body and Coin component on the root, with the look as a child.
engine::GameObject* BuildCoin(const Assets& a, engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = Node(scene, parent, PlinkoTemplates::kCoin, glm::vec3(0.0f));
    auto* shape = root->AddComponent<engine::CylinderCollider>();
    shape->SetRadius(0.5f);
    shape->SetHeight(0.15f);
    // The collider's axis is y, like that of the unrotated coin mesh. The dropper's turn about x
    // then brings both to face the camera together.
    shape->SetDirection(1);
    shape->SetMaterial({0.05f, 0.1f});
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetMass(1.0f);
    // The first second falls with drag, so a batch spreads before it meets the pins.
    body->SetDrag(0.5f);
    body->SetAngularDrag(1.0f);
    // Coins stay in the board's plane: the dropper turns them 90 degrees about x, so their
    // faces look at the camera and they roll about the world z only.
    body->SetConstraints(engine::RigidbodyConstraints::FreezePositionZ |
                         engine::RigidbodyConstraints::FreezeRotationX |
                         engine::RigidbodyConstraints::FreezeRotationY);
    auto* coin = root->AddComponent<Coin>();
    // Coin gets its body and collider by reference here, so it has to be added after both.
    coin->rb = body;
    coin->coll = shape;
    Visual(scene, root->transform(), "Look", a.coinMesh, a.coin, glm::vec3(0.0f));
    return root;
}

// Builds a multiplier centred on its origin, so it fits wherever a slot's VisualParent stands. In
// a holder, whose centre is at y = 0.75, the catch volume reaches from 0.15 to 0.95, above the
// grinder's trigger, so a coin meets the multiplier first.
engine::GameObject* BuildMultiplier(const Assets& a, engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = Node(scene, parent, PlinkoTemplates::kCoinMultiplier, glm::vec3(0.0f));
    // The catch volume fills the lower slot; its front face lies nearest the camera, so a ray
    // through a filled slot meets the multiplier before the slot.
    Box(root, glm::vec3(kHolderWidth - 0.2f, 0.8f, 0.6f), true, glm::vec3(0.0f, -0.2f, 0.0f));
    auto* multiplier = root->AddComponent<PlinkoCoinMultiplier>();
    engine::GameObject* cup = Visual(scene, root->transform(), "Cup", a.box, a.frame,
                                     glm::vec3(0.0f, -0.3f, 0.0f),
                                     glm::vec3(kHolderWidth - 0.2f, 0.7f, 0.45f));
    multiplier->mRenderer = cup->GetComponent<engine::MeshRenderer>();
    // The cup's front face is at z = -0.225, so the text at -0.26 lies just in front of it on the
    // camera side.
    multiplier->levelText = Label(scene, root->transform(), "LevelText", glm::vec3(0.0f, -0.3f, -0.26f), 0.42f);
    engine::GameObject* money = scene.CreateGameObject("MoneyNotification", root->transform());
    money->transform()->SetLocalPosition(glm::vec3(0.0f, 0.6f, -0.3f));
    multiplier->moneyNotificationTransform = money->transform();
    // The materials keep the order of the names in the configs. Without configs the list stays
    // empty.
    if (const GameConfigs* configs = GameConfigs::Instance())
        for (const std::string& name : configs->PlinkoCoinMultiplierMaterials)
            multiplier->levelMaterials.push_back(PlinkoTemplates::MultiplierMaterial(name));
    return root;
}

PlinkoMultiplierHolder* BuildHolder(const Assets& a, engine::Scene& scene, engine::Transform* board,
                                    int index) {
    // The row starts at the inner edge of the left consumer, -4.6 + 1.3 = -3.3, and each holder
    // sits in the middle of its share: with a width of 1.32, index 0 lies at -2.64, index 2 at 0
    // and index 4 at 2.64.
    const float x = -kWallX + kConsumerWidth + kHolderWidth * (static_cast<float>(index) + 0.5f);
    engine::GameObject* go = Node(scene, board, "Holder", glm::vec3(x, 0.75f, 0.0f));
    // Behind the coins' plane: hit by the pointer, never touched by a coin.
    Box(go, glm::vec3(kHolderWidth - 0.1f, 1.5f, 0.1f), true, glm::vec3(0.0f, 0.0f, 0.3f));
    Visual(scene, go->transform(), "Back", a.box, a.slot, glm::vec3(0.0f, 0.0f, 0.36f),
           glm::vec3(kHolderWidth - 0.1f, 1.5f, 0.02f));
    auto* holder = go->AddComponent<PlinkoMultiplierHolder>();
    holder->unlockLevel = kHolderUnlockLevels[index];
    // A separate rest point gives multipliers a parent of their own, apart from the holder's back
    // and lock.
    engine::GameObject* rest = scene.CreateGameObject("VisualParent", go->transform());
    holder->visualParent = rest->transform();
    engine::GameObject* lock = Visual(scene, go->transform(), "LockVisual", a.box, a.lock,
                                      glm::vec3(0.0f, 0.0f, -0.32f),
                                      glm::vec3(kHolderWidth - 0.15f, 1.4f, 0.04f));
    holder->lockVisual = lock;
    // The text is a child of the lock visual, so it is shown and hidden along with it.
    holder->lockText = Label(scene, lock->transform(), "LockText", glm::vec3(0.0f, 0.0f, -0.6f), 0.3f);
    return holder;
}

PlinkoCoinMultiplierSpawner* BuildSpawner(const Assets& a, engine::Scene& scene,
                                          engine::Transform* board, int index) {
    // Centres the row on x = 0 for any count: three spawners would stand at -2.2, 0 and 2.2, two
    // at -1.1 and 1.1.
    const float x = (static_cast<float>(index) - 0.5f * (PlinkoTemplates::kSpawnerCount - 1)) *
                    kSpawnerSpacing;
    engine::GameObject* go = Node(scene, board, "Spawner", glm::vec3(x, kSpawnerY, 0.0f));
    // Like the holder's box this lies behind the multiplier's catch volume, whose front face is at
    // z = -0.3, so the pointer ray reaches a resting multiplier first.
    Box(go, glm::vec3(kHolderWidth, 1.2f, 0.1f), true, glm::vec3(0.0f, 0.0f, 0.3f));
    Visual(scene, go->transform(), "Pad", a.box, a.spawnerPad, glm::vec3(0.0f, -0.75f, 0.0f),
           glm::vec3(kHolderWidth, 0.12f, 0.8f));
    auto* spawner = go->AddComponent<PlinkoCoinMultiplierSpawner>();
    engine::GameObject* rest = scene.CreateGameObject("VisualParent", go->transform());
    spawner->visualParent = rest->transform();
    return spawner;
}

PlinkoItemRewardConsumer* BuildConsumer(const Assets& a, engine::Scene& scene,
                                        engine::Transform* board, float side) {
    // side is -1 for the left and 1 for the right consumer; the centre lies half a consumer width
    // inside the wall, at 4.6 - 0.65 = 3.95.
    const float x = side * (kWallX - kConsumerWidth * 0.5f);
    engine::GameObject* go = Node(scene, board, side < 0 ? "RewardConsumerLeft" : "RewardConsumerRight",
                                  glm::vec3(x, 0.6f, 0.0f));
    // The trigger reaches from y = 0.1 to 1.1, so it catches a coin before it comes to rest on the
    // floor, whose top is at 0.
    Box(go, glm::vec3(kConsumerWidth - 0.2f, 1.0f, 0.6f), true);
    Visual(scene, go->transform(), "Mouth", a.box, a.consumer, glm::vec3(0.0f, -0.45f, 0.0f),
           glm::vec3(kConsumerWidth - 0.15f, 0.2f, 0.5f));
    auto* consumer = go->AddComponent<PlinkoItemRewardConsumer>();
    engine::GameObject* point = scene.CreateGameObject("ConsumePoint", go->transform());
    point->transform()->SetLocalPosition(glm::vec3(0.0f, -0.4f, 0.0f));
    consumer->consumePoint = point->transform();
    // The pipe starts at the reward display and ends at the consumer; a coin's bulge runs back
    // up from the consumer to the display.
    const float outer = side * (kWallX + 0.4f);
    // The order of the points sets the pipe's direction, so it has to stay display first, consumer
    // last. Multiplying by side mirrors the same path for the other wall, with the long stretch
    // running outside it at x = 5.0 or -5.0.
    consumer->pipeExtrusionController =
        Pipe(a, scene, board, "RewardPipe",
             {glm::vec3(side * 3.0f, kTop + 0.4f, 0.3f), glm::vec3(outer, kTop - 0.4f, 0.3f),
              glm::vec3(outer, 1.0f, 0.3f), glm::vec3(outer - side * 0.3f, -0.1f, 0.3f),
              glm::vec3(x + side * 0.2f, 0.1f, 0.3f)},
             0.2f, 7.0f);
    return consumer;
}

engine::GameObject* BuildBoard(const Assets& a, engine::Scene& scene, engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(PlinkoTemplates::kBoard, parent);
    auto* controller = root->AddComponent<PlinkoController>();
    // Only this object carries the offset from the template's root, so everything below it can use
    // the layout constants as they are.
    engine::GameObject* boardObject =
        Node(scene, root->transform(), "Board",
             glm::vec3(0.0f, PlinkoTemplates::kBoardHeight, PlinkoTemplates::kBoardForward));
    engine::Transform* board = boardObject->transform();

    // Backdrop and frame.
    Visual(scene, board, "Backdrop", a.box, a.board, glm::vec3(0.0f, (kTop - 3.2f) * 0.5f, 0.55f),
           glm::vec3(2.0f * kWallX + 1.6f, kTop + 3.6f, 0.1f));
    // Each wall's centre is 0.1 beyond kWallX and it is 0.2 thick, which puts the inner face
    // exactly at 4.6. It reaches 0.3 past kTop and 0.3 below kGrinderY.
    for (float side : {-1.0f, 1.0f})
        Wall(a, scene, board, "Wall", glm::vec3(side * (kWallX + 0.1f), (kTop + kGrinderY) * 0.5f, 0.0f),
             glm::vec3(0.2f, kTop - kGrinderY + 0.6f, 1.0f), a.frame);
    // Panes in front of and behind the coins' plane; apart from the coins' faces, so they cost
    // a contact only for a coin knocked out of the plane. The front one stops above the slots,
    // which the player reaches into in the upgrade stage.
    {
        engine::GameObject* back = Node(scene, board, "BackPane", glm::vec3(0.0f, kTop * 0.5f, 0.5f));
        Box(back, glm::vec3(2.0f * kWallX, kTop + 1.5f, 0.1f), false);
        // The pane starts at 1.8 and ends at 14.5, so its centre is at 8.15 and its height is
        // 12.7. Lowering it over the slots would put a collider on the Plinko layer in front of
        // the multipliers and stop the pick-up ray.
        const float frontBottom = kSlotTop + 0.3f;
        engine::GameObject* front = Node(scene, board, "FrontPane",
                                         glm::vec3(0.0f, (kTop + frontBottom) * 0.5f, -0.5f));
        Box(front, glm::vec3(2.0f * kWallX, kTop - frontBottom, 0.1f), false);
    }
    // The stand the board rests on.
    for (float side : {-1.0f, 1.0f})
        Visual(scene, board, "Leg", a.box, a.frame,
               glm::vec3(side * (kWallX - 0.6f), -0.5f * PlinkoTemplates::kBoardHeight - 1.5f, 0.55f),
               glm::vec3(0.5f, PlinkoTemplates::kBoardHeight, 0.5f));

    // Pins: staggered rows, each pin's punch scales its look, not its collider.
    for (int r = 0; r < kPinRows; ++r) {
        const bool odd = r % 2 == 1;
        const int count = odd ? 6 : 7;
        // Even rows have seven pins from -3.75 to 3.75. Odd rows have six: first is also -3.75,
        // because half a spacing is taken off here and added again below, so they run from -3.125
        // to 3.125, in the gaps of the even rows.
        const float first = odd ? -2.5f * kPinSpacing - kPinSpacing * 0.5f : -3.0f * kPinSpacing;
        for (int c = 0; c < count; ++c) {
            const glm::vec3 at(first + kPinSpacing * static_cast<float>(c) + (odd ? kPinSpacing * 0.5f : 0.0f),
                               kPinTopY - kPinRowSpacing * static_cast<float>(r), 0.0f);
            engine::GameObject* go = Node(scene, board, "Pin", at);
            auto* shape = go->AddComponent<engine::CylinderCollider>();
            shape->SetRadius(kPinRadius);
            shape->SetHeight(0.6f);
            // The collider lies along z, across the coins' plane, so coins meet its round side.
            shape->SetDirection(2);
            shape->SetMaterial({0.05f, 0.2f});
            auto* pin = go->AddComponent<PlinkoPin>();
            engine::GameObject* look = Visual(scene, go->transform(), "Look", a.pinMesh, a.pin, glm::vec3(0.0f));
            // The mesh is built along y; a quarter turn about x lays it along z like the collider.
            look->transform()->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
            pin->punchTarget = look->transform();
            pin->punch = glm::vec3(0.5f);
        }
    }
    // Wedges at the walls turn coins back in between the outermost pins.
    for (int r = 0; r < kPinRows; r += 2) {
        for (float side : {-1.0f, 1.0f}) {
            engine::GameObject* go = Node(scene, board, "WallPin",
                                          glm::vec3(side * (kWallX - 0.05f), kPinTopY - kPinRowSpacing * (static_cast<float>(r) + 1.0f), 0.0f));
            // Centred 0.05 inside the wall with a radius of 0.25, the round shape juts 0.3 into
            // the board, to 4.3.
            auto* shape = go->AddComponent<engine::CylinderCollider>();
            shape->SetRadius(0.25f);
            shape->SetHeight(0.6f);
            shape->SetDirection(2);
        }
    }

    // Slot dividers between consumers and holders.
    for (int i = 0; i <= PlinkoTemplates::kHolderCount; ++i) {
        const float x = -kWallX + kConsumerWidth + kHolderWidth * static_cast<float>(i);
        Wall(a, scene, board, "Divider", glm::vec3(x, kSlotTop * 0.5f, 0.0f), glm::vec3(0.08f, kSlotTop, 1.0f),
             a.frame);
    }

    // Upgrade stage with its slots.
    engine::GameObject* stageObject = Node(scene, root->transform(), "UpgradeStage", glm::vec3(0.0f), false);
    auto* stage = stageObject->AddComponent<PlinkoUpgradeStage>();
    auto* input = stageObject->AddComponent<PlinkoInputHandler>();
    stage->inputHandler = input;
    // The upgrade framing shows the whole board from about 26 units away.
    input->SetMaxDistance(40.0f);
    // The order matters: the index picks the place and the unlock level, and a holder's level is
    // stored under its position in this array, so reordering would move saved multipliers to other
    // slots.
    for (int i = 0; i < PlinkoTemplates::kHolderCount; ++i) stage->holders.emplace_back(BuildHolder(a, scene, board, i));
    for (int i = 0; i < PlinkoTemplates::kSpawnerCount; ++i)
        stage->spawners.emplace_back(BuildSpawner(a, scene, board, i));
    // The drag plane the input slides multipliers over, on the "Default" layer.
    engine::GameObject* plane = Node(scene, board, "DragPlane", glm::vec3(0.0f, 5.0f, 0.7f), false);
    // The drag ray searches the default layer only, so the plane is put there explicitly and the
    // Plinko pick-up and drop rays pass it by.
    if (TagsAndLayers::DefaultLayerIndex() >= 0) plane->SetLayer(TagsAndLayers::DefaultLayerIndex());
    // Reaches 3 units past the walls on both sides and from y = -7 to 17, so a drag can go beyond
    // the frame and down to the spawners. As a trigger it pushes no coin.
    Box(plane, glm::vec3(2.0f * kWallX + 6.0f, 24.0f, 0.1f), true);

    // Grinder under the holders: whatever falls through an empty holder is ground.
    engine::GameObject* grinderObject = Node(scene, board, "Grinder", glm::vec3(0.0f, kGrinderY, 0.0f));
    Box(grinderObject, glm::vec3(2.0f * kWallX - 2.0f * kConsumerWidth, 0.5f, 0.6f), true);
    auto* grinder = grinderObject->AddComponent<PlinkoGrinder>();
    // The roller node turns while its look keeps a fixed quarter turn below it. Spinning the look
    // itself would mix the two rotations.
    engine::GameObject* roller = scene.CreateGameObject("Roller", grinderObject->transform());
    engine::GameObject* rollerLook = Visual(scene, roller->transform(), "Look", a.roller, a.grinder, glm::vec3(0.0f));
    // Brings the mesh from its y axis to x, the grinder's default spin axis.
    rollerLook->transform()->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    // Twelve teeth, 0.75 apart from x = -4.1 to 4.15, each turned 30 degrees further than the
    // last, form a spiral. Each is 0.62 long through a roller 0.44 thick, so 0.09 sticks out at
    // either end.
    for (int i = 0; i < 12; ++i) {
        engine::GameObject* tooth = Visual(scene, roller->transform(), "Tooth", a.box, a.teeth,
                                           glm::vec3(-kWallX + 0.5f + 0.75f * static_cast<float>(i), 0.0f, 0.0f),
                                           glm::vec3(0.12f, 0.62f, 0.12f));
        tooth->transform()->SetLocalRotation(glm::angleAxis(glm::radians(30.0f * static_cast<float>(i)), glm::vec3(1, 0, 0)));
    }
    grinder->rotatingTransform = roller->transform();
    // 240 degrees a second is one turn in 1.5 seconds.
    grinder->rotationSpeed = 240.0f;
    stage->plinkoGrinder = grinder;
    // A floor below the consumers, so a coin that missed one does not fall off the board.
    Wall(a, scene, board, "ConsumerFloor", glm::vec3(-(kWallX - kConsumerWidth * 0.5f), -0.05f, 0.0f),
         glm::vec3(kConsumerWidth, 0.1f, 1.0f), a.slot);
    // Spans from the outer divider at 3.3 to the wall at 4.6, with its top at y = 0, level with
    // the divider's foot.
    Wall(a, scene, board, "ConsumerFloor", glm::vec3(kWallX - kConsumerWidth * 0.5f, -0.05f, 0.0f),
         glm::vec3(kConsumerWidth, 0.1f, 1.0f), a.slot);

    // Reward progress and its consumers.
    engine::GameObject* rewardObject = Node(scene, board, "RewardSystem", glm::vec3(0.0f), false);
    auto* rewards = rewardObject->AddComponent<PlinkoItemRewardSystem>();
    Label(scene, rewardObject->transform(), "RewardLabel", glm::vec3(0.0f, kTop + 1.6f, -0.2f), 0.45f, "REWARD");
    rewards->progressText = Label(scene, rewardObject->transform(), "ProgressText",
                                  glm::vec3(0.0f, kTop + 0.95f, -0.2f), 0.55f);
    // Each consumer is only listed here; the reward system links itself to them when it is
    // initialised.
    for (float side : {-1.0f, 1.0f}) rewards->consumers.emplace_back(BuildConsumer(a, scene, board, side));

    // The faucet: a pipe coming in from the upper left, bending down to the mouth.
    engine::GameObject* faucetObject = Node(scene, board, "Faucet", glm::vec3(0.0f, kFaucetMouthY, 0.0f), false);
    auto* faucet = faucetObject->AddComponent<FaucetDynamic>();
    // The last point is the mouth at (0, 13.8), right above the spawn point, so the pipe's end
    // lines up with the falling coins.
    faucet->pipeExtrusionController =
        Pipe(a, scene, board, "FaucetPipe",
             {glm::vec3(-kWallX - 1.2f, kTop + 1.4f, -0.1f), glm::vec3(-2.0f, kTop + 1.0f, -0.1f),
              glm::vec3(-0.3f, kTop + 0.3f, -0.1f), glm::vec3(0.0f, kFaucetMouthY, -0.1f)},
             0.32f, 5.0f);
    // The faucet and the dropper share this one point, so moving it keeps both in agreement.
    engine::GameObject* spawn = scene.CreateGameObject("SpawnPoint", board);
    spawn->transform()->SetLocalPosition(glm::vec3(0.0f, kSpawnY, 0.0f));
    faucet->spawnPoint = spawn->transform();

    engine::GameObject* dropperObject = Node(scene, root->transform(), "CoinDropper", glm::vec3(0.0f), false);
    auto* dropper = dropperObject->AddComponent<FaucetCoinDropper>();
    dropper->faucetDynamic = faucet;
    dropper->spawnPoint = spawn->transform();
    // The prefab is given by template name, the same one RegisterTemplates uses for the coin, so
    // that registration has to come before the first drop.
    dropper->coinPrefab = PlinkoTemplates::kCoin;
    dropper->spawnRadius = 1.0f;

    // The controller was added first but is filled last, when all the parts it refers to exist.
    controller->coinDropper = dropper;
    controller->upgradeStage = stage;
    controller->grinder = grinder;
    controller->itemRewardSystem = rewards;
    return root;
}

}  // namespace

// Gives one material per name and keeps it for the rest of the run, so multipliers of the same
// level share it and a repeated name creates nothing. The map has no lock, so calls have to come
// from one thread at a time.
engine::MaterialPtr PlinkoTemplates::MultiplierMaterial(const std::string& name) {
    static std::unordered_map<std::string, engine::MaterialPtr> materials;
    if (auto it = materials.find(name); it != materials.end()) return it->second;
    static const std::unordered_map<std::string, glm::vec4> palette{
        {"PlinkoCoinMultiplierLevel0", Rgb(0.30f, 0.78f, 0.86f)},
        {"PlinkoCoinMultiplierLevel1", Rgb(0.42f, 0.86f, 0.40f)},
        {"PlinkoCoinMultiplierLevel2", Rgb(0.95f, 0.45f, 0.70f)},
    };
    glm::vec4 color;
    if (auto it = palette.find(name); it != palette.end()) {
        color = it->second;
    } else {
        // A name outside the palette gets a colour from its hash, the same one throughout a run.
        // 8633 is 97 x 89, so each channel uses a different part of the hash, and each lies
        // between 0.35 and 0.95. A hash of 10000 leaves 9, 14 and 1, which gives about 0.41, 0.45
        // and 0.36.
        const std::size_t h = std::hash<std::string>{}(name);
        color = Rgb(0.35f + 0.6f * static_cast<float>(h % 97) / 96.0f,
                    0.35f + 0.6f * static_cast<float>((h / 97) % 89) / 88.0f,
                    0.35f + 0.6f * static_cast<float>((h / 8633) % 83) / 82.0f);
    }
    return materials[name] = engine::Material::Create(name, color);
}

void PlinkoTemplates::RegisterTemplates(engine::TemplateRegistry& templates) {
    // The builders run long after this call returns, so each lambda holds a share of the assets
    // and keeps them alive while it is registered.
    auto a = std::make_shared<const Assets>();
    templates.Register(kCoin, [a](engine::Scene& s, engine::Transform* p) { return BuildCoin(*a, s, p); });
    templates.Register(kCoinMultiplier,
                       [a](engine::Scene& s, engine::Transform* p) { return BuildMultiplier(*a, s, p); });
    templates.Register(kBoard, [a](engine::Scene& s, engine::Transform* p) { return BuildBoard(*a, s, p); });
}

}  // namespace game
