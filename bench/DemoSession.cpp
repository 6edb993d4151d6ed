/*
 * Builds a demo scene in code (a road with scenery, coins, gates, blocks, a player, a camera and a
 * UI) and connects a few of its values to the debug console. Setup sets fog and light, then passes
 * one Builder and one random generator through the build functions, so the order of the random
 * draws fixes the layout. BuildContent returns the runner, which the console options then read and
 * change. Afterwards the components drive the scene frame by frame and reach each other through
 * engine::Ref, checked for null at each use.
 */
#include "DemoSession.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/DebugConsole.h"
#include "engine/platform/DebugOptionContainer.h"
#include "engine/render/Camera.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRegistry.h"
#include "engine/ui/Text.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace app {
namespace {

using engine::GameObject;
using engine::MaterialPtr;
using engine::MeshPtr;
using glm::vec3;
using glm::vec4;

constexpr float kRoadLength = 240.0f;
constexpr float kRoadWidth = 6.0f;
constexpr float kRunSpeed = 7.0f;  // world units per second

// Splits 0xRRGGBB into channels from 0 to 1; alpha comes separately. 0xFFC83A gives 255/255 = 1.0,
// 200/255 = 0.78 and 58/255 = 0.23.
vec4 Rgb(int hex, float alpha = 1.0f) {
    return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f,
            alpha};
}

/// Runs forward along the road and steers sideways by dragging, as the game's player does.
struct DemoRunner : engine::Component {
    // Set by BuildContent once the camera exists; while it resolves to null, LateUpdate leaves the
    // camera alone.
    engine::Ref<engine::Transform> cameraRig;
    float runSpeed = kRunSpeed;
    float lateral = 0.0f;  // -1 .. 1 across the road
    float dragStartX = 0.0f;
    float dragStartLateral = 0.0f;

    DemoRunner() { SetUpdateEventMask(engine::kUseUpdate | engine::kUseLateUpdate); }
    void Update() override {
        if (auto* input = engine::World::Service<engine::Input>()) {
            // A drag across a third of the screen crosses the whole road.
            const float width = static_cast<float>(std::max(input->ScreenWidth(), 1));
            // The press stores both the pointer and the current lateral value, so steering is
            // relative to where the drag began and the runner does not jump to the pointer.
            if (input->GetMouseButtonDown(0)) {
                dragStartX = input->MousePosition().x;
                dragStartLateral = lateral;
            } else if (input->GetMouseButton(0)) {
                // On a screen 900 pixels wide, 150 pixels from the press add 150 / 300 * 2 = 1,
                // which takes the runner from the middle to an edge. The start values stay fixed
                // during the drag, so movement beyond the clamp has to be dragged back before the
                // runner turns.
                lateral = std::clamp(dragStartLateral + (input->MousePosition().x - dragStartX) /
                                                            (width / 3.0f) * 2.0f,
                                     -1.0f, 1.0f);
            }
        }
        vec3 p = transform()->position();
        p.z += runSpeed * engine::Time::DeltaTime();
        // Makes the run endless: past z = 240 - 30 = 210 the runner returns to z = 4, the depth it
        // is created at, and keeps its sideways position.
        if (p.z > kRoadLength - 30.0f) p.z = 4.0f;
        // Eases x towards a target at most 6 * 0.5 - 0.6 = 2.4 from the middle. At 60 frames per
        // second each frame closes 12 / 60 = 0.2 of the remaining gap; the cap of 1 keeps a frame
        // longer than 1/12 second from overshooting.
        p.x += (lateral * (kRoadWidth * 0.5f - 0.6f) - p.x) *
               std::min(1.0f, 12.0f * engine::Time::DeltaTime());
        transform()->SetPosition(p);
    }
    // Places the camera after the move made in Update, so it follows the current frame's position.
    // It takes only part of the sideways motion: with the runner at x = 2.4 the camera stands at
    // 1.2 and looks at 0.72, which keeps the road in view.
    void LateUpdate() override {
        if (engine::Transform* rig = cameraRig.Get()) {
            const vec3 p = transform()->position();
            rig->SetPosition({p.x * 0.5f, 8.5f, p.z - 9.5f});
            rig->LookAt({p.x * 0.3f, 0.0f, p.z + 7.0f});
        }
    }
};

