/*
 * Places meshes, texts and sprites in a small scene and checks the draws the batcher makes of
 * them: how many there are, in what order, and what each instance or vertex carries. Each test
 * fills the world first and then calls Build, which collects a render list for the camera and
 * batches it into a frame of draws, instances and quads. Opaque meshes are expected to merge as
 * far as their state allows, while transparent ones, texts and sprites must also keep their order
 * from far to near. The batcher and the frame live as long as the test, so a second Build also
 * exercises the cached text layouts.
 */
#include "app/gl/SceneBatcher.h"

#include "GlTestSupport.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

using app::SceneDraw;
using engine::PrimitiveType;

/// A camera at the origin looking along +Z, and helpers to place renderers in front of it.
struct SceneBatcherTest : apptest::AtlasFixture {
    engine::World world;
    engine::Camera* camera = nullptr;
    app::SceneFrame frame;

    void SetUp() override {
        // The base must run first, as it sets the font and sprites that Build hands to the
        // batcher. If it skips for want of a font, the lines below still run, but the test body
        // does not.
        AtlasFixture::SetUp();
        engine::GameObject* go = world.scene().CreateGameObject("Camera");
        go->SetTag(engine::Camera::kMainCameraTag);
        camera = go->AddComponent<engine::Camera>();
    }
    engine::MeshRenderer* Mesh(PrimitiveType type, const engine::MaterialPtr& material,
                               glm::vec3 at) {
        engine::GameObject* go = world.scene().CreateGameObject("Mesh");
        go->transform()->SetPosition(at);
        return go->AddComponent<engine::MeshRenderer>(engine::MeshLibrary::Primitive(type),
                                                      material);
    }
    // Returns the fixture's own frame, which the next call fills again, so a value needed for a
    // later comparison has to be copied out first.
    const app::SceneFrame& Build() {
        // Made on first use because font and sprites are still null while the fixture's members
        // are being constructed.
        if (!batcher) batcher = std::make_unique<app::SceneBatcher>(font, sprites);
        list.Build(world.scene(), *camera);
        batcher->Build(list, frame);
        return frame;
    }
    engine::RenderList list;
    std::unique_ptr<app::SceneBatcher> batcher;  // kept: it caches laid-out texts
    static engine::MaterialPtr Blended(const char* name, glm::vec4 color) {
        engine::MaterialPtr m = engine::Material::Create(name, color);
        m->SetBlendMode(engine::BlendMode::Transparent);
        return m;
    }
};

TEST_F(SceneBatcherTest, RecolouredCopiesOfAMaterialShareOneInstancedDraw) {
    const engine::MaterialPtr shared = engine::Material::Create("Block", glm::vec4(1.0f));
    for (int i = 0; i < 200; ++i) {
        // Ten columns half a unit apart, and integer division puts every ten cubes one unit
        // deeper: cube 0 is at x -2.5, z 20 and cube 199 at x 2, z 39.
        engine::MeshRenderer* r =
            Mesh(PrimitiveType::Cube, shared,
                 {static_cast<float>(i % 10) * 0.5f - 2.5f, 0.0f, 20.0f + i / 10});
        r->material()->SetColor({i / 200.0f, 0.5f, 0.5f, 1.0f});  // a per-renderer copy
    }
    const app::SceneFrame& f = Build();
    ASSERT_EQ(f.draws.size(), 1u);
    EXPECT_EQ(f.draws[0].kind, SceneDraw::Kind::Instances);
    EXPECT_EQ(f.draws[0].count, 200);
    ASSERT_EQ(f.instances.size(), 200u);
    // All 200 reds differ, so neighbours differ in whatever order the batch was sorted. If the
    // copies had fallen back to the shared material's colour, this count would be 0.
    int distinctReds = 0;
    for (std::size_t i = 1; i < f.instances.size(); ++i)
        if (f.instances[i].color.r != f.instances[i - 1].color.r) ++distinctReds;
    EXPECT_GT(distinctReds, 150);  // each instance keeps its own colour
    // Front to back within the batch, for early depth rejection.
    EXPECT_LE(f.instances.front().world[3].z, f.instances.back().world[3].z);
}

