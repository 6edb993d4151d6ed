/*
 * Checks the visual helpers by the data they produce rather than by rendered pixels: vertices and
 * indices of UI meshes, material values, tween state and the set of live effect objects. The mesh
 * tests build an image with and without its shadow and compare the two. The timed tests step the
 * world and read the value that the component has written by then. The last test follows the
 * copies of a one-shot effect through play, hiding, reuse and destruction, counting instance ids
 * on the way.
 */
#include "game/presentation/ColorPaletteManager.h"
#include "game/presentation/ImageDoubleColor.h"
#include "game/presentation/KeptEffects.h"
#include "game/presentation/ShadowDoubleColor.h"
#include "game/presentation/TweenUtilities.h"
#include "game/presentation/UGUIShineEffect.h"

#include "PresentationTestWorld.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using game::ImageDoubleColor;
using game::ShadowDoubleColor;

namespace {

class VisualEffectsTest : public presentation_test::PresentationTestWorld {
protected:
    ImageDoubleColor* MakeImage() {
        engine::GameObject* go = world.scene().CreateGameObject("Image");
        return go->AddComponent<ImageDoubleColor>();
    }
};

// Turns byte channels into the 0 to 1 range, so 128 becomes 128 / 255, about 0.502, and not 0.5.
glm::vec4 Bytes(int r, int g, int b, int a) {
    return glm::vec4(r, g, b, a) / 255.0f;
}

// One byte step is about 0.0039, far above the tolerance of 1e-6, so a colour that is off by a
// single byte fails.
void ExpectColor(const glm::vec4& actual, const glm::vec4& expected) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "component " << i;
}

TEST_F(VisualEffectsTest, DoubleColorImageWritesTheSecondColourIntoEveryVertex) {
    ImageDoubleColor* image = MakeImage();
    image->SetColors({1, 0, 0, 1}, {0, 0.5f, 1, 0.25f});
    EXPECT_EQ(image->color(), glm::vec4(1, 0, 0, 1));
    engine::UIMesh mesh;
    image->BuildMesh(mesh);
    // A plain image is one quad, hence four vertices, and both colours must be the same on each of
    // them.
    ASSERT_EQ(mesh.vertices.size(), 4u);
    for (const auto& v : mesh.vertices) {
        EXPECT_EQ(v.secondColor, glm::vec4(0, 0.5f, 1, 0.25f));
        EXPECT_EQ(v.color, glm::vec4(1, 0, 0, 1));
    }
}

TEST_F(VisualEffectsTest, ShadowCopiesTheMeshBehindWithTheEffectColourToTheByte) {
    ImageDoubleColor* image = MakeImage();
    image->SetColors({1, 1, 1, 0.5f}, {1, 1, 1, 1});  // vertex alpha 127.5 -> byte 128
    auto* shadow = image->gameObject()->AddComponent<ShadowDoubleColor>();
    shadow->effectColor = {0.5f, 1.0f, 0.0f, 0.5f};  // 127.5 rounds to the even 128
    shadow->effectDistance = {3.0f, -4.0f};

    engine::UIMesh plain;
    // The qualified call skips the override in ImageDoubleColor and gives the bare quad, which
    // serves as the reference for positions and indices.
    image->engine::Image::BuildMesh(plain);
    engine::UIMesh mesh;
    image->BuildMesh(mesh);
    // The shadow doubles the quad: 4 + 4 vertices and 6 + 6 indices. The shifted copy takes
    // vertices 0 to 3, and the original moves to 4 to 7.
    ASSERT_EQ(mesh.vertices.size(), 8u);
    ASSERT_EQ(mesh.indices.size(), 12u);
    for (int i = 0; i < 4; ++i) {
        const auto& copy = mesh.vertices[static_cast<std::size_t>(i)];
        const auto& original = mesh.vertices[static_cast<std::size_t>(i) + 4];
        EXPECT_EQ(copy.position,
                  plain.vertices[static_cast<std::size_t>(i)].position + glm::vec2(3, -4));
        EXPECT_EQ(original.position, plain.vertices[static_cast<std::size_t>(i)].position);
        // The product is taken in whole bytes: 128 * 128 / 255 is 64 after integer division, so
        // the expected alpha is 64 / 255. Multiplying the floats 0.5 and 0.5 would give 0.25,
        // which is outside the tolerance.
        ExpectColor(copy.color,
                    Bytes(128, 255, 0, 128 * 128 / 255));  // effect alpha x vertex alpha
        // The second colour takes the effect colour as it is; its alpha stays 128 and is not
        // multiplied by the vertex alpha.
        ExpectColor(copy.secondColor, Bytes(128, 255, 0, 128));
        ExpectColor(original.color, glm::vec4(1, 1, 1, 0.5f));
    }
    // The copy's triangles come first, so it is drawn behind the original.
    for (int i = 0; i < 6; ++i) {
        // Indices 0 to 5 may use only the copy's vertices. The original's six follow, each raised
        // by 4 because its vertices moved up by four places.
        EXPECT_LT(mesh.indices[static_cast<std::size_t>(i)], 4u);
        EXPECT_EQ(mesh.indices[static_cast<std::size_t>(i) + 6],
                  plain.indices[static_cast<std::size_t>(i)] + 4);
    }

    // Without the graphic's alpha, the copy keeps the effect's own 128 instead of the product 64.
    shadow->useGraphicAlpha = false;
    // Emptied first, so that vertex 0 and the vertex count come from this build alone.
    mesh.Clear();
    image->BuildMesh(mesh);
    ExpectColor(mesh.vertices[0].color, Bytes(128, 255, 0, 128));

    // A disabled shadow adds nothing, so the mesh falls back to the image's four vertices.
    shadow->SetEnabled(false);
    mesh.Clear();
    image->BuildMesh(mesh);
    EXPECT_EQ(mesh.vertices.size(), 4u);
}