// Turns its object about the y axis by an angle scaled with the frame time, so the speed does not
// depend on the frame rate; at 120 degrees per second a turn takes three seconds.
struct Spinner : engine::Component {
    float degreesPerSecond = 90.0f;
    Spinner() { SetUpdateEventMask(engine::kUseUpdate); }
    void Update() override {
        transform()->Rotate({0.0f, degreesPerSecond * engine::Time::DeltaTime(), 0.0f});
    }
};

/// Fades a canvas group in and out and fills a bar, so the UI shows it is alive.
struct UiPulse : engine::Component {
    engine::Ref<engine::CanvasGroup> group;
    engine::Ref<engine::Image> bar;
    UiPulse() { SetUpdateEventMask(engine::kUseUpdate); }
    void Update() override {
        const float t = static_cast<float>(engine::Time::Current().time);
        // Alpha swings between 0.65 - 0.35 = 0.3 and 1.0, so the group never vanishes completely.
        if (auto* g = group.Get()) g->SetAlpha(0.65f + 0.35f * std::sin(t * 3.0f));
        // The inner term maps the sine to 0..1, so the fill amount moves between 0.35 and 0.65.
        if (auto* b = bar.Get())
            b->SetFillAmount(0.35f + 0.3f * (0.5f + 0.5f * std::sin(t * 0.7f)));
    }
};

// Creates scene objects and counts them. Mesh goes through Object, and Label and Picture go
// through Ui, so each object is counted exactly once; a new helper should use one of these two or
// raise the count itself. The Builder keeps a reference to the world and must not outlive it.
class Builder {
public:
    explicit Builder(engine::World& world) : world_(world) {}

    // The position is set after parenting and is a world position, also for a child: the player's
    // parts are given coordinates around z = 4, where the player itself stands.
    GameObject* Object(const std::string& name, vec3 position,
                       engine::Transform* parent = nullptr) {
        GameObject* go = world_.scene().CreateGameObject(name, parent);
        go->transform()->SetPosition(position);
        ++count;
        return go;
    }
    engine::MeshRenderer* Mesh(const std::string& name, engine::PrimitiveType type,
                               const MaterialPtr& material, vec3 position, vec3 scale,
                               engine::Transform* parent = nullptr) {
        GameObject* go = Object(name, position, parent);
        go->transform()->SetLocalScale(scale);
        return go->AddComponent<engine::MeshRenderer>(engine::MeshLibrary::Primitive(type),
                                                      material);
    }
    // Both anchors get the same point, so the element does not stretch with its parent: the size
    // is its real size and the position an offset from that point. Anchor {0.5, 1} with y = -120
    // lies 120 units below the middle of the top edge.
    engine::RectTransform* Ui(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                              glm::vec2 position, glm::vec2 size) {
        GameObject* go = world_.scene().CreateGameObject(name, parent);
        ++count;
        engine::RectTransform* rt = engine::RectTransform::Of(go);
        rt->SetAnchorMin(anchor);
        rt->SetAnchorMax(anchor);
        rt->SetAnchoredPosition(position);
        rt->SetSizeDelta(size);
        return rt;
    }
    engine::Text* Label(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                        glm::vec2 position, glm::vec2 size, const std::string& text, float fontSize,
                        vec4 color,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
        auto* t =
            Ui(name, parent, anchor, position, size)->gameObject()->AddComponent<engine::Text>();
        t->SetText(text);
        t->SetFontSize(fontSize);
        t->SetColor(color);
        t->alignment = alignment;
        return t;
    }
    engine::Image* Picture(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size, const std::string& sprite,
                           vec4 color = vec4(1.0f)) {
        auto* img =
            Ui(name, parent, anchor, position, size)->gameObject()->AddComponent<engine::Image>();
        // An empty name skips the registry lookup, so the image keeps the sprite state it was
        // created with and only takes the colour.
        if (!sprite.empty()) img->SetSprite(engine::SpriteRegistry::Default().Find(sprite));
        img->SetColor(color);
        return img;
    }

