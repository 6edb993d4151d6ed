/*
 * Builds meshes along splines and checks the resulting arrays against numbers worked out by hand
 * from the spline's length, size and settings. The tests share a fixture holding one straight
 * spline and a mesh component on the same object; they change settings or points, then either call
 * Rebuild directly or let a world step notice the change. Two helpers check index ranges and
 * winding for different shapes. The last test bypasses the component and calls the builder itself,
 * to look at how its arrays were allocated.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineMesh.h"
#include "engine/spline/SplineMeshBuilder.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

// Every triangle's front (clockwise) face must agree with its vertices' normals; a flipped
// winding or normal shows up here.
void ExpectWindingMatchesNormals(const MeshData& m) {
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // Counts the triangles that were really compared, so a mesh that is empty or wholly degenerate
    // fails at the end instead of passing with nothing checked.
    int checked = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        const glm::vec3 face = glm::cross(b - a, c - a);
        if (glm::length(face) < 1e-8f) continue;  // zero-area triangles have no side
        // The sum is left unnormalized because only the sign of the dot product matters. Using all
        // three corners gives the triangle's overall facing even where the normals differ from
        // vertex to vertex, as on a tube.
        const glm::vec3 normal =
            m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
        ASSERT_GT(glm::dot(face, normal), 0.0f) << "triangle " << i / 3;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// Positions, normals and uvs are parallel arrays read through one index, so the three must have
// equal length and each index must fall below it. An empty mesh passes, so callers check counts
// separately.
void ExpectIndicesInRange(const MeshData& m) {
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    EXPECT_EQ(m.normals.size(), m.positions.size());
    EXPECT_EQ(m.uvs.size(), m.positions.size());
}

class SplineMeshTest : public ::testing::Test {
protected:
    // The body runs after the members below are initialized, so the spline component already
    // exists here.
    SplineMeshTest() {
        // A straight spline of length 10 along +Z, 2 units wide.
        spline->SetPoints(
            std::vector<SplinePoint>{SplinePoint({0, 0, 0}, 2.0f), SplinePoint({0, 0, 10}, 2.0f)});
    }
    // Declaration order matters: each initializer uses the member above it, from world to object
    // to the two components. The mesh is never handed a spline here, and it meshes the one on its
    // own object.
    World world;
    GameObject* object = world.scene().CreateGameObject("Belt");
    SplineComputer* spline = object->AddComponent<SplineComputer>();
    SplineMesh* mesh = object->AddComponent<SplineMesh>();
};

}  // namespace

// With length 10 and spacing 1 there are 10 gaps and 11 rings. Two vertices per ring give 22
// positions, and two triangles per gap give 60 indices.
TEST_F(SplineMeshTest, FlatStripCountsUvsNormalsAndBounds) {
    mesh->settings.ringSpacing = 1.0f;
    mesh->settings.uv.scale = 0.5f;
    mesh->Rebuild();
    const MeshData& m = mesh->mesh();
    EXPECT_EQ(mesh->ringCount(), 11);
    ASSERT_EQ(m.positions.size(), 22u);
    EXPECT_EQ(m.indices.size(), 10u * 6u);
    ASSERT_EQ(m.subMeshes.size(), 1u);
    EXPECT_EQ(m.subMeshes[0].indexCount, m.indices.size());
    ExpectIndicesInRange(m);
    ExpectWindingMatchesNormals(m);
    for (int r = 0; r < 11; ++r) {
        // Ring r stores its left vertex at 2r and its right one at 2r + 1. For a strip the point
        // size is the full width, so size 2 puts the edges at x = -1 and x = 1.
        const glm::vec3 left = m.positions[2 * r], right = m.positions[2 * r + 1];
        EXPECT_NEAR(left.x, -1.0f, 1e-4f);
        EXPECT_NEAR(right.x, 1.0f, 1e-4f);
        EXPECT_NEAR(left.z, r, 1e-3f);
        EXPECT_NEAR(m.uvs[2 * r].x, 0.0f, 1e-6f);
        EXPECT_NEAR(m.uvs[2 * r + 1].x, 1.0f, 1e-6f);
        EXPECT_NEAR(m.uvs[2 * r].y, r * 0.5f, 1e-3f);  // world units × scale
        EXPECT_NEAR(mesh->vertexPercent()[2 * r], r / 10.0f, 1e-4f);
        EXPECT_NEAR(m.normals[2 * r].y, 1.0f, 1e-5f);
    }
    EXPECT_NEAR(mesh->bounds().min().x, -1.0f, 1e-4f);
    EXPECT_NEAR(mesh->bounds().max().z, 10.0f, 1e-4f);
    EXPECT_NEAR(mesh->bounds().size().y, 0.0f, 1e-5f);
}

// Length 40 at spacing 2 gives 21 rings. The top has 42 vertices; the other three faces have their
// own two per ring, 126 in all, and the two caps add 8, making 176. Vertices are not shared
// between faces, so each face can keep its own normals and uvs. The top's 120 indices form the
// first submesh, and the remaining 20 * 18 + 12 = 372 form the second.
TEST_F(SplineMeshTest, ThickBeltHasTopAndSideChannels) {
    // A belt: the top's texture spans the whole belt once (its material repeats it length /
    // uvScale times), the sides count world units.
    spline->SetPoint(1, SplinePoint({0, 0, 40}, 2.0f));
    mesh->settings.thickness = 0.5f;
    mesh->settings.caps = true;
    mesh->settings.ringSpacing = 2.0f;
    mesh->settings.uv.mode = SplineMeshUVMode::Normalized;
    mesh->settings.sideUV.mode = SplineMeshUVMode::Distance;
    mesh->Rebuild();
    const MeshData& m = mesh->mesh();
    const int rings = mesh->ringCount();
    EXPECT_EQ(rings, 21);
    ASSERT_EQ(m.subMeshes.size(), 2u);
    EXPECT_EQ(m.positions.size(), static_cast<std::size_t>(rings * 2 + rings * 6 + 8));
    EXPECT_EQ(m.subMeshes[0].indexCount, static_cast<std::uint32_t>((rings - 1) * 6));
    EXPECT_EQ(m.subMeshes[1].indexStart, m.subMeshes[0].indexCount);
    EXPECT_EQ(m.subMeshes[1].indexCount, static_cast<std::uint32_t>((rings - 1) * 18 + 12));
    ExpectIndicesInRange(m);
    ExpectWindingMatchesNormals(m);

    float topV = 0.0f, sideV = 0.0f;
    for (int r = 0; r < rings; ++r) topV = std::max(topV, m.uvs[2 * r].y);
    // Side vertices start right after the top's two per ring. The range runs to the end of the
    // array, so the cap vertices are included and their v may not exceed the belt's length either.
    for (std::size_t i = rings * 2; i < m.uvs.size(); ++i) sideV = std::max(sideV, m.uvs[i].y);
    EXPECT_NEAR(topV, 1.0f, 1e-5f);
    EXPECT_NEAR(sideV, 40.0f, 1e-3f);
    // The slab hangs below the spline: its top stays at y = 0 and the thickness goes downward.
    EXPECT_NEAR(mesh->bounds().min().y, -0.5f, 1e-5f);
    EXPECT_NEAR(mesh->bounds().max().y, 0.0f, 1e-5f);
}

TEST_F(SplineMeshTest, TubeRingsLieOnTheRadiusWithOutwardNormals) {
    spline->SetPoints(std::vector<SplinePoint>{
        SplinePoint({0, 0, 0}, 0.5f), SplinePoint({0, 0, 5}, 0.5f), SplinePoint({5, 5, 10}, 0.5f)});
    mesh->settings.shape = SplineMeshShape::Tube;
    mesh->settings.sides = 8;
    mesh->settings.caps = true;
    mesh->settings.ringSpacing = 0.25f;
    mesh->settings.uv.mode = SplineMeshUVMode::Normalized;
    mesh->Rebuild();
    const MeshData& m = mesh->mesh();
    const int rings = mesh->ringCount();
    // Eight sides need nine vertices, because the first position is repeated at the end of the
    // ring so that u can reach 1 there instead of wrapping back to 0.
    ASSERT_EQ(mesh->ringVertexCount(), 9);
    // Each cap adds a centre and eight rim vertices of its own, and is a fan of eight triangles.
    EXPECT_EQ(m.positions.size(), static_cast<std::size_t>(rings * 9 + 2 * (1 + 8)));
    EXPECT_EQ(m.indices.size(), static_cast<std::size_t>((rings - 1) * 8 * 6 + 2 * 8 * 3));
    ExpectIndicesInRange(m);
    ExpectWindingMatchesNormals(m);

    // The body block is rings × (sides + 1); each ring's vertices sit one radius from the
    // curve at their percent, along their normal, and v follows the percent.
    const double length = spline->CalculateLength();
    for (int r = 0; r < rings; ++r) {
        for (int j = 0; j <= 8; ++j) {
            const int v = r * 9 + j;
            const float percent = mesh->vertexPercent()[v];
            // The object is still at the origin, so mesh-local positions can be compared directly
            // with points on the spline. For a tube the point size acts as the radius, not the
            // full width.
            const glm::vec3 axis = spline->EvaluatePosition(percent);
            EXPECT_NEAR(glm::length(m.positions[v] - axis), 0.5f, 1e-3f);
            EXPECT_NEAR(glm::dot(glm::normalize(m.positions[v] - axis), m.normals[v]), 1.0f, 1e-3f);
            EXPECT_NEAR(m.uvs[v].y, percent, 1e-4f);
            EXPECT_NEAR(m.uvs[v].x, j / 8.0f, 1e-6f);
        }
        EXPECT_LT(glm::length(m.positions[r * 9] - m.positions[r * 9 + 8]), 1e-5f) << "seam";
    }
    EXPECT_NEAR(mesh->vertexPercent()[0], 0.0f, 1e-6f);
    EXPECT_NEAR(mesh->vertexPercent()[rings * 9 - 1], 1.0f, 1e-6f);
    EXPECT_GT(length, 10.0);
}

TEST_F(SplineMeshTest, ClipRangeMeshesOnlyThatPart) {
    mesh->settings.clipFrom = 0.25;
    mesh->settings.clipTo = 0.75;
    mesh->Rebuild();
    // A quarter and three quarters of length 10 are 2.5 and 7.5. The distance v restarts at the
    // clip, so it ends at 5 rather than 7.5.
    EXPECT_NEAR(mesh->bounds().min().z, 2.5f, 1e-3f);
    EXPECT_NEAR(mesh->bounds().max().z, 7.5f, 1e-3f);
    EXPECT_NEAR(mesh->mesh().uvs.front().y, 0.0f, 1e-6f);  // v starts at the clip
    EXPECT_NEAR(mesh->mesh().uvs.back().y, 5.0f, 1e-3f);
}

TEST_F(SplineMeshTest, MeshStaysLocalAndRebuildsWhenItsInputsChange) {
    world.Step();
    const std::uint32_t first = mesh->meshVersion();
    EXPECT_GT(first, 0u);

    // Moving the object moves the mesh with it: nothing to rebuild, local positions stay.
    object->transform()->SetPosition({50, 0, 0});
    world.Step();
    EXPECT_EQ(mesh->meshVersion(), first);
    EXPECT_NEAR(mesh->bounds().center.x, 0.0f, 1e-4f);
    EXPECT_FALSE(mesh->NeedsRebuild());

    // A point change or a settings change rebuilds on the next frame.
    spline->SetPoint(1, SplinePoint({50, 0, 20}, 2.0f));
    EXPECT_TRUE(mesh->NeedsRebuild());
    world.Step();
    EXPECT_GT(mesh->meshVersion(), first);
    EXPECT_NEAR(mesh->bounds().max().z, 20.0f, 1e-3f);
    const std::uint32_t second = mesh->meshVersion();
    // A plain field write with no notification, so NeedsRebuild has to detect the difference
    // itself. Size 2 times 3 is a width of 6, hence the edge at x = 3.
    mesh->settings.sizeMultiplier = 3.0f;
    EXPECT_TRUE(mesh->NeedsRebuild());
    world.Step();
    EXPECT_GT(mesh->meshVersion(), second);
    EXPECT_NEAR(mesh->bounds().max().x, 3.0f, 1e-3f);

    // A mesh on another object follows its spline into its own local space.
    GameObject* other = world.scene().CreateGameObject("Viewer");
    // The spline starts at world z = 0, which is z = 10 as seen from an object at z = -10.
    other->transform()->SetPosition({0, 0, -10});
    auto* follower = other->AddComponent<SplineMesh>();
    follower->spline = spline;
    world.Step();
    EXPECT_NEAR(follower->bounds().min().z, 10.0f, 1e-3f);
    // Here moving the spline's object does call for a rebuild, since the follower stays put and
    // the spline shifts in its local space: the start goes to world z = 5, or local 15.
    object->transform()->SetPosition({50, 0, 5});
    EXPECT_TRUE(follower->NeedsRebuild());
    world.Step();
    EXPECT_NEAR(follower->bounds().min().z, 15.0f, 1e-3f);
}

TEST_F(SplineMeshTest, BadInputGivesAnEmptyMeshOrRepairedSettings) {
    LogCapture log;
    // Two coincident points make a spline of zero length, which yields no rings.
    spline->SetPoints(std::vector<SplinePoint>{SplinePoint({1, 1, 1}), SplinePoint({1, 1, 1})});
    mesh->Rebuild();
    EXPECT_TRUE(mesh->mesh().positions.empty());
    EXPECT_TRUE(mesh->mesh().indices.empty());
    EXPECT_EQ(mesh->ringCount(), 0);
    EXPECT_TRUE(log.Contains("nothing to mesh"));

    // Cleared so that the checks below can only match messages logged by the next rebuild.
    log.Clear();
    spline->SetPoint(1, SplinePoint({1, 1, 4}));
    mesh->settings.shape = SplineMeshShape::Tube;
    mesh->settings.sides = 1;
    mesh->settings.ringSpacing = -2.0f;
    mesh->settings.clipFrom = 0.9;
    mesh->settings.clipTo = 0.1;
    mesh->Rebuild();
    // One side is raised to three, the fewest that enclose an area, plus the repeated seam vertex.
    EXPECT_EQ(mesh->ringVertexCount(), 4);
    EXPECT_FALSE(mesh->mesh().indices.empty());
    EXPECT_TRUE(log.Contains("sides"));
    EXPECT_TRUE(log.Contains("ring spacing"));
    EXPECT_TRUE(log.Contains("reversed"));
    // Adding the components tests all three at once, because a NaN or infinity in one of them
    // keeps the sum from being finite.
    for (const glm::vec3& n : mesh->mesh().normals) ASSERT_TRUE(std::isfinite(n.x + n.y + n.z));

    // No spline at all.
    log.Clear();
    GameObject* lonely = world.scene().CreateGameObject("Lonely");
    auto* orphan = lonely->AddComponent<SplineMesh>();
    orphan->Rebuild();
    EXPECT_TRUE(orphan->mesh().positions.empty());
    EXPECT_TRUE(log.Contains("no spline"));
}

// The builder sizes its arrays from the ring count before writing: each shape fills exactly
// what it reserved, so a miscounted shape shows here as a second growth of an array.
TEST_F(SplineMeshTest, BuilderFillsExactlyTheRoomItReserves) {
    struct Case {
        const char* name;
        SplineMeshShape shape;
        float thickness;
        bool caps;
    };
    const Case cases[] = {{"flat strip", SplineMeshShape::FlatStrip, 0.0f, false},
                          {"flat strip, caps asked", SplineMeshShape::FlatStrip, 0.0f, true},
                          {"slab", SplineMeshShape::FlatStrip, 0.4f, false},
                          {"slab with caps", SplineMeshShape::FlatStrip, 0.4f, true},
                          {"tube", SplineMeshShape::Tube, 0.0f, false},
                          {"tube with caps", SplineMeshShape::Tube, 0.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplineMeshSettings settings;
        settings.shape = c.shape;
        settings.thickness = c.thickness;
        settings.caps = c.caps;
        settings.sides = 7;
        // Length 10 is not a multiple of 0.7, so the ring count has to be rounded before room is
        // reserved.
        settings.ringSpacing = 0.7f;
        // Fresh for each case, so capacity left by a larger earlier shape cannot hide a wrong
        // count.
        SplineMeshOutput out;
        SplineMeshBuilder::Build(spline->worldSpline(), glm::mat4(1.0f), settings, out);
        const MeshData& m = out.mesh;
        // An empty mesh would have size and capacity both zero and pass the comparisons below.
        ASSERT_GT(m.positions.size(), 0u);
        // Reserving too little makes the vector grow, usually past its final size, and reserving
        // too much leaves slack, so equality catches both.
        EXPECT_EQ(m.positions.capacity(), m.positions.size());
        EXPECT_EQ(m.normals.capacity(), m.normals.size());
        EXPECT_EQ(m.uvs.capacity(), m.uvs.size());
        EXPECT_EQ(out.vertexPercent.capacity(), out.vertexPercent.size());
        EXPECT_EQ(m.indices.capacity(), m.indices.size());
        ExpectIndicesInRange(m);
    }
}
