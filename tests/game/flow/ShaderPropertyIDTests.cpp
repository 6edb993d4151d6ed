#include "game/flow/ShaderPropertyID.h"

#include "engine/render/Material.h"
#include "engine/render/Shader.h"

#include <gtest/gtest.h>

using game::ShaderPropertyID;

// The game's ids address the same material slots the renderer reads: a value written through
// an id is the one the material's own accessors return.
TEST(ShaderPropertyID, IdsReachTheMaterialSlotsTheRendererReads) {
    engine::Material material;
    material.SetColor(ShaderPropertyID::_Color(), {0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(material.color(), glm::vec4(0.25f, 0.5f, 0.75f, 1.0f));

    material.SetTexture(ShaderPropertyID::_MainTex(), "Belt");
    EXPECT_EQ(material.mainTexture(), "Belt");
    material.SetTextureOffset(ShaderPropertyID::_MainTex(), {0.0f, 0.5f});
    EXPECT_EQ(material.mainTextureOffset(), glm::vec2(0.0f, 0.5f));

    material.SetTexture(ShaderPropertyID::_DoubleColorMap(), "Stripes");
    EXPECT_EQ(material.GetTexture(ShaderPropertyID::_DoubleColorMap()), "Stripes");
    EXPECT_EQ(material.mainTexture(), "Belt") << "a second texture must not replace the main one";
    EXPECT_EQ(engine::Shader::PropertyName(ShaderPropertyID::_DoubleColorMap()), "_DoubleColorMap");
}