    int count = 0;

private:
    engine::World& world_;
};

MaterialPtr Lit(const std::string& name, vec4 color) {
    return engine::Material::Create(name, color);
}

// Transparent blending is what makes the colour's alpha count, as for the gate panels with 0.55;
// drawing both sides keeps a panel visible from behind as well.
MaterialPtr Blended(const std::string& name, vec4 color) {
    MaterialPtr m = engine::Material::Create(name, color);
    m->SetBlendMode(engine::BlendMode::Transparent);
    m->SetDoubleSided(true);
    return m;
}

// Lays out ground, road and rails at fixed places and scatters the scenery with the generator.
// Adding, removing or reordering a draw shifts everything drawn after it, including the block
// numbers in BuildContent, which continues with the same generator.
void BuildTrack(Builder& b, engine::Random& random) {
    const MaterialPtr ground = Lit("Ground", Rgb(0x8CD46A));
    const MaterialPtr road = Lit("Road", Rgb(0x5E7CF6));
    const MaterialPtr rail = Lit("Rail", Rgb(0xF4F6FF));
    const MaterialPtr trunk = Lit("Trunk", Rgb(0x9C6B4A));
    const MaterialPtr leaves = Lit("Leaves", Rgb(0x5CC46A));
    const MaterialPtr bushes = Lit("Bushes", Rgb(0x74D46A));
    const MaterialPtr rock = Lit("Rock", Rgb(0xB9C0CC));
    const MaterialPtr post = Lit("Post", Rgb(0xFFFFFF));
    using engine::PrimitiveType;

    b.Mesh("Ground", PrimitiveType::Plane, ground, {0.0f, -0.05f, kRoadLength * 0.5f},
           {260.0f, 1.0f, kRoadLength + 120.0f});
    // The slab is 0.1 thick and centred at y = -0.05, so its top lies at y = 0, the height the
    // runner moves at, and 0.05 above the ground plane, which keeps the two surfaces from
    // flickering into each other.
    b.Mesh("Road", PrimitiveType::Cube, road, {0.0f, -0.05f, kRoadLength * 0.5f},
           {kRoadWidth, 0.1f, kRoadLength});
    for (const float side : {-1.0f, 1.0f}) {
        // Centred at 3 + 0.15 and 0.3 wide, the rail's inner face touches the road's edge at x =
        // 3.
        b.Mesh("Rail", PrimitiveType::Cube, rail,
               {side * (kRoadWidth * 0.5f + 0.15f), 0.05f, kRoadLength * 0.5f},
               {0.3f, 0.3f, kRoadLength});
        for (float z = 0.0f; z < kRoadLength; z += 1.0f)
            b.Mesh("Post", PrimitiveType::Cube, post,
                   {side * (kRoadWidth * 0.5f + 0.15f), 0.35f, z}, {0.18f, 0.5f, 0.18f});
        // The scenery runs 40 units past the road's end, so the view ahead is not bare when the
        // runner nears the point where it wraps.
        for (float z = 2.0f; z < kRoadLength + 40.0f; z += 3.2f) {
            // One tree comes from each band: the first stands 6 to 36 units from the middle, the
            // second 30 to 60, so the trees reach far out but are also present near the road.
            for (const float band : {6.0f, 30.0f}) {
                const float x = side * random.Range(band, band + 30.0f);
                const float h = random.Range(1.6f, 3.2f);
                const float tz = z + random.Range(0.0f, 1.6f);
                b.Mesh("Trunk", PrimitiveType::Cylinder, trunk, {x, h * 0.25f, tz},
                       {0.35f, h * 0.5f, 0.35f});
                b.Mesh("Leaves", PrimitiveType::Cone, leaves, {x, h * 0.5f + 1.0f, tz},
                       {1.6f, h, 1.6f});
            }
            for (int k = 0; k < 3; ++k) {
                const float s = random.Range(0.6f, 1.2f);
                // The two draws stand in a braced list, which C++ evaluates from left to right. As
                // ordinary function arguments their order would be unspecified, and the layout
                // could differ between compilers.
                b.Mesh("Bush", PrimitiveType::Sphere, bushes,
                       {side * random.Range(4.5f, 45.0f), s * 0.3f, z + random.Range(0.0f, 3.0f)},
                       {s * 1.2f, s * 0.8f, s * 1.2f});
            }
            if (random.Value() < 0.5f) {
                const float s = random.Range(0.5f, 1.4f);
                b.Mesh("Rock", PrimitiveType::Sphere, rock,
                       {side * random.Range(5.0f, 30.0f), s * 0.25f, z + 1.5f},
                       {s * 1.3f, s * 0.8f, s});
            }
        }
    }
}