TEST_F(SceneBatcherTest, DifferentMeshesTexturesAndOverridesSplitBatches) {
    const engine::MaterialPtr plain = engine::Material::Create("Plain");
    const engine::MaterialPtr striped = engine::Material::Create("Striped");
    striped->SetMainTexture("Stripes");
    Mesh(PrimitiveType::Cube, plain, {-3, 0, 30});
    Mesh(PrimitiveType::Cube, plain, {-2, 0, 30});
    Mesh(PrimitiveType::Sphere, plain, {-1, 0, 30});
    Mesh(PrimitiveType::Cube, striped, {0, 0, 30});
    engine::MeshRenderer* tinted = Mesh(PrimitiveType::Cube, plain, {1, 0, 30});
    // A block that sets nothing but the colour can travel in the instance data, so this cube still
    // joins the two plain ones. The dissolve value below has no place there and forces a draw of
    // its own.
    engine::MaterialPropertyBlock colourOnly;
    colourOnly.SetColor("_Color", {1, 0, 0, 1});
    tinted->SetPropertyBlock(colourOnly);
    engine::MeshRenderer* dissolving = Mesh(PrimitiveType::Cube, plain, {2, 0, 30});
    engine::MaterialPropertyBlock dissolve;
    dissolve.SetFloat("_DissolveValue", 0.5f);
    dissolving->SetPropertyBlock(dissolve);

    const app::SceneFrame& f = Build();
    // Cubes: plain + colour-only block together (3), striped (1), dissolving (1); sphere (1).
    ASSERT_EQ(f.draws.size(), 4u);
    int cubeInstances = 0;
    bool sawBlock = false;
    for (const SceneDraw& d : f.draws) {
        // Only the dissolving cube's draw may carry a block. A block left on the tinted cube's
        // batch would show up here with a count of 3.
        if (d.propertyBlock) {
            sawBlock = true;
            EXPECT_EQ(d.count, 1);
        }
        if (d.mesh == engine::MeshLibrary::Primitive(PrimitiveType::Cube).get())
            cubeInstances += d.count;
    }
    EXPECT_TRUE(sawBlock);
    EXPECT_EQ(cubeInstances, 5);
    bool sawRed = false;
    // The tinted cube's draw keeps no block, so its red has to be found in the instance colour
    // instead.
    for (const app::InstanceData& i : f.instances) sawRed |= i.color == glm::vec4(1, 0, 0, 1);
    EXPECT_TRUE(sawRed);
}

// Blending depends on what is already drawn, so only neighbours in depth order may merge. The
// cubes at 10 and 9 become one draw, but the one at 30 cannot join them although it has the same
// material, because B at 20 must be painted in between.
TEST_F(SceneBatcherTest, TransparentDrawsKeepBackToFrontOrder) {
    // B differs in more than its colour (a texture), so it cannot share A's draw.
    const engine::MaterialPtr glassA = Blended("A", {0, 0, 1, 0.5f});
    const engine::MaterialPtr glassB = Blended("B", {1, 0, 0, 0.5f});
    glassB->SetMainTexture("Checker");
    Mesh(PrimitiveType::Cube, glassA, {0, 0, 30});
    Mesh(PrimitiveType::Cube, glassB, {0, 0, 20});
    Mesh(PrimitiveType::Cube, glassA, {0, 0, 10});
    Mesh(PrimitiveType::Cube, glassA, {0, 0, 9});  // joins its neighbour
    const app::SceneFrame& f = Build();
    ASSERT_EQ(f.draws.size(), 3u);
    EXPECT_EQ(f.draws[0].material->name(), "A");
    EXPECT_EQ(f.draws[1].material->name(), "B");
    EXPECT_EQ(f.draws[2].material->name(), "A");
    EXPECT_EQ(f.draws[2].count, 2);
    for (const SceneDraw& d : f.draws) EXPECT_TRUE(d.transparent);
    // A draw's first is an index into the shared instance array, and the fourth matrix column
    // holds the position, so this is the depth of the cube drawn first.
    EXPECT_EQ(f.instances[static_cast<std::size_t>(f.draws[0].first)].world[3].z, 30.0f);
}