TEST_F(VisualEffectsTest, ShadowLeavesGeometryBuiltBeforeItAlone) {
    engine::UIMesh mesh;
    engine::UIVertex v;
    mesh.AddQuad(v, v, v, v);  // another graphic's quad
    // Moves the second quad to (10, 10), so its vertices can be told from the first quad's, which
    // stay at (0, 0).
    v.position = {10, 10};
    mesh.AddQuad(v, v, v, v);
    ShadowDoubleColor* shadow =
        world.scene().CreateGameObject("S")->AddComponent<ShadowDoubleColor>();
    // The second argument is the index of the first vertex that belongs to this graphic. Vertices
    // 0 to 3 lie before it and must be left alone, with their triangles.
    shadow->ModifyMesh(mesh, 4);
    ASSERT_EQ(mesh.vertices.size(), 12u);
    EXPECT_EQ(mesh.vertices[0].position, glm::vec2(0, 0));
    // The shadow's distance was not set, so the default offset of (1, -1) applies: (10, 10)
    // becomes (11, 9). The unshifted original follows from vertex 8.
    EXPECT_EQ(mesh.vertices[4].position, glm::vec2(11, 9));
    EXPECT_EQ(mesh.vertices[8].position, glm::vec2(10, 10));
    const std::vector<std::uint32_t> first(mesh.indices.begin(), mesh.indices.begin() + 6);
    EXPECT_EQ(first, (std::vector<std::uint32_t>{0, 3, 2, 0, 2, 1}));
    // Each quad has six indices, so the copy's triangles start at index 6 and point to vertex 4,
    // and the original's start at index 12 and point to vertex 8.
    EXPECT_EQ(mesh.indices[6], 4u);
    EXPECT_EQ(mesh.indices[12], 8u);
}

TEST_F(VisualEffectsTest, ShineSweepsAcrossTheImageInTwoAndAHalfSecondsAndStartsOver) {
    ImageDoubleColor* image = MakeImage();
    auto* shine = image->gameObject()->AddComponent<game::UGUIShineEffect>();
    shine->referenceImage = image;
    shine->referenceShineMaterial = "UI/Shine";
    world.StepSeconds(0.5);
    EXPECT_TRUE(shine->IsInitialized());
    EXPECT_EQ(image->material, "UI/Shine");
    // The second argument comes back when the image holds no such value, so reading -1 means that
    // the effect has not written a position yet.
    EXPECT_FLOAT_EQ(image->GetMaterialFloat("_ShineLocation", -1.0f), -1.0f);  // not shining yet

    shine->StartShine();
    // Half of the 2.5 s sweep, so the position is 1.25 / 2.5 = 0.5. One frame of 0.01 s moves it
    // by 0.004, which the tolerance of 0.01 covers.
    world.StepSeconds(1.25);
    EXPECT_NEAR(image->GetMaterialFloat("_ShineLocation", -1.0f), 0.5f, 0.01f);
    // Now 2.52 s after the start, just past the end of the sweep, where the position must read
    // exactly 1 before it starts over.
    world.StepSeconds(1.27);
    EXPECT_NEAR(image->GetMaterialFloat("_ShineLocation", -1.0f), 1.0f, 1e-6f);
    world.StepSeconds(0.1);  // past the end: the sweep started again
    EXPECT_LT(image->GetMaterialFloat("_ShineLocation", -1.0f), 0.05f);

    shine->StopShine();
    // Stopping freezes the shine where it is and does not reset it, so the material must still
    // show this position half a second later.
    const float held = shine->ShinePosition();
    world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(image->GetMaterialFloat("_ShineLocation", -1.0f), held);
}

