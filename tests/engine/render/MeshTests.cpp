/*
 * Checks generated mesh shapes, the Mesh object that validates and versions its data, box bounds
 * under a transform, and renderers that use shared meshes and materials. The shape table feeds one
 * parameterised test, which builds the data and measures it directly. The Mesh tests edit an
 * accepted mesh and compare it with values saved beforehand. Renderer tests place components on
 * GameObjects in a World, because world bounds depend on the transforms above them. Where an error
 * is expected, the LogCapture is created before the failing call so that the message can be
 * counted.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/BoundsMath.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>

using namespace engine;

namespace {

void ExpectVec3Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct PrimitiveCase {
    const char* name;
    std::function<MeshData()> build;
    glm::vec3 size;  // expected bounds size
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

}  // namespace

// Every primitive must be drawable as is: consistent data, unit normals, and clockwise front
// faces whose geometric normal agrees with the stored normals (the renderer culls by winding).
TEST_P(PrimitiveTest, ConsistentWindingNormalsAndBounds) {
    const MeshData d = GetParam().build();
    // These are ASSERTs because the loops below subscript positions and normals with the indices,
    // and an index out of range would read past the arrays.
    ASSERT_EQ(Mesh::Validate(d), "");
    // Without triangles the winding loop would run zero times and the shape would pass unchecked.
    ASSERT_FALSE(d.indices.empty());
    ASSERT_EQ(d.uvs.size(), d.positions.size());
    for (const auto& n : d.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    for (std::size_t i = 0; i < d.indices.size(); i += 3) {
        const auto a = d.indices[i], b = d.indices[i + 1], c = d.indices[i + 2];
        // For a = (0,0,0), b = (0,1,0), c = (1,0,0) the cross product is (0,0,-1): the order that
        // looks clockwise from the -Z side gives a face pointing to -Z.
        const glm::vec3 face =
            glm::cross(d.positions[b] - d.positions[a], d.positions[c] - d.positions[a]);
        ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << i / 3;
        // The sum need not be averaged, as just the sign of the dot product counts. On smooth
        // shapes the vertex normals lean away from the face, so the test asks for the same side
        // and not for equality.
        const glm::vec3 avg = d.normals[a] + d.normals[b] + d.normals[c];
        EXPECT_GT(glm::dot(face, avg), 0.0f)
            << "triangle " << i / 3 << " winds against its normals";
    }
    const Bounds b = d.ComputeBounds();
    ExpectVec3Near(b.size(), GetParam().size, 1e-3f);
    // Shapes are centred on the origin: a cylinder 3 high must run from -1.5 to 1.5 and not from 0
    // to 3.
    ExpectVec3Near(b.center, glm::vec3(0.0f), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    All, PrimitiveTest,
    ::testing::Values(
        PrimitiveCase{"Box",
                      [] {
                          return MeshPrimitives::Box({2, 1, 3});
                      },
                      {2, 1, 3}},
        PrimitiveCase{"Plane",
                      [] {
                          // The pair maps to X and Z, so {4, 2} gives bounds of 4 x 0 x 2, while
                          // the quad below spreads its pair over X and Y.
                          return MeshPrimitives::Plane({4, 2}, 3);
                      },
                      {4, 0, 2}},
        PrimitiveCase{"Quad",
                      [] {
                          return MeshPrimitives::Quad({2, 1});
                      },
                      {2, 1, 0}},
        PrimitiveCase{"Disc", [] { return MeshPrimitives::Disc(1.0f, 4); }, {2, 0, 2}},
        PrimitiveCase{"Sphere", [] { return MeshPrimitives::Sphere(1.0f, 8); }, {2, 2, 2}},
        PrimitiveCase{
            "Cylinder", [] { return MeshPrimitives::Cylinder(0.5f, 3.0f, 8); }, {1, 3, 1}},
        PrimitiveCase{"Capsule", [] { return MeshPrimitives::Capsule(0.5f, 3.0f, 8); }, {1, 3, 1}},
        PrimitiveCase{"Cone", [] { return MeshPrimitives::Cone(1.0f, 2.0f, 4); }, {2, 2, 2}},
        PrimitiveCase{"FlatSphere",
                      [] { return MeshPrimitives::Flatten(MeshPrimitives::Sphere(1, 8)); },
                      {2, 2, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameterised suite registers as All/PrimitiveTest, so this plain test can use the same
// suite name without clashing.
TEST(PrimitiveTest, FacesPointWhereTheirNamesSay) {
    // A box's +Y face normal is up; a quad faces -Z; a plane faces +Y.
    const MeshData quad = MeshPrimitives::Quad();
    for (const auto& n : quad.normals) ExpectVec3Near(n, {0, 0, -1});
    const MeshData plane = MeshPrimitives::Plane();
    for (const auto& n : plane.normals) ExpectVec3Near(n, {0, 1, 0});
    const MeshData cone = MeshPrimitives::Cone(1.0f, 1.0f, 6);
    bool apexUp = false;
    for (const auto& p : cone.positions)
        apexUp = apexUp || glm::length(p - glm::vec3(0, 0.5f, 0)) < 1e-5f;
    EXPECT_TRUE(apexUp);
}

TEST(MeshTest, RefusesInconsistentDataAndKeepsWhatItHad) {
    auto mesh = Mesh::Create(MeshPrimitives::Box(), "Crate");
    const auto version = mesh->version();
    const auto vertices = mesh->vertexCount();
    LogCapture log;

    MeshData bad = MeshPrimitives::Box();
    // Three indices are added so that the count stays a multiple of three, and the refusal must
    // come from 999, which is beyond the box's vertices.
    bad.indices.push_back(999);
    bad.indices.push_back(0);
    bad.indices.push_back(1);
    EXPECT_FALSE(mesh->SetData(bad));
    std::vector<glm::vec3> tooFew(3, glm::vec3(0.0f));
    EXPECT_FALSE(mesh->SetPositions(tooFew));
    EXPECT_FALSE(mesh->SetIndices({0, 1}));

    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("Crate"));
    EXPECT_EQ(mesh->version(), version);
    EXPECT_EQ(mesh->vertexCount(), vertices);
}

TEST(MeshTest, EditingPositionsBumpsVersionAndBounds) {
    auto mesh = Mesh::Create(MeshPrimitives::Box({1, 1, 1}));
    std::vector<glm::vec3> moved = mesh->data().positions;
    // moved is a copy; the mesh changes when SetPositions takes it, which also refreshes the
    // version and the bounds. Scaling by 3 about the origin turns the 1 x 1 x 1 box into 3 x 3 x
    // 3.
    for (auto& p : moved) p *= 3.0f;
    const auto before = mesh->version();
    ASSERT_TRUE(mesh->SetPositions(moved));
    EXPECT_GT(mesh->version(), before);
    ExpectVec3Near(mesh->bounds().size(), {3, 3, 3});

    auto copy = mesh->Clone();
    EXPECT_NE(copy->id(), mesh->id());
    EXPECT_EQ(copy->data().positions, mesh->data().positions);
}

TEST(MeshTest, BuiltinPrimitivesAreSharedAndUnitSized) {
    EXPECT_EQ(MeshLibrary::Primitive(PrimitiveType::Cube),
              MeshLibrary::Primitive(PrimitiveType::Cube));
    ExpectVec3Near(MeshLibrary::Primitive(PrimitiveType::Capsule)->bounds().size(), {1, 2, 1},
                   1e-3f);
    MeshLibrary lib;
    lib.Add("coin", MeshLibrary::Primitive(PrimitiveType::Cylinder));
    EXPECT_EQ(lib.Find("coin"), MeshLibrary::Primitive(PrimitiveType::Cylinder));
    EXPECT_EQ(lib.Find("none"), nullptr);
}

TEST(BoundsMathTest, TransformsBoxesThroughRotationAndScale) {
    const Bounds unit{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    // 45 degrees about Y spreads a unit cube to sqrt(2) wide in X and Z.
    const glm::mat4 m = glm::mat4_cast(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    // Bounds hold a centre and half sizes. The new half size along X is 0.5 * cos 45 + 0.5 * sin
    // 45 = 0.7071, which is sqrt(0.5), and Z gets the same.
    const Bounds b = TransformBounds(unit, m);
    ExpectVec3Near(b.extents, {std::sqrt(0.5f), 0.5f, std::sqrt(0.5f)});
}

class RendererBoundsTest : public ::testing::Test {
protected:
    World world;
};

// The height of a renderer's world bounds is what the year items and blocks stack by: it must
// follow the whole parent chain, scale and rotation included.
TEST_F(RendererBoundsTest, WorldBoundsFollowScaledRotatedParent) {
    GameObject* parent = world.scene().CreateGameObject("row");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 3, 1});
    parent->transform()->SetLocalEulerAngles({0, 90, 0});
    GameObject* item = world.scene().CreateGameObject("item", parent->transform());
    item->transform()->SetLocalPosition({0, 1, 0});
    auto* r =
        item->AddComponent<MeshRenderer>(Mesh::Create(MeshPrimitives::Box({1, 2, 4})), nullptr);

    const Bounds b = r->bounds();
    // Local box 1 x 2 x 4, scaled (2, 3, 1) -> 2 x 6 x 4, then yawed 90: X and Z swap.
    ExpectVec3Near(b.size(), {4, 6, 2});
    // The item's local (0, 1, 0) is scaled by 3 in Y to (0, 3, 0), the yaw leaves Y alone, and the
    // parent's position adds 10 in X.
    ExpectVec3Near(b.center, {10, 3, 0});
    ExpectVec3Near(r->localBounds().size(), {1, 2, 4});
}

TEST_F(RendererBoundsTest, OwnMaterialAndMeshCopiesLeaveSharedOnesAlone) {
    auto shared = Material::Create("Gate", {1, 0, 0, 1});
    auto mesh = Mesh::Create(MeshPrimitives::Box());
    GameObject* a = world.scene().CreateGameObject("a");
    GameObject* b = world.scene().CreateGameObject("b");
    auto* ra = a->AddComponent<MeshRenderer>(mesh, shared);
    auto* rb = b->AddComponent<MeshRenderer>(mesh, shared);

    // The first material() call gives ra its own copy and later calls return that copy;
    // sharedMaterial() reads the common one without copying. mesh() and sharedMesh() differ in the
    // same way.
    MaterialPtr own = ra->material();
    EXPECT_EQ(ra->material(), own) << "the copy is made once";
    own->SetColor({0, 1, 0, 1});
    EXPECT_EQ(shared->color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(rb->sharedMaterial(), shared);

    MeshPtr ownMesh = ra->mesh();
    EXPECT_NE(ownMesh, mesh);
    EXPECT_EQ(rb->sharedMesh(), mesh);
}

TEST_F(RendererBoundsTest, BlendShapeWeightsBakeIntoTheMesh) {
    auto mesh = Mesh::Create(MeshPrimitives::Box());
    BlendShape squash{"Squash", std::vector<glm::vec3>(mesh->data().positions.size()), {}};
    // One delta per vertex, each minus half the vertex's height: at full weight y = 0.5 moves to
    // 0.25 and -0.5 to -0.25, so the box goes from 1 high to 0.5.
    for (std::size_t i = 0; i < squash.deltaPositions.size(); ++i)
        squash.deltaPositions[i] = glm::vec3(0, -mesh->data().positions[i].y * 0.5f, 0);
    ASSERT_TRUE(mesh->AddBlendShape(squash));
    GameObject* go = world.scene().CreateGameObject("barrel");
    auto* smr = go->AddComponent<SkinnedMeshRenderer>(mesh, nullptr);

    LogCapture log;
    smr->SetBlendShapeWeight(3, 100.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "unknown shape index is reported";

    const auto v = smr->weightsVersion();
    smr->SetBlendShapeWeight(0, 100.0f);
    EXPECT_GT(smr->weightsVersion(), v);
    MeshData baked;
    smr->BakeMesh(baked);
    EXPECT_NEAR(baked.ComputeBounds().size().y, 0.5f, 1e-5f);
    EXPECT_NEAR(mesh->bounds().size().y, 1.0f, 1e-5f) << "the shared mesh is untouched";
}