// Fills the road from the coins to the player and its camera. The scene owns what is created; the
// returned runner is a plain pointer for wiring up the debug options.
DemoRunner* BuildContent(Builder& b, engine::Random& random) {
    using engine::PrimitiveType;
    const MaterialPtr coin = Lit("Coin", Rgb(0xFFC83A));
    coin->SetEmissionColor(Rgb(0x5A4010));
    const MaterialPtr block = Lit("Block", Rgb(0xFF8A5C));
    const MaterialPtr bomb = Lit("Bomb", Rgb(0x30354A));
    const MaterialPtr band = engine::Material::Create("SpeedBand", Rgb(0x45E0A0), "DoubleColor");
    band->SetSecondColor(Rgb(0xB8FFE0));
    band->SetTextureScale("_DoubleColorMap", {1.0f, 4.0f});

    // Coins in lines down the road.
    for (float z = 10.0f; z < kRoadLength - 62.0f; z += 1.6f) {
        // The line of coins weaves at most 1.8 from the middle, inside the 2.4 the runner can
        // reach.
        const float x = std::sin(z * 0.08f) * 1.8f;
        auto* r = b.Mesh("Coin", PrimitiveType::Cylinder, coin, {x, 0.6f, z}, {0.6f, 0.06f, 0.6f});
        // Tips the cylinder's axis from upright to along the road, so the coin stands on its rim
        // and shows its flat face to the runner.
        r->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        r->gameObject()->AddComponent<Spinner>()->degreesPerSecond = 120.0f;
    }
    // Gates: two panels side by side with their operation written on them.
    const MaterialPtr good = Blended("GateGood", Rgb(0x3FA9FF, 0.55f));
    const MaterialPtr bad = Blended("GateBad", Rgb(0xFF4D6A, 0.55f));
    const char* ops[] = {"+20", "x2", "-10", "+5", "x3", "/2"};
    int op = 0;
    for (float z = 30.0f; z < kRoadLength - 60.0f; z += 45.0f) {
        for (const float side : {-1.0f, 1.0f}) {
            // Every third entry of ops lowers the value (\"-10\" and \"/2\"), so the remainder 2
            // picks the red material. The list's length must stay a multiple of 3, or colour and
            // text drift apart once op % 6 wraps, as it does at the seventh panel.
            const bool positive = op % 3 != 2;
            auto* panel = b.Mesh("Gate", PrimitiveType::Cube, positive ? good : bad,
                                 {side * kRoadWidth * 0.25f, 1.4f, z},
                                 {kRoadWidth * 0.5f - 0.2f, 2.8f, 0.15f});
            // The panel is 0.15 deep, so its front face is 0.075 before its centre; at 0.12 the
            // text floats 0.045 in front of it, on the side the runner comes from.
            GameObject* label = b.Object("GateText", {side * kRoadWidth * 0.25f, 1.6f, z - 0.12f});
            auto* text = label->AddComponent<engine::TextMesh3D>();
            text->SetText(ops[op % 6]);
            text->SetFontSize(1.1f);
            (void)panel;
            ++op;
        }
        b.Mesh("SpeedBand", PrimitiveType::Cube, band, {0.0f, 0.02f, z + 18.0f},
               {kRoadWidth, 0.04f, 3.0f});
    }
    // The pre-ending stretch: blocks with their health written on the front.
    const float start = kRoadLength - 58.0f;
    for (int row = 0; row < 30; ++row) {
        for (int col = 0; col < 5; ++col) {
            // Five columns 1.15 apart put the outer blocks at x = -2.3 and 2.3, so with their
            // width of 1 they end at 2.8, inside the road's edge at 3. The rows run from z = 182
            // to 182 + 29 * 1.8 = 234.2.
            const vec3 p{(col - 2) * 1.15f, 0.5f, start + row * 1.8f};
            auto* r = b.Mesh("Block", PrimitiveType::Cube, block, p, {1.0f, 1.0f, 1.0f});
            engine::MaterialPropertyBlock tint;
            const float hue = static_cast<float>(row) / 30.0f;
            tint.SetColor("_Color", glm::mix(Rgb(0xFFB35C), Rgb(0xFF5C8A), hue));
            // The tint belongs to this renderer alone, so the blocks can share one material and
            // still shift in colour from row to row.
            r->SetPropertyBlock(tint);
            GameObject* label = b.Object("Health", {p.x, p.y, p.z - 0.52f});
            auto* text = label->AddComponent<engine::TextMesh3D>();
            // The base number grows by 5 with each row, from 10 in the first to 155 in the last,
            // and a small random part varies it within a row.
            text->SetText(std::to_string(10 + row * 5 + random.Range(0, 5)));
            text->SetFontSize(0.45f);
        }
    }
    // Player: a body with a bomb in hand and a trail of sparks.
    GameObject* player = b.Object("Player", {0.0f, 0.0f, 4.0f});
    auto* runner = player->AddComponent<DemoRunner>();
    b.Mesh("Body", PrimitiveType::Capsule, Lit("PlayerBody", Rgb(0xFFD23F)), {0.0f, 1.0f, 4.0f},
           {0.8f, 0.5f, 0.8f}, player->transform());
    b.Mesh("Head", PrimitiveType::Sphere, Lit("PlayerHead", Rgb(0xFFCFA6)), {0.0f, 2.05f, 4.0f},
           {0.6f, 0.6f, 0.6f}, player->transform());
    b.Mesh("Bomb", PrimitiveType::Sphere, bomb, {0.55f, 1.3f, 4.35f}, {0.45f, 0.45f, 0.45f},
           player->transform());
    GameObject* sparks = b.Object("Sparks", {0.55f, 1.65f, 4.35f}, player->transform());
    auto* ps = sparks->AddComponent<engine::ParticleSystem>();
    ps->main.startLifetime = engine::MinMaxFloat(0.4f, 0.8f);
    ps->main.startSpeed = engine::MinMaxFloat(1.0f, 2.5f);
    ps->main.startSize = engine::MinMaxFloat(0.12f, 0.25f);
    ps->main.startColor = engine::MinMaxColor(Rgb(0xFFE066), Rgb(0xFF8A3D));
    ps->main.gravityModifier = 0.3f;
    // In world space a spark stays where it was emitted while the player runs on, which produces
    // the trail; in local space the sparks would travel along with the hand.
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = engine::MinMaxFloat(40.0f);
    ps->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.05f;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color =
        engine::Gradient::Between(vec4(1.0f), vec4(1.0f, 0.5f, 0.2f, 0.0f));
    ps->renderer.material = engine::Material::Create("Sparks", vec4(1.0f));
    ps->renderer.material->SetBlendMode(engine::BlendMode::Additive);

    // This is where LateUpdate puts the camera for a player at z = 4 (4 - 9.5 = -5.5), so the view
    // does not jump on the first frame.
    GameObject* rig = b.Object("Main Camera", {0.0f, 8.5f, -5.5f});
    rig->SetTag(engine::Camera::kMainCameraTag);
    auto* camera = rig->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::Skybox;
    camera->SetFieldOfView(55.0f);
    // Lies just beyond the fog's end distance of 140 set in Setup, so objects have faded fully
    // into the fog before the far plane cuts them off.
    camera->SetFarClipPlane(150.0f);
    runner->cameraRig = engine::Ref<engine::Transform>(rig->transform());
    return runner;
}

