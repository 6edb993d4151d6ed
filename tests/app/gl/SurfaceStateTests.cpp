/*
 * Checks how a material and an optional property block are reduced to what drawing needs: a
 * surface state, a batch key and an instance colour. Colour stays out of the key and is fetched
 * separately, so objects that differ only in colour share a key.
 */
#include "app/gl/SurfaceState.h"

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"

#include <gtest/gtest.h>

namespace {

using app::Shading;
using app::SurfaceState;

TEST(SurfaceState, ShaderNamesChooseTheShading) {
    EXPECT_EQ(SurfaceState::ShadingOf("Standard"), Shading::Lit);
    EXPECT_EQ(SurfaceState::ShadingOf("Unlit/Color"), Shading::Unlit);
    EXPECT_EQ(SurfaceState::ShadingOf("Sprites/Default"), Shading::Unlit);
    // The name need not match exactly: this one and the bare "DoubleColor" used in the next test
    // both select the same shading.
    EXPECT_EQ(SurfaceState::ShadingOf("Custom/DoubleColorScroll"), Shading::DoubleColor);
}

TEST(SurfaceState, ReadsMaterialThenOverrides) {
    engine::Material m("Band", "DoubleColor");
    m.SetSecondColor({0, 1, 0, 1});
    m.SetTexture("_DoubleColorMap", "Chevron");
    m.SetTextureScale("_DoubleColorMap", {1, 4});
    m.SetBlendMode(engine::BlendMode::Additive);
    engine::MaterialPropertyBlock block;
    block.SetFloat("_DissolveValue", 1.7f);
    const SurfaceState s = SurfaceState::From(&m, &block);
    EXPECT_EQ(s.shading, Shading::DoubleColor);
    EXPECT_EQ(s.blend, engine::BlendMode::Additive);
    EXPECT_EQ(s.secondColor, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(s.doubleColorMap, "Chevron");
    // Scale sits in xy and offset in zw; the offset was not set and stays 0.
    EXPECT_EQ(s.doubleScaleOffset, glm::vec4(1, 4, 0, 0));
    EXPECT_EQ(s.dissolve, 1.0f);  // clamped
    EXPECT_EQ(SurfaceState::From(nullptr, nullptr).shading, Shading::Lit);
}

TEST(BatchKey, IgnoresColourOnly) {
    engine::Material a("A"), b("B");
    a.SetColor({1, 0, 0, 1});
    b.SetColor({0, 0, 1, 1});
    EXPECT_EQ(app::BatchKeyOf(a), app::BatchKeyOf(b));
    // The colours still differ, so the texture alone must separate the keys.
    b.SetMainTexture("Checker");
    EXPECT_NE(app::BatchKeyOf(a), app::BatchKeyOf(b));
    engine::Material c("C");
    c.SetBlendMode(engine::BlendMode::Transparent);
    EXPECT_NE(app::BatchKeyOf(a), app::BatchKeyOf(c));

    engine::MaterialPropertyBlock colour, other;
    colour.SetColor("_Color", {1, 1, 0, 1});
    other.SetFloat("_DissolveValue", 0.3f);
    // A block holding only a colour has key 0, the value that marks no batching difference.
    EXPECT_EQ(app::BatchKeyOf(colour), 0u);
    EXPECT_NE(app::BatchKeyOf(other), 0u);
    // The block's colour wins, then the material's, then white when both are null.
    EXPECT_EQ(app::InstanceColor(&a, &colour), glm::vec4(1, 1, 0, 1));
    EXPECT_EQ(app::InstanceColor(&a, &other), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(app::InstanceColor(nullptr, nullptr), glm::vec4(1.0f));
}

}  // namespace