// Sets up a lamp whose renderer uses a shared grey material, and a palette manager with two
// palettes that have no colour in common. The fixed seed makes the random choices the same on
// every run.
class ColorPaletteTest : public VisualEffectsTest {
protected:
    ColorPaletteTest() {
        engine::GameObject* go = world.scene().CreateGameObject("Lamp");
        shared = engine::Material::Create("Lamp", glm::vec4(0.5f));
        renderer = go->AddComponent<engine::MeshRenderer>(nullptr, shared);
        palettes = go->AddComponent<game::ColorPaletteManager>();
        palettes->meshRenderer = renderer;
        palettes->ColorPalettes = {{"Warm", {{1, 0, 0, 1}, {1, 0.5f, 0, 1}}},
                                   {"Cold", {{0, 0, 1, 1}, {0, 1, 1, 1}, {0.5f, 0.5f, 1, 1}}}};
        palettes->SetRandom(&random);
    }
    engine::Random random{3};
    engine::MaterialPtr shared;
    engine::MeshRenderer* renderer = nullptr;
    game::ColorPaletteManager* palettes = nullptr;
};

TEST_F(ColorPaletteTest, CyclesRandomColoursOfOnePaletteEverySecond) {
    world.Step();
    const game::ColorPalette* palette = palettes->CurrentPalette();
    ASSERT_NE(palette, nullptr);
    // std::set needs an ordering for its elements, which a vector of floats has, so the colours
    // are stored as vectors.
    std::set<std::vector<float>> seen;
    // The palette is picked once and the colours change within it: each colour read over these 12
    // seconds must come from the palette that was current at the start.
    for (int second = 0; second < 12; ++second) {
        const glm::vec4 c = renderer->material()->color();
        EXPECT_NE(std::find(palette->Colors.begin(), palette->Colors.end(), c),
                  palette->Colors.end());
        seen.insert({c.x, c.y, c.z, c.w});
        world.StepSeconds(1.0);
    }
    EXPECT_GT(seen.size(), 1u);                   // it does change
    EXPECT_EQ(shared->color(), glm::vec4(0.5f));  // the shared material stays as it was
}

TEST_F(ColorPaletteTest, PalettesAreFoundByName) {
    ASSERT_NE(palettes->TryGetColorPalette("Cold"), nullptr);
    EXPECT_EQ(palettes->TryGetColorPalette("Cold")->ColorsCount(), 3);
    EXPECT_EQ(palettes->TryGetColorPalette("Neon"), nullptr);
    // Starts with a colour found in neither palette. A size of 2 after the call shows that the
    // list is replaced and not appended to, and a failed lookup must leave it empty.
    std::vector<glm::vec4> colors{{9, 9, 9, 9}};
    EXPECT_TRUE(palettes->TryGetAllColorsFromPalette("Warm", colors));
    EXPECT_EQ(colors.size(), 2u);
    EXPECT_FALSE(palettes->TryGetAllColorsFromPalette("Neon", colors));
    EXPECT_TRUE(colors.empty());
}

TEST_F(VisualEffectsTest, TweenIsActiveAndPlayingOnlyWhileItRunsUnpaused) {
    // The tween manager has to be in the world before the tween is created, since it is what moves
    // the tween on as the world steps.
    world.Add<engine::TweenManager>();
    float value = 0.0f;
    engine::Tween tween =
        engine::Tweens::To<float>([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f);
    EXPECT_TRUE(game::TweenUtilities::IsActiveAndPlaying(tween));
    tween.Pause();
    EXPECT_FALSE(game::TweenUtilities::IsActiveAndPlaying(tween));
    tween.Play();
    // The tween lasts 0.5 s, so 0.6 s carries it past its end and the value stops exactly at the
    // target.
    world.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(game::TweenUtilities::IsActiveAndPlaying(tween));  // done and killed
    // A default-made tween refers to no running tween and must give false.
    EXPECT_FALSE(game::TweenUtilities::IsActiveAndPlaying(engine::Tween()));
}

}  // namespace

