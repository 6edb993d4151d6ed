/*
 * Builds a RenderList from small scenes and checks which draw items come out, in which order and
 * with what contents. Objects go into the World, Build reads the scene through the camera, and the
 * results are split into opaque items, sorted near to far, and transparent ones, sorted far to
 * near. Meshes, texts, sprites and particles pass through the same Build call, so an item's kind
 * and source tell where it came from.
 */
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

using namespace engine;

namespace {

// The camera stays at the origin and looks along +Z unless a test turns it, so a larger z means
// farther away. AddMesh reuses the library's shared cube, which is why items can be compared by
// its mesh id.
class RenderListTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* go = world.scene().CreateGameObject("Main Camera");
        go->SetTag(Camera::kMainCameraTag);
        camera = go->AddComponent<Camera>();
        camera->SetTargetSize(1080, 1920);
    }
    MeshRenderer* AddMesh(const char* name, const glm::vec3& at, MaterialPtr material) {
        GameObject* go = world.scene().CreateGameObject(name);
        go->transform()->SetPosition(at);
        return go->AddComponent<MeshRenderer>(MeshLibrary::Primitive(PrimitiveType::Cube),
                                              std::move(material));
    }
    World world;
    Camera* camera = nullptr;
    RenderList list;
};

}  // namespace

TEST_F(RenderListTest, SplitsOpaqueFromBlendedAndSortsEach) {
    auto stone = Material::Create("Stone");
    auto glass = Material::Create("Glass");
    glass->SetBlendMode(BlendMode::Transparent);
    AddMesh("far wall", {0, 0, 30}, stone);
    AddMesh("near wall", {0, 0, 10}, stone);
    AddMesh("near pane", {0, 0, 8}, glass);
    AddMesh("far pane", {1, 0, 20}, glass);
    AddMesh("behind", {0, 0, -10}, stone);
    AddMesh("hidden", {0, 0, 12}, stone)->SetEnabled(false);
    AddMesh("other layer", {0, 0, 12}, stone)->gameObject()->SetLayer(5);
    // Clears bit 5 alone, which hides the wall on that layer and leaves the other layers visible.
    camera->cullingMask &= ~(1u << 5);

    list.Build(world.scene(), *camera);
    ASSERT_EQ(list.opaque().size(), 2u);
    EXPECT_EQ(list.opaque()[0].source->gameObject()->name(), "near wall") << "front to back";
    EXPECT_EQ(list.opaque()[1].source->gameObject()->name(), "far wall");
    ASSERT_EQ(list.transparent().size(), 2u);
    EXPECT_EQ(list.transparent()[0].source->gameObject()->name(), "far pane") << "back to front";
    // Just the wall behind the camera counts as culled; the disabled renderer and the masked layer
    // drop out without being counted.
    EXPECT_EQ(list.culledCount(), 1);

    const DrawItem& item = list.opaque()[0];
    EXPECT_EQ(item.meshId, MeshLibrary::Primitive(PrimitiveType::Cube)->id());
    EXPECT_EQ(item.material, stone.get());
    EXPECT_EQ(item.world, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 10)));
}

TEST_F(RenderListTest, SubMeshesTakeTheirOwnMaterialSlots) {
    MeshData two = MeshLibrary::Primitive(PrimitiveType::Cube)->data();
    const auto half = static_cast<std::uint32_t>(two.indices.size() / 2);
    // A sub-mesh is a start and a count into the index array: the first covers indices 0 to half -
    // 1, the second the other half.
    two.subMeshes = {{0, half}, {half, half}};
    auto belt = world.scene().CreateGameObject("belt")->AddComponent<MeshRenderer>();
    belt->transform()->SetPosition({0, 0, 5});
    belt->SetSharedMesh(Mesh::Create(two));
    auto a = Material::Create("A"), b = Material::Create("B");
    belt->SetSharedMaterials({a, b});

    list.Build(world.scene(), *camera);
    ASSERT_EQ(list.opaque().size(), 2u);
    // Both parts lie at the same place, so the test assumes no order between them and pairs
    // material with sub-mesh item by item.
    EXPECT_NE(list.opaque()[0].subMesh, list.opaque()[1].subMesh);
    for (const DrawItem& d : list.opaque())
        EXPECT_EQ(d.material, d.subMesh == 0 ? a.get() : b.get());
}

TEST_F(RenderListTest, TextsSpritesAndParticles) {
    GameObject* label = world.scene().CreateGameObject("health");
    label->transform()->SetPosition({0, 1, 6});
    auto* text = label->AddComponent<TextMesh3D>();
    text->SetText("12");
    text->SetColor({1, 1, 0, 1});
    text->billboard = true;
    // The tilt gives the billboard check its meaning: with an unturned camera, a text that ignored
    // it would pass too.
    camera->transform()->SetEulerAngles({20, 0, 0});

    auto* face = world.scene().CreateGameObject("face")->AddComponent<SpriteRenderer>();
    face->transform()->SetPosition({0, 0, 7});
    face->SetSize({4, 2});

    auto* sparks = world.scene().CreateGameObject("sparks")->AddComponent<ParticleSystem>();
    sparks->transform()->SetPosition({0, 0, 9});
    sparks->Emit(5);

    list.Build(world.scene(), *camera);
    ASSERT_EQ(list.transparent().size(), 3u);
    int seen = 0;
    for (const DrawItem& d : list.transparent()) {
        if (d.kind == DrawKind::Text) {
            ++seen;
            EXPECT_EQ(d.tint, glm::vec4(1, 1, 0, 1));
            // A billboard takes the camera's orientation: its forward is the camera's forward.
            const glm::vec3 fwd = glm::normalize(glm::vec3(d.world[2]));
            EXPECT_NEAR(glm::dot(fwd, camera->transform()->forward()), 1.0f, 1e-5f);
        } else if (d.kind == DrawKind::Sprite) {
            ++seen;
            // Column 0 of the world matrix is the X axis with its scale, so its length is the
            // sprite's width of 4.
            EXPECT_NEAR(glm::length(glm::vec3(d.world[0])), 4.0f, 1e-5f)
                << "quad scaled to the sprite size";
        } else if (d.kind == DrawKind::Particles) {
            ++seen;
            EXPECT_EQ(d.source, sparks);
        }
    }
    EXPECT_EQ(seen, 3);

    text->SetAlpha(0.0f);
    list.Build(world.scene(), *camera);
    // Build starts afresh, so the count falls from 3 to 2 instead of adding to the earlier list.
    EXPECT_EQ(list.transparent().size(), 2u) << "a faded-out text draws nothing";
}