// Builds the interface in units of a 1080 x 1920 portrait screen. The canvas object is created
// directly on the scene and not through the Builder, so it is not part of the reported object
// count.
void BuildUi(Builder& b, engine::World& world) {
    GameObject* canvasObject = world.scene().CreateGameObject("Canvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->referenceResolution = {1080.0f, 1920.0f};
    engine::Transform* root = canvasObject->transform();
    const vec4 white(1.0f), ink = Rgb(0x1F2540);

    // Top bar: level, progress and money with the inline coin.
    b.Picture("LevelPill", root, {0.5f, 1.0f}, {0.0f, -120.0f}, {420.0f, 96.0f}, "RoundedRect",
              Rgb(0x1F2540, 0.55f));
    b.Label("Level", root, {0.5f, 1.0f}, {0.0f, -120.0f}, {420.0f, 96.0f}, "Level 3", 58.0f, white);
    b.Picture("BarBack", root, {0.5f, 1.0f}, {0.0f, -215.0f}, {560.0f, 34.0f}, "RoundedRect",
              Rgb(0x1F2540, 0.45f));
    // Shares the anchor and position of its background and is 12 narrower and 10 lower, which
    // leaves a rim of 6 at the ends and 5 above and below.
    engine::Image* bar = b.Picture("BarFill", root, {0.5f, 1.0f}, {0.0f, -215.0f}, {548.0f, 24.0f},
                                   "RoundedRect", Rgb(0x7CFF8A));
    // UiPulse changes the fill amount, which shows only on an image of the Filled type.
    bar->type = engine::Image::Type::Filled;
    bar->fillMethod = engine::Image::FillMethod::Horizontal;
    b.Picture("MoneyPill", root, {1.0f, 1.0f}, {-190.0f, -120.0f}, {300.0f, 96.0f}, "RoundedRect",
              Rgb(0x1F2540, 0.55f));
    b.Label("Money", root, {1.0f, 1.0f}, {-190.0f, -120.0f}, {300.0f, 96.0f}, "<sprite=0> 1.8k",
            56.0f, white);
    b.Picture("Settings", root, {0.0f, 1.0f}, {100.0f, -120.0f}, {96.0f, 96.0f}, "Gear");

    // Call to action with a pulsing canvas group.
    engine::RectTransform* prompt =
        b.Ui("Prompt", root, {0.5f, 0.0f}, {0.0f, 520.0f}, {900.0f, 260.0f});
    // The hand and the text are children of the prompt, so this one group's alpha fades both
    // together.
    auto* group = prompt->gameObject()->AddComponent<engine::CanvasGroup>();
    b.Picture("Hand", prompt->transform(), {0.5f, 0.5f}, {0.0f, 40.0f}, {150.0f, 150.0f}, "Hand");
    b.Label("Tap", prompt->transform(), {0.5f, 0.5f}, {0.0f, -90.0f}, {900.0f, 100.0f},
            "<color=#FFE066>DRAG</color> TO STEER", 72.0f, white);

    // Upgrade buttons along the bottom.
    const char* icons[] = {"Upgrade_Power", "Upgrade_Rate", "Upgrade_Range", "Upgrade_Income"};
    const char* names[] = {"Power", "Rate", "Range", "Income"};
    for (int i = 0; i < 4; ++i) {
        // Gives x = -390, -130, 130 and 390. Cards 230 wide leave gaps of 30, and the outermost
        // edges at 505 stay within the reference half-width of 540.
        const float x = -390.0f + 260.0f * i;
        b.Picture("Card", root, {0.5f, 0.0f}, {x, 190.0f}, {230.0f, 290.0f}, "RoundedRect",
                  Rgb(0xFFFFFF, 0.92f));
        b.Picture("Icon", root, {0.5f, 0.0f}, {x, 245.0f}, {130.0f, 130.0f}, icons[i]);
        b.Label("Name", root, {0.5f, 0.0f}, {x, 150.0f}, {230.0f, 50.0f}, names[i], 40.0f, ink);
        b.Label("Price", root, {0.5f, 0.0f}, {x, 95.0f}, {230.0f, 50.0f},
                std::to_string(150 * (i + 1)) + " <sprite=0>", 38.0f, Rgb(0xE0862A));
    }
    auto* pulse = canvasObject->AddComponent<UiPulse>();
    pulse->group = engine::Ref<engine::CanvasGroup>(group);
    pulse->bar = engine::Ref<engine::Image>(bar);
}

/// A few live values for the debug console, so the console has something to show before the
/// game's own options exist. Opening the panel pauses scaled time, as the game does.
void AddDebugOptions(engine::World& world, engine::DebugOptionContainer& options,
                     engine::Subscription& visibility, DemoRunner* runner) {
    // Without a console no option is registered and the visibility subscription stays as it was
    // passed in.
    engine::DebugConsole* console = world.Get<engine::DebugConsole>();
    if (!console) return;
    // The callbacks copy this reference instead of the raw pointer, so once the runner is gone the
    // getters return 0 and the setters do nothing.
    const engine::Ref<DemoRunner> ref(runner);
    options
        .AddFloat(
            "RunSpeed", "Demo", [ref] { return ref ? ref.Get()->runSpeed : 0.0f; },
            [ref](float v) {
                if (DemoRunner* r = ref.Get()) r->runSpeed = v;
            })
        .SetRange(0.0, 30.0)
        .SetIncrement(0.5);
    // Only a getter is given, so the console can show this value but has no way to change it.
    options.AddFloat("Steering", "Demo", [ref] { return ref ? ref.Get()->lateral : 0.0f; });
    options
        .AddFloat(
            "BackgroundDesaturation", "Look",
            [] { return engine::Shader::GetGlobalFloat("_BackgroundDesaturation"); },
            [](float v) { engine::Shader::SetGlobalFloat("_BackgroundDesaturation", v); })
        .SetRange(0.0, 1.0)
        .SetIncrement(0.1);
    options.AddBool(
        "Fog", "Look", [] { return engine::RenderSettings::fog(); },
        [](bool on) { engine::RenderSettings::SetFog(on); });
    // Resets the position but not the steering, so after a restart the runner eases back to the
    // side it was last steered to.
    options.AddAction("RestartRun", "Demo", [ref] {
        if (DemoRunner* r = ref.Get()) r->transform()->SetPosition({0.0f, 0.0f, 4.0f});
    });
    console->Initialize();
    console->AddOptionContainer(options);
    engine::World* w = &world;
    // The handler keeps a plain pointer to the world, so the subscription must not outlive it.
    // Closing the panel sets the scale to 1, whatever it was before opening.
    visibility = console->OnPanelVisibilityChanged.Subscribe(
        [w](bool shown) { w->time().timeScale = shown ? 0.0f : 1.0f; });
}

}  // namespace