// A finished one-shot effect is kept hidden and shown again for the next play of its template,
// at the new place, leaving unused the ids a new copy would take (later objects keep their ids
// and id-seeded particle streams). A copy still playing is not taken; past the keeper's room a
// copy destroys itself when done, as an effect always did.
TEST_F(VisualEffectsTest, FinishedOneShotEffectsAreShownAgainForLaterPlays) {
    const std::string name = "TestBlast";
    world.templates().Register(name, [](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* go = scene.CreateGameObject("TestBlast", parent);
        auto* p = go->AddComponent<engine::ParticleSystem>();
        p->main.duration = 0.2f;
        p->main.loop = false;
        // Creating a copy does not start it, so an effect that is playing was started by the
        // keeper.
        p->main.playOnAwake = false;
        p->main.startLifetime = engine::MinMaxFloat(0.2f);
        p->emission.rateOverTime = engine::MinMaxFloat(0.0f);
        p->emission.SetSingleBurst(3);
        // The template asks to be destroyed when it stops. The keeper has to get round that for
        // the copies it keeps, which are expected to be hidden instead.
        p->main.stopAction = engine::ParticleSystemStopAction::Destroy;
        return go;
    });
    // Collects the copies still alive among the scene's root objects, hidden ones included, and
    // leaves out those already discarded.
    auto copies = [&] {
        std::vector<engine::GameObject*> out;
        for (const auto& root : world.scene().roots())
            if (root->name() == "TestBlast" && !root->isDiscarded()) out.push_back(root.get());
        return out;
    };
    game::KeptEffects& kept = game::KeptEffects::Of(world);
    EXPECT_EQ(&kept, &game::KeptEffects::Of(world));  // one per world

    engine::GameObject* first = kept.Play(world, name, glm::vec3(1, 0, 0));
    // The ids used by one new copy are measured around the second play, which has to create one
    // because the first is still running.
    const int before = engine::Object::NextInstanceID();
    engine::GameObject* second = kept.Play(world, name, glm::vec3(2, 0, 0));
    const int idsPerCopy = engine::Object::NextInstanceID() - before;
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);  // the first still plays
    EXPECT_GT(idsPerCopy, 0);
    // A copy needs 0.2 s of emission and up to 0.2 s of particle life, so both are done well
    // within a second.
    world.StepSeconds(1.0);
    ASSERT_EQ(copies().size(), 2u);
    for (engine::GameObject* c : copies()) EXPECT_FALSE(c->activeSelf()) << "hidden when done";

    const int reuse = engine::Object::NextInstanceID();
    engine::GameObject* again = kept.Play(world, name, glm::vec3(3, 0, 4));
    EXPECT_TRUE(again == first || again == second);
    // Showing a kept copy again creates no object, yet the id counter must move on by as much as a
    // new copy would have used.
    EXPECT_EQ(engine::Object::NextInstanceID() - reuse, idsPerCopy);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform()->position(), glm::vec3(3, 0, 4));
    EXPECT_TRUE(again->GetComponent<engine::ParticleSystem>()->isPlaying());
    EXPECT_EQ(copies().size(), 2u);

    // All these plays happen at the same game time, so none can finish in between. One of the two
    // existing copies is idle and is taken first; the other kMaxKept + 1 plays need new copies,
    // which makes kMaxKept + 3 in all. Once they finish, the three beyond the limit destroy
    // themselves.
    for (std::size_t i = 0; i < game::KeptEffects::kMaxKept + 2; ++i)
        kept.Play(world, name, glm::vec3(0));
    EXPECT_EQ(kept.KeptCount(), game::KeptEffects::kMaxKept);
    world.StepSeconds(1.0);
    EXPECT_EQ(copies().size(), game::KeptEffects::kMaxKept);  // the extra copies went
    // A name that was not registered as a template gives null, so callers must check the result.
    EXPECT_EQ(kept.Play(world, "NoSuchTemplate", glm::vec3(0)), nullptr);
}
