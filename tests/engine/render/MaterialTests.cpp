/*
 * Checks the chain of values that shading reads: property ids made from names, global shader
 * values, per-material values and per-renderer overrides. Names are turned into ids, and either
 * form reaches the same stored value. The tests also pin down who owns what: a material copy and a
 * renderer's property block must not change with their source. Refused input is expected to log
 * one error and leave the stored state alone.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(ShaderTest, PropertyIdsAreStablePerName) {
    const int color = Shader::PropertyToID("_Color");
    EXPECT_EQ(Shader::PropertyToID("_Color"), color);
    EXPECT_NE(Shader::PropertyToID("_DoubleColorMap"), color);
    EXPECT_EQ(Shader::PropertyName(color), "_Color");
    // Real ids stay above zero, which leaves 0 free as the answer for a name that is refused.
    EXPECT_GT(color, 0);

    LogCapture log;
    EXPECT_EQ(Shader::PropertyToID(""), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(ShaderTest, GlobalValuesAreSharedAndResettable) {
    // Globals are static and shared by the whole process, so values left by another test would
    // break the checks for an unset property.
    Shader::ResetGlobals();
    const int id = Shader::PropertyToID("_BackgroundDesaturation");
    EXPECT_FALSE(Shader::HasGlobal(id));
    // An unset float also reads as 0, so only HasGlobal can tell it apart from a stored 0.
    EXPECT_EQ(Shader::GetGlobalFloat(id), 0.0f);

    const auto version = Shader::GlobalsVersion();
    Shader::SetGlobalFloat("_BackgroundDesaturation", 0.35f);
    EXPECT_EQ(Shader::GetGlobalFloat(id), 0.35f);
    // Only growth is checked, not an exact step, so code that watches the version should compare
    // it rather than count on increments of one.
    EXPECT_GT(Shader::GlobalsVersion(), version);
    Shader::SetGlobalFloat(id, 0.0f);  // the game writes 0 on quit
    EXPECT_EQ(Shader::GetGlobalFloat("_BackgroundDesaturation"), 0.0f);
    // Writing 0 keeps the entry instead of removing it, and the writes by name and by id landed on
    // one entry, so the size is 1.
    ASSERT_EQ(Shader::GlobalFloats().size(), 1u);

    LogCapture log;
    Shader::SetGlobalFloat(987654, 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "an id that PropertyToID never gave is refused";
    Shader::ResetGlobals();
    EXPECT_FALSE(Shader::HasGlobal(id));
}

TEST(MaterialTest, TextureTilingAndOffsetArePerProperty) {
    auto belt = Material::Create("Belt");
    belt->SetTexture("_DoubleColorMap", "arrows");
    belt->SetTextureScale("_DoubleColorMap", {1.0f, 4.0f});
    belt->SetTextureOffset("_DoubleColorMap", {0.0f, -0.25f});
    EXPECT_EQ(belt->GetTextureScale("_DoubleColorMap"), glm::vec2(1.0f, 4.0f));
    EXPECT_EQ(belt->GetTextureOffset("_DoubleColorMap"), glm::vec2(0.0f, -0.25f));
    EXPECT_EQ(belt->mainTextureScale(), glm::vec2(1.0f))
        << "other texture properties keep unit tiling";
    EXPECT_EQ(belt->GetTexture(Shader::PropertyToID("_DoubleColorMap")), "arrows");

    // A runtime copy (the belt's sliding materials) scrolls on its own.
    auto copy = Material::CreateCopy(*belt);
    EXPECT_NE(copy->id(), belt->id());
    // Only the offset is written on the copy. The original must keep -0.25, while the scale of (1,
    // 4) must have come across with the copy.
    copy->SetTextureOffset("_DoubleColorMap", {0.0f, -0.5f});
    EXPECT_EQ(belt->GetTextureOffset("_DoubleColorMap"), glm::vec2(0.0f, -0.25f));
    EXPECT_EQ(copy->GetTextureScale("_DoubleColorMap"), glm::vec2(1.0f, 4.0f));
}

TEST(MaterialTest, FloatsDepthTestAndQueues) {
    Material pipe("Pipe");
    EXPECT_EQ(pipe.zTest(), CompareFunction::LessEqual);
    pipe.SetFloat("_ZTestMode", 8.0f);
    // The depth test is read from the same float property, so writing 8 through SetFloat is enough
    // to switch it to Always.
    EXPECT_EQ(pipe.zTest(), CompareFunction::Always);
    EXPECT_EQ(pipe.GetFloat("_ZTestMode"), 8.0f);

    EXPECT_FALSE(pipe.isTransparent());
    EXPECT_EQ(pipe.renderQueue(), RenderQueue::Geometry);
    pipe.SetBlendMode(BlendMode::Transparent);
    EXPECT_TRUE(pipe.isTransparent());
    // No queue was set by hand, so the queue follows the blend mode from Geometry to Transparent.
    EXPECT_EQ(pipe.renderQueue(), RenderQueue::Transparent);

    LogCapture log;
    // The version is taken before two refused writes. It must not move, since a new version would
    // report a change that never happened.
    const auto v = pipe.version();
    pipe.SetFloat("_ZTestMode", std::nanf(""));
    pipe.SetRenderQueue(-7);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(pipe.version(), v);
    EXPECT_EQ(pipe.GetFloat("_ZTestMode"), 8.0f);
}

TEST(MaterialPropertyBlockTest, RendererKeepsItsOwnCopyOfTheOverrides) {
    World world;
    auto veil = world.scene().CreateGameObject("veil")->AddComponent<MeshRenderer>(
        MeshLibrary::Primitive(PrimitiveType::Quad), Material::Create("Veil"));
    EXPECT_FALSE(veil->HasPropertyBlock());
    // Without overrides the pointer is null, so callers must check before they read through it.
    EXPECT_EQ(veil->propertyBlock(), nullptr);

    MaterialPropertyBlock block;
    block.SetColor("_Color", {0.2f, 0.4f, 0.6f, 1.0f});
    block.SetFloat("_DissolveValue", 0.5f);
    veil->SetPropertyBlock(block);
    block.SetFloat("_DissolveValue",
                   0.0f);  // reusing the caller's block must not reach the renderer

    // ASSERT rather than EXPECT, because the next lines dereference the block pointer and would
    // crash if it were null.
    ASSERT_TRUE(veil->HasPropertyBlock());
    EXPECT_EQ(veil->propertyBlock()->GetFloat("_DissolveValue"), 0.5f);
    EXPECT_EQ(veil->propertyBlock()->GetColor("_Color"), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(veil->sharedMaterial()->color(), glm::vec4(1.0f))
        << "the shared material is untouched";

    MaterialPropertyBlock read;
    // Fills the caller's block with the renderer's overrides, so edits to it take effect only when
    // it is set again.
    veil->GetPropertyBlock(read);
    EXPECT_TRUE(read.HasProperty(Shader::PropertyToID("_DissolveValue")));
    read.Clear();
    // Setting an empty block is how overrides are removed: the renderer then reports no block at
    // all, not an empty one.
    veil->SetPropertyBlock(read);
    EXPECT_FALSE(veil->HasPropertyBlock());
}