TEST_F(SceneBatcherTest, TextsAndSpritesShareTheQuadStream) {
    engine::GameObject* label = world.scene().CreateGameObject("Label");
    label->transform()->SetPosition({0, 0, 10});
    auto* text = label->AddComponent<engine::TextMesh3D>();
    text->SetText("42");
    text->SetColor({1, 1, 0, 1});
    engine::GameObject* face = world.scene().CreateGameObject("Face");
    face->transform()->SetPosition({0, 0, 11});
    face->AddComponent<engine::SpriteRenderer>()->SetSprite("Star");
    // Lies behind the camera, so it must add no quads; otherwise the vertex count below would be
    // higher.
    engine::GameObject* hidden = world.scene().CreateGameObject("Behind");
    hidden->transform()->SetPosition({0, 0, -10});
    hidden->AddComponent<engine::TextMesh3D>()->SetText("not seen");

    const app::SceneFrame& f = Build();
    ASSERT_EQ(f.draws.size(), 1u);
    EXPECT_EQ(f.draws[0].kind, SceneDraw::Kind::Quads);
    // Each quad is two triangles of six vertices, so vertex 0 begins the sprite and vertex 6 the
    // '4'.
    EXPECT_EQ(f.draws[0].count, 3 * 6);  // sprite, '4', '2'
    // Back to front: the sprite (farther) comes first and uses the star's picture.
    EXPECT_EQ(f.quads[0].uv,
              glm::vec2(sprites->Region("Star").uvMin.x, sprites->Region("Star").uvMax.y));
    EXPECT_EQ(f.quads[0].params.x, 0.0f);
    EXPECT_EQ(f.quads[6].params.x, 1.0f);  // glyphs are distance fields with an outline
    EXPECT_GT(f.quads[6].params.z, 0.0f);
    EXPECT_EQ(f.quads[6].color, glm::vec4(1, 1, 0, 1));
}

// A money text: the tag becomes the inline coin, which keeps its own colours under a tinted
// text and takes only the text's alpha.
TEST_F(SceneBatcherTest, WorldTextsDrawTheirInlineSpriteInsteadOfTheTag) {
    engine::GameObject* label = world.scene().CreateGameObject("Money");
    label->transform()->SetPosition({0, 0, 10});
    auto* text = label->AddComponent<engine::TextMesh3D>();
    text->SetText("+30.0 <sprite=0>");
    text->SetColor({1, 1, 0, 0.5f});
    const app::SceneFrame& f = Build();
    ASSERT_EQ(f.draws.size(), 1u);
    // The space produces no quad, so five glyphs and one coin give 36 vertices.
    EXPECT_EQ(f.draws[0].count, 6 * 6);  // '+', '3', '0', '.', '0' and the coin
    const app::AtlasRegion* coin = sprites->InlineRegion(0);
    ASSERT_NE(coin, nullptr);
    // From here on this counter hides the fixture's sprite sheet of the same name, which is why
    // the coin's region is looked up above.
    int sprites = 0;
    for (std::size_t q = 0; q < f.quads.size(); q += 6) {
        if (f.quads[q].params.x != 0.0f) continue;  // a glyph
        ++sprites;
        // The text is yellow at half alpha; the coin stays white, so its picture is not tinted,
        // and fades along with the text.
        EXPECT_EQ(f.quads[q].color, glm::vec4(1, 1, 1, 0.5f));
    }
    EXPECT_EQ(sprites, 1);
    // Here the space does count: "+30.0 " is six characters, and the whole tag adds the fixed
    // width of one sprite.
    EXPECT_EQ(text->longestLine(), 6 + engine::TextMesh3D::kSpriteGlyphs);

    text->SetRichText(false);  // shown as written
    // The tag's ten characters are now drawn as glyphs next to the five of the amount, 15 quads in
    // all. The text itself is unchanged, so the layout cached by the first Build must not be used
    // again.
    EXPECT_EQ(Build().draws[0].count, 15 * 6);
}

TEST_F(SceneBatcherTest, WorldTextsFollowChangesOfTheirLayoutFields) {
    engine::GameObject* label = world.scene().CreateGameObject("Label");
    label->transform()->SetPosition({0, 0, 10});
    auto* text = label->AddComponent<engine::TextMesh3D>();
    text->SetText("x2");
    const auto minX = [](const app::SceneFrame& f) {
        // Starts far to the right, so a frame without quads fails the check for a negative left
        // edge.
        float x = 1e9f;
        for (const app::QuadVertex& v : f.quads) x = std::min(x, v.position.x);
        return x;
    };
    const float centred = minX(Build());
    EXPECT_LT(centred, 0.0f);
    // Centred text reaches to both sides of x 0, while left-anchored text begins there, so its
    // left edge moves right by about half the width. A cache that compared only the text's version
    // would miss this and return the old positions.
    text->anchor = engine::TextAnchor::MiddleLeft;  // a plain field: no version change
    EXPECT_GT(minX(Build()), centred + 0.3f);
    text->SetText("x20");
    // Three glyphs make 18 vertices; a stale layout of "x2" would give 12.
    EXPECT_EQ(Build().draws[0].count, 3 * 6);
}

}  // namespace