DemoSession::DemoSession() : options_(std::make_unique<engine::DebugOptionContainer>("Demo")) {}
// Defined here, where DebugOptionContainer is a complete type, which the unique_ptr needs in order
// to delete it.
DemoSession::~DemoSession() = default;

// Ignores the options and the error text and always succeeds. The build order matters:
// BuildContent must run before AddDebugOptions, which needs its runner, and the count is read
// after the last build step.
bool DemoSession::Setup(engine::World& world, const AppOptions&, std::string&) {
    engine::RenderSettings::SetFog(true);
    engine::RenderSettings::SetFogMode(engine::FogMode::Linear);
    engine::RenderSettings::SetFogColor(Rgb(0xCFE8FA));
    engine::RenderSettings::SetFogStartDistance(45.0f);
    engine::RenderSettings::SetFogEndDistance(140.0f);
    engine::RenderSettings::SetAmbientLight(Rgb(0x5E6678));

    // The fixed seed gives the same scene on each run, so results from different runs can be
    // compared.
    engine::Random random(7);
    Builder b(world);
    BuildTrack(b, random);
    DemoRunner* runner = BuildContent(b, random);
    BuildUi(b, world);
    AddDebugOptions(world, *options_, panelVisibility_, runner);
    objects_ = b.count;
    return true;
}

// Reports the count stored by Setup, so it is meaningful only after Setup has run.
void DemoSession::FillReport(nlohmann::json& report) const {
    report["objects"] = objects_;
}

}  // namespace app
