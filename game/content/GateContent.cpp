/*
 * Builds math gates out of boxes, quads and texts, and checks the level-file entries that place
 * them. Register sets up the frame materials and one shared set of meshes and materials, then
 * hands the template registry a builder for each gate, panel and shield. A gate template holds no
 * panels, just the name of the panel template it uses, and a layered panel names its shield the
 * same way, so those names tie the pieces together. ValidateGateEntry works with the same names
 * and reads the values through the same field visitors on a throwaway gate, so a bad entry can be
 * refused without building anything.
 */
#include "game/content/GateContent.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"
#include "game/content/LevelBuilder.h"
#include "game/content/LevelDescription.h"
#include "game/elements/BombLayer.h"
#include "game/elements/MathGate.h"
#include "game/elements/MathGateLayerObject.h"
#include "game/elements/MathGateLayerObjectContainer.h"
#include "game/elements/MathGateManager.h"
#include "game/elements/MathGateSub.h"
#include "game/elements/MathGateSubBomb.h"
#include "game/elements/MathGateSubLayered.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/TagsAndLayers.h"
#include "game/player/PlayerTemplates.h"
#include "game/player/SkillType.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

namespace game {
namespace {

// Height of the trigger box, which stands on y 0 of the panel's own space and so spans y 0 to 3.
constexpr float kPanelHeight = 3.0f;
constexpr float kFaceHeight = 2.6f;
// Centre of the face. With a height of 2.6 it covers y 0.3 to 2.9, inside the 3-unit trigger.
constexpr float kFaceY = 1.6f;
// Negative z is the front of a panel. Texts stand 0.2 before the face at z 0, yet behind the
// shield slabs as BuildLayerContainer places them, the nearest of which reaches back to z -0.27.
constexpr float kTextZ = -0.2f;
constexpr float kLayerCount = 3;

glm::vec4 Rgb(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}

// The blend mode is set along with the colour, since an alpha below 1, such as the layer's 0.45,
// needs blending to show what lies behind.
engine::MaterialPtr SeeThrough(const char* name, const glm::vec4& color) {
    engine::MaterialPtr m = engine::Material::Create(name, color);
    m->SetBlendMode(engine::BlendMode::Transparent);
    return m;
}

// The templates pass these same handles to each panel and shield they build, instead of creating
// meshes and materials per instance.
struct GateAssets {
    // One unit on each side, so the scale given to CreatePart is the part's size: a stick scaled
    // (0.2, 3.5, 0.3) measures just that.
    engine::MeshPtr box =
        engine::Mesh::Create(engine::MeshPrimitives::Box(glm::vec3(1.0f)), "GateBox");
    engine::MeshPtr shard = engine::Mesh::Create(
        engine::MeshPrimitives::Flatten(engine::MeshPrimitives::Box(glm::vec3(1.0f))), "GateShard");
    engine::MaterialPtr frame = engine::Material::Create("MathGateFrame", Rgb(0.35f, 0.62f, 1.0f));
    engine::MaterialPtr hidden =
        engine::Material::Create("MathGateHiddenBody", Rgb(0.45f, 0.45f, 0.52f));
    engine::MaterialPtr layer = SeeThrough("MathGateLayer", Rgb(0.70f, 0.88f, 1.0f, 0.45f));
    engine::MaterialPtr demolished =
        engine::Material::Create("MathGateLayerDemolished", Rgb(0.55f, 0.70f, 0.85f));
    engine::MaterialPtr spark = engine::Material::Create("MathGateSpark", Rgb(1.0f, 1.0f, 1.0f));
};

// A size of 1.1 becomes a font size of 11 here and the 0.1 scale brings it back to 1.1. Anything
// parented to the text would shrink tenfold as well.
engine::TextMesh3D* Text(engine::Scene& scene, engine::Transform* parent, const char* name,
                         const glm::vec3& position, float size) {
    engine::GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(position);
    // Texts are built at a tenth of their size and scaled up, so their font size reads as
    // tenths of a world unit.
    go->transform()->SetLocalScale(glm::vec3(0.1f));
    auto* text = go->AddComponent<engine::TextMesh3D>();
    text->SetFontSize(size * 10.0f);
    text->SetColor(glm::vec4(1.0f));
    return text;
}

engine::SpriteRenderer* Quad(engine::Scene& scene, engine::Transform* parent, const char* name,
                             const glm::vec3& position, const glm::vec2& size,
                             const glm::vec4& color, const std::string& sprite = "") {
    engine::GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(position);
    auto* quad = go->AddComponent<engine::SpriteRenderer>();
    quad->SetSize(size);
    quad->SetColor(color);
    if (!sprite.empty()) quad->SetSprite(sprite);
    return quad;
}

// Makes a one-shot burst that waits to be played: it does not loop, does not start by itself, and
// its steady rate is 0, so the 24 pieces come from the single burst alone.
engine::ParticleSystem* Burst(engine::Scene& scene, engine::Transform* parent, const char* name,
                              const GateAssets& a, const glm::vec4& color) {
    engine::GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(glm::vec3(0.0f, kFaceY, 0.0f));
    auto* p = go->AddComponent<engine::ParticleSystem>();
    p->main.duration = 0.6f;
    p->main.loop = false;
    p->main.playOnAwake = false;
    p->main.startLifetime = engine::MinMaxFloat(0.4f, 0.7f);
    p->main.startSpeed = engine::MinMaxFloat(3.0f, 6.0f);
    p->main.startSize = engine::MinMaxFloat(0.12f, 0.25f);
    p->main.startColor = engine::MinMaxColor(color);
    p->main.gravityModifier = 0.6f;
    // World space leaves the pieces where they were thrown while a moving gate goes on; in local
    // space they would be dragged along with it.
    p->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    p->emission.rateOverTime = engine::MinMaxFloat(0.0f);
    p->emission.SetSingleBurst(24);
    p->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
    p->shape.radius = 0.8f;
    p->renderer.renderMode = engine::ParticleSystemRenderMode::Mesh;
    p->renderer.mesh = a.shard;
    p->renderer.material = a.spark;
    return p;
}

/// A bar of a given width: a dark back and a fill that grows from the left end (the fill's
/// pivot is what is scaled).
engine::Transform* Bar(engine::Scene& scene, engine::Transform* parent, const char* name,
                       const glm::vec3& position, float width, const glm::vec4& color,
                       engine::GameObject*& barObject) {
    barObject = scene.CreateGameObject(name, parent);
    barObject->transform()->SetLocalPosition(position);
    // Set 0.01 behind the fill so the two do not share a plane, and 0.08 larger both ways, which
    // leaves a rim of 0.04 all round.
    Quad(scene, barObject->transform(), "Back", glm::vec3(0.0f, 0.0f, 0.01f),
         glm::vec2(width + 0.08f, 0.3f), Rgb(0.1f, 0.1f, 0.14f, 0.85f));
    engine::GameObject* pivot = scene.CreateGameObject("FillPivot", barObject->transform());
    // With a width of 2.4 the pivot sits at x -1.2 and the fill's centre is moved back by 1.2, so
    // at full scale the fill covers -1.2 to 1.2. Scaling the pivot's x to 0.5 keeps the left end
    // and leaves -1.2 to 0.
    pivot->transform()->SetLocalPosition(glm::vec3(-width * 0.5f, 0.0f, 0.0f));
    Quad(scene, pivot->transform(), "Fill", glm::vec3(width * 0.5f, 0.0f, 0.0f),
         glm::vec2(width, 0.22f), color);
    // The caller gets two handles: this pivot, to scale for the amount, and through barObject the
    // whole bar with its back.
    return pivot->transform();
}

/// The panel every variant shares: collider, face, frame, layouts and texts, bursts.
template <typename Panel>
Panel* BuildPanel(const GateAssets& a, engine::Scene& scene, engine::Transform* parent,
                  const char* name, bool withOperation) {
    engine::GameObject* root = scene.CreateGameObject(name, parent);
    const int layer = TagsAndLayers::MathGateSubLayerIndex();
    // A negative index is not a layer; the panel then keeps the layer it was created with.
    if (layer >= 0) root->SetLayer(layer);
    // The panel component comes before the collider and the face because both read its fields:
    // gateWidth sizes the trigger and positiveOperationColor tints the face.
    auto* panel = root->AddComponent<Panel>();
    auto* collider = root->AddComponent<engine::BoxCollider>();
    // A trigger reports contact without blocking, so a runner can pass through the panel.
    collider->SetIsTrigger(true);
    collider->SetSize(glm::vec3(panel->gateWidth, kPanelHeight, 0.4f));
    // Raised by half its height, so the box rests on y 0 rather than being centred on it.
    collider->SetCenter(glm::vec3(0.0f, kPanelHeight * 0.5f, 0.0f));

    engine::GameObject* visuals = scene.CreateGameObject("Visuals", root->transform());
    engine::Transform* v = visuals->transform();
    // BuildBombPanel and BuildLayeredPanel hang their extra parts from this same child, so it must
    // be set before BuildPanel returns.
    panel->gateObjectsParent = v;
    panel->spriteRenderer = Quad(scene, v, "Face", glm::vec3(0.0f, kFaceY, 0.0f),
                                 glm::vec2(1.0f, kFaceHeight), panel->positiveOperationColor);
    // The beam's centre comes to 1.6 + 1.3 + 0.35 = 3.25, so with a thickness of 0.25 it runs from
    // 3.125 to 3.375, clear of the face's top at 2.9.
    panel->body =
        engine::MeshRenderer::CreatePart(scene, v, "Body", a.box, a.frame,
                                         glm::vec3(0.0f, kFaceY + kFaceHeight * 0.5f + 0.35f, 0.0f),
                                         glm::vec3(1.0f, 0.25f, 0.3f))
            ->template GetComponent<engine::MeshRenderer>();
    // Centre 1.8 and height 3.5 make each stick run from y 0.05 to 3.55, a little past the beam.
    panel->leftStick = engine::MeshRenderer::CreatePart(scene, v, "LeftStick", a.box, a.frame,
                                                        glm::vec3(-2.0f, kFaceY + 0.2f, 0.0f),
                                                        glm::vec3(0.2f, kFaceHeight + 0.9f, 0.3f))
                           ->template GetComponent<engine::MeshRenderer>();
    panel->rightStick = engine::MeshRenderer::CreatePart(scene, v, "RightStick", a.box, a.frame,
                                                         glm::vec3(2.0f, kFaceY + 0.2f, 0.0f),
                                                         glm::vec3(0.2f, kFaceHeight + 0.9f, 0.3f))
                            ->template GetComponent<engine::MeshRenderer>();
    panel->hiddenBodyMaterial = a.hidden;

    // Four alternative arrangements of the panel's texts. A text shown in several layouts exists
    // once in each, which is why the panel keeps lists: a new title has to be written to the whole
    // list or a layout switched on later shows the old one.
    engine::GameObject* simple = scene.CreateGameObject("SimpleLayout", v);
    engine::GameObject* title = scene.CreateGameObject("TitleLayout", v);
    engine::GameObject* onlyTitle = scene.CreateGameObject("OnlyTitleLayout", v);
    engine::GameObject* hidden = scene.CreateGameObject("HiddenLayout", v);
    panel->simpleLayout = simple;
    panel->titleLayout = title;
    panel->onlyTitleLayout = onlyTitle;
    panel->hiddenLayout = hidden;
    // Bomb panels pass false: these two lists then get nothing here and SimpleLayout holds no
    // text, so code walking the lists must cope with zero entries.
    if (withOperation) {
        panel->operationTexts.emplace_back(
            Text(scene, simple->transform(), "OperationText", {0.0f, 1.5f, kTextZ}, 1.1f));
        panel->limitTexts.emplace_back(
            Text(scene, simple->transform(), "LimitText", {0.0f, 0.7f, kTextZ}, 0.45f));
        panel->operationTexts.emplace_back(
            Text(scene, title->transform(), "OperationText", {0.0f, 1.3f, kTextZ}, 1.1f));
        panel->limitTexts.emplace_back(
            Text(scene, title->transform(), "LimitText", {0.0f, 0.6f, kTextZ}, 0.45f));
    }
    // Over an operation text at 1.3 the title sits at 2.3. Without one it moves up to 2.55,
    // leaving more room above the bomb layer's skill name at 2.05.
    panel->titleTexts.emplace_back(Text(scene, title->transform(), "TitleText",
                                        {0.0f, withOperation ? 2.3f : 2.55f, kTextZ}, 0.6f));
    panel->titleTexts.emplace_back(
        Text(scene, onlyTitle->transform(), "TitleText", {0.0f, kFaceY, kTextZ}, 0.8f));
    panel->titleTexts.emplace_back(
        Text(scene, hidden->transform(), "TitleText", {0.0f, 2.45f, kTextZ * 2.0f}, 0.55f));
    // The veil lies at z -0.1, between the face at 0 and the hidden layout's texts at -0.4, so it
    // covers the face but neither the title nor the question mark.
    panel->hiddenSpriteRenderer =
        Quad(scene, hidden->transform(), "Veil", glm::vec3(0.0f, kFaceY, kTextZ * 0.5f),
             glm::vec2(1.0f, kFaceHeight), Rgb(0.4f, 0.4f, 0.5f, 0.9f));
    Text(scene, hidden->transform(), "Question", {0.0f, 1.4f, kTextZ * 2.0f}, 1.1f)->SetText("?");
    // SimpleLayout is left on as the one starting arrangement; with several active at once their
    // texts would overlap.
    title->SetActive(false);
    onlyTitle->SetActive(false);
    hidden->SetActive(false);

    // The bursts hang from the root and not from Visuals, so switching Visuals off does not take a
    // playing burst with it.
    panel->positiveFeedbackParticle =
        Burst(scene, root->transform(), "PositiveFeedback", a, Rgb(0.4f, 1.0f, 0.5f));
    panel->negativeFeedbackParticle =
        Burst(scene, root->transform(), "NegativeFeedback", a, Rgb(1.0f, 0.35f, 0.3f));
    return panel;
}

engine::GameObject* BuildBombPanel(const GateAssets& a, engine::Scene& scene,
                                   engine::Transform* parent) {
    // No operation texts are asked for: the bomb layer built below takes their place on the face.
    auto* panel =
        BuildPanel<MathGateSubBomb>(a, scene, parent, GateContent::kMathGateSubBomb, false);
    engine::Transform* v = panel->gateObjectsParent.Get();
    engine::GameObject* layerObject = scene.CreateGameObject("BombLayer", v);
    auto* layer = layerObject->AddComponent<BombLayer>();
    layer->bombPrefab = PlayerTemplates::kBomb;
    // From top to bottom the layer reads skill name at 2.05, icon from 1.8 down to 1.0, and count
    // at 0.75, with the progress bar below them at 0.38.
    layer->bombSprite = Quad(scene, layerObject->transform(), "Icon", {0.0f, 1.4f, kTextZ},
                             glm::vec2(0.8f, 0.8f), glm::vec4(1.0f));
    layer->bombText =
        Text(scene, layerObject->transform(), "SkillName", {0.0f, 2.05f, kTextZ}, 0.38f);
    layer->bombCountText =
        Text(scene, layerObject->transform(), "Count", {0.0f, 0.75f, kTextZ}, 0.5f);
    panel->bombLayer = layer;
    // Filled in by Bar through its reference parameter, so it is null until the call below has
    // returned.
    engine::GameObject* bar = nullptr;
    panel->fillImage =
        Bar(scene, v, "ProgressBar", {0.0f, 0.38f, kTextZ}, 2.4f, Rgb(0.45f, 1.0f, 0.45f), bar);
    panel->progressBarCanvas = bar;
    return panel->gameObject();
}

engine::GameObject* BuildLayeredPanel(const GateAssets& a, engine::Scene& scene,
                                      engine::Transform* parent) {
    auto* panel =
        BuildPanel<MathGateSubLayered>(a, scene, parent, GateContent::kMathGateSubLayered, true);
    // The shield is named here, not built. The name has to stay the one under which Register files
    // BuildLayerContainer.
    panel->mineContainerPrefab = GateContent::kMathGateLayerContainer;
    engine::GameObject* bar = nullptr;
    // The height comes to 1.6 + 1.3 + 0.8 = 3.7. The bar's back is 0.3 high, so it spans 3.55,
    // where the sticks end, to 3.85.
    panel->fillImage =
        Bar(scene, panel->gateObjectsParent.Get(), "HealthBar",
            {0.0f, kFaceY + kFaceHeight * 0.5f + 0.8f, kTextZ}, 2.4f, Rgb(1.0f, 0.35f, 0.3f), bar);
    panel->healthBar = bar;
    return panel->gameObject();
}

/// Three slabs of ice in front of the panel, each with a grid of shards beside it ("_root")
/// that fly off when it breaks. Built one unit wide; the panel fits them to its width.
engine::GameObject* BuildLayerContainer(const GateAssets& a, engine::Scene& scene,
                                        engine::Transform* parent) {
    engine::GameObject* root = scene.CreateGameObject(GateContent::kMathGateLayerContainer, parent);
    auto* container = root->AddComponent<MathGateLayerObjectContainer>();
    container->demolishedMaterial = a.demolished;
    // Taking 0.92 of the built width leaves a margin of 0.04 on each side.
    const float w = GateContent::kLayerContainerWidth * 0.92f;
    for (int i = 0; i < static_cast<int>(kLayerCount); ++i) {
        const std::string name = "Layer" + std::to_string(i);
        // The depths come to -0.35, -0.57 and -0.79. Slabs are 0.16 deep, so a gap of 0.06 is left
        // between neighbours. Layer 0 is nearest the panel and layer 2 stands foremost.
        const float z = -0.35f - 0.22f * static_cast<float>(i);
        engine::GameObject* slab = engine::MeshRenderer::CreatePart(
            scene, root->transform(), name.c_str(), a.box, a.layer, glm::vec3(0.0f, kFaceY, z),
            glm::vec3(w, kFaceHeight, 0.16f));
        // The list runs from the innermost layer to the outermost, so an index also tells which
        // layer stands before which.
        container->mathGateLayerObjects.emplace_back(slab->AddComponent<MathGateLayerObject>());
        const std::string rootName = name + "_root";
        // A sibling of the slab rather than its child, because the slab is scaled to (0.92, 2.6,
        // 0.16) and would squash the shards. It takes the slab's depth, so the shards start in the
        // same plane.
        engine::GameObject* shards = scene.CreateGameObject(rootName, root->transform());
        shards->transform()->SetLocalPosition(glm::vec3(0.0f, 0.0f, z));
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) {
                // Centres of the nine cells that divide the slab: x is -0.307, 0 or 0.307 and y is
                // 0.733, 1.6 or 2.467.
                const glm::vec3 p((static_cast<float>(x) - 1.0f) * w / 3.0f,
                                  kFaceY + (static_cast<float>(y) - 1.0f) * kFaceHeight / 3.0f,
                                  0.0f);
                engine::MeshRenderer::CreatePart(scene, shards->transform(), "Shard", a.box,
                                                 a.layer, p, glm::vec3(0.3f, 0.3f, 0.16f));
            }
    }
    return root;
}

engine::GameObject* BuildGate(engine::Scene& scene, engine::Transform* parent, const char* name,
                              const char* panelTemplate) {
    engine::GameObject* root = scene.CreateGameObject(name, parent);
    const int layer = TagsAndLayers::MathGateLayerIndex();
    if (layer >= 0) root->SetLayer(layer);
    auto* gate = root->AddComponent<MathGate>();
    // The gate keeps the name of its panel template and no panels are made here. A level entry can
    // replace it for the whole gate with mathGateSubPrefab, or for one panel with PanelTemplate.
    gate->mathGateSubPrefab = panelTemplate;
    // Holds the distance and offset along the road that LevelBuilder writes after instantiating
    // the gate.
    root->AddComponent<RunnerLevelObjectTransform>();
    return root;
}

void RegisterMaterials() {
    // Used when no GameConfigs instance exists yet. Configs that are to choose the material names
    // must therefore be in place before Register runs.
    const GameConfigs defaults;
    const GameConfigs* live = GameConfigs::Instance();
    const GameConfigs& c = live ? *live : defaults;
    // The frame colours of the stats; panels of a positive operation take them for their face.
    auto add = [](const std::string& name, const glm::vec4& color) {
        if (name.empty()) return;
        MathGateTypeBase::RegisterBodyMaterial(name, engine::Material::Create(name, color));
    };
    // The literal name serves when the config leaves its field empty; add skips empty names, and
    // the gate type would otherwise get no frame material.
    add(c.MathGatePowerBodyMaterial.empty() ? "MathGatePowerBody" : c.MathGatePowerBodyMaterial,
        Rgb(1.0f, 0.45f, 0.15f));
    add(c.MathGateRateBodyMaterial.empty() ? "MathGateRateBody" : c.MathGateRateBodyMaterial,
        Rgb(0.25f, 0.85f, 0.35f));
    add(c.MathGateRangeBodyMaterial.empty() ? "MathGateRangeBody" : c.MathGateRangeBodyMaterial,
        Rgb(0.2f, 0.6f, 1.0f));
    add(c.MathGateBombBodyMaterial.empty() ? "MathGateBombBody" : c.MathGateBombBodyMaterial,
        Rgb(0.75f, 0.35f, 1.0f));
}

// ---- The load-time check ----

struct PanelKind {
    bool bomb = false;
    bool layered = false;
};

// Both flags come out false for the plain panel, but for an unknown name too, so the caller tests
// IsPanelTemplate first.
PanelKind KindOfPanelTemplate(const std::string& name) {
    return {name == GateContent::kMathGateSubBomb, name == GateContent::kMathGateSubLayered};
}

// Has to pair gates and panels as the BuildGate calls in Register do, since the check judges an
// entry by this default. An empty result means the name is not a gate's.
std::string DefaultPanelTemplate(const std::string& gateTemplate) {
    if (gateTemplate == GateContent::kBombGate) return GateContent::kMathGateSubBomb;
    if (gateTemplate == GateContent::kLayeredMathGate) return GateContent::kMathGateSubLayered;
    if (gateTemplate == GateContent::kMathGate) return GateContent::kMathGateSub;
    return {};
}

// A further panel template has to be added here as well as in Register, or entries naming it are
// refused.
bool IsPanelTemplate(const std::string& name) {
    return name == GateContent::kMathGateSub || name == GateContent::kMathGateSubBomb ||
           name == GateContent::kMathGateSubLayered;
}

// The separator goes before each name but the first, so a and b give "a, b".
std::string Joined(std::span<const char* const> names) {
    std::string out;
    for (const char* n : names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

}  // namespace

// Stops at the first fault and returns its path and reason. The level's source name is left out of
// the error because LevelBuilder::Validate puts it in front; warnings go straight to the log and
// so carry it themselves.
bool GateContent::ValidateGateEntry(const std::string& source, const LevelObjectDescription& object,
                                    std::string& error) {
    const std::string values = object.path + ".values";
    auto fail = [&](const std::string& path, const std::string& message) {
        error = path + ": " + message;
        return false;
    };
    auto warn = [&](const std::string& path, const std::string& message) {
        engine::Log::Warning("Level: {}: {}: {}", source, path, message);
    };
    std::string panelDefault = DefaultPanelTemplate(object.templateName);
    if (panelDefault.empty())
        return fail(
            object.path + ".template",
            "a MathGateManager places gates (MathGate, BombGate or LayeredMathGate), not \"" +
                engine::JsonParse::Printable(object.templateName) + "\"");

    // Types, ranges and unknown keys, read exactly as the builder will read them.
    RunnerLevelObjectTransform placement;
    // A bare component without a game object, used for its defaults and its field visitor. The
    // panel template is preset as BuildGate does it, so an entry that names none is checked
    // against the panel it would really get.
    MathGate gate;
    gate.mathGateSubPrefab = panelDefault;
    if (!object.valuesJson.empty()) {
        std::string message;
        const bool ok = engine::JsonFieldReader::LoadText(
            object.valuesJson, values,
            [&](engine::FieldVisitor& v) {
                placement.VisitLevelValues(v);
                gate.VisitLevelValues(v);
            },
            message);
        if (!ok) {
            error = message;
            return false;
        }
    }
    // The raw JSON is kept beside the typed data because it can tell a key that was written from
    // one left at its default. parse throws on malformed text, so it comes after LoadText has
    // accepted the same text.
    const nlohmann::json json = object.valuesJson.empty()
                                    ? nlohmann::json::object()
                                    : nlohmann::json::parse(object.valuesJson);

    // Tested even if each panel names a template of its own, so a misspelt gate default does not
    // go unnoticed.
    if (!IsPanelTemplate(gate.mathGateSubPrefab))
        return fail(values + ".mathGateSubPrefab",
                    "unknown panel template \"" +
                        engine::JsonParse::Printable(gate.mathGateSubPrefab) +
                        "\" (expected MathGateSub, MathGateSubBomb or MathGateSubLayered)");
    if (gate.IsMoving && gate.moveSpeed == 0.0f)
        warn(values + ".moveSpeed", "a moving gate of speed 0 stands still");
    if (gate.MathGateDatas.empty())
        return fail(values + ".MathGateDatas", "a gate needs at least one panel description");

    const auto typeNames = MathGateTypeBase::TypeNames();
    const auto skillNames = SkillTypeNames();
    for (std::size_t i = 0; i < gate.MathGateDatas.size(); ++i) {
        const MathGateData& d = gate.MathGateDatas[i];
        const std::string at = values + ".MathGateDatas[" + std::to_string(i) + "]";
        static const nlohmann::json kNone = nlohmann::json::object();
        const auto list = json.find("MathGateDatas");
        // Falls back to an empty object when the list is missing or shorter, so the contains tests
        // below simply find nothing.
        const nlohmann::json& raw =
            list != json.end() && list->is_array() && i < list->size() ? (*list)[i] : kNone;
        const std::string panel =
            d.PanelTemplate.empty() ? gate.mathGateSubPrefab : d.PanelTemplate;
        if (!IsPanelTemplate(panel))
            return fail(at + ".PanelTemplate",
                        "unknown panel template \"" + engine::JsonParse::Printable(panel) +
                            "\" (expected MathGateSub, MathGateSubBomb or MathGateSubLayered)");
        const PanelKind kind = KindOfPanelTemplate(panel);
        // An empty type passes here, but on a bomb panel it is still refused further down, where
        // the type must be BombGateType.
        if (!d.GateType.empty() &&
            std::find(typeNames.begin(), typeNames.end(), d.GateType) == typeNames.end())
            return fail(at + ".GateType", "unknown gate type \"" +
                                              engine::JsonParse::Printable(d.GateType) +
                                              "\" (expected " + Joined(typeNames) + ")");
        if (d.OperationNumber < 0.0f)
            return fail(at + ".OperationNumber",
                        "a panel number cannot be negative (write a Substract panel instead)");
        // Comparing with 0 is enough, as negative numbers have been turned away just above.
        if (d.Operation == MathGateSub::MathOperation::Divide && d.OperationNumber == 0.0f)
            return fail(at + ".OperationNumber", "a Divide panel cannot divide by 0");
        // The two sides must agree. A bomb panel of another type fails, and so does a plain or
        // layered panel of BombGateType, each with its own message.
        if (kind.bomb != (d.GateType == "BombGateType"))
            return fail(at + ".GateType",
                        kind.bomb ? "a bomb panel's gate type is BombGateType"
                                  : "BombGateType belongs on a bomb panel (MathGateSubBomb)");
        // Asks whether the key was written, not what it holds, so a plain panel with a
        // TargetProgress of 0 is refused as well.
        for (const char* key : {"TargetProgress", "MaxLevel", "SkillTypes"})
            if (!kind.bomb && raw.contains(key))
                return fail(at + "." + key, "only bomb panels (MathGateSubBomb) take this value");
        if (!kind.layered && raw.contains("Health"))
            return fail(at + ".Health", "only layered panels (MathGateSubLayered) take this value");
        if (kind.bomb) {
            if (d.IsHidden) return fail(at + ".IsHidden", "a bomb panel cannot start hidden");
            if (d.TargetProgress == 0.0f)
                warn(at + ".TargetProgress", "a target progress of 0 fills the bar with every hit");
            if (d.SkillTypes.empty())
                return fail(at + ".SkillTypes", "a bomb panel needs at least one skill type");
            // The error names the position in the list too: a bad second skill on the first panel
            // ends in MathGateDatas[0].SkillTypes[1].
            for (std::size_t s = 0; s < d.SkillTypes.size(); ++s)
                if (std::find(skillNames.begin(), skillNames.end(), d.SkillTypes[s]) ==
                    skillNames.end())
                    return fail(at + ".SkillTypes[" + std::to_string(s) + "]",
                                "unknown skill type \"" +
                                    engine::JsonParse::Printable(d.SkillTypes[s]) +
                                    "\" (expected " + Joined(skillNames) + ")");
        }
    }
    return true;
}

void GateContent::Register(engine::TemplateRegistry& templates) {
    RegisterMaterials();
    // The panel and shield lambdas each hold a copy of this pointer, so the assets live as long as
    // one of them does. Being const, the struct's handles cannot be swapped by a builder.
    auto a = std::make_shared<const GateAssets>();
    templates.Register(kMathGateSub, [a](engine::Scene& s, engine::Transform* p) {
        return BuildPanel<MathGateSub>(*a, s, p, kMathGateSub, true)->gameObject();
    });
    templates.Register(kMathGateSubBomb, [a](engine::Scene& s, engine::Transform* p) {
        return BuildBombPanel(*a, s, p);
    });
    templates.Register(kMathGateSubLayered, [a](engine::Scene& s, engine::Transform* p) {
        return BuildLayeredPanel(*a, s, p);
    });
    templates.Register(kMathGateLayerContainer, [a](engine::Scene& s, engine::Transform* p) {
        return BuildLayerContainer(*a, s, p);
    });
    // Gate templates build no visuals, so they capture no assets; the three differ in their own
    // name and their panel template.
    templates.Register(kMathGate, [](engine::Scene& s, engine::Transform* p) {
        return BuildGate(s, p, kMathGate, kMathGateSub);
    });
    templates.Register(kBombGate, [](engine::Scene& s, engine::Transform* p) {
        return BuildGate(s, p, kBombGate, kMathGateSubBomb);
    });
    templates.Register(kLayeredMathGate, [](engine::Scene& s, engine::Transform* p) {
        return BuildGate(s, p, kLayeredMathGate, kMathGateSubLayered);
    });
    // Lets level files place gates. LevelBuilder calls the lambda to put the manager on its
    // object, and LevelBuilder::Validate runs the check on each entry before trying its values on
    // the template.
    LevelBuilder::RegisterManagerKind(
        kManagerKind,
        [](engine::GameObject& object) -> RunnerLevelManagerBase* {
            return object.AddComponent<MathGateManager>();
        },
        &GateContent::ValidateGateEntry);
}

}  // namespace game
