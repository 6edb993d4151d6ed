#include "game/flow/ShaderPropertyID.h"

#include "engine/render/Shader.h"

#include <gtest/gtest.h>

using game::ShaderPropertyID;

TEST(ShaderPropertyID, IdsAreTheEnginesIdsForTheNames) {
    EXPECT_EQ(ShaderPropertyID::_MainTex(), engine::Shader::PropertyToID("_MainTex"));
    EXPECT_EQ(ShaderPropertyID::_Color(), engine::Shader::PropertyToID("_Color"));
    EXPECT_EQ(ShaderPropertyID::_DoubleColorMap(), engine::Shader::PropertyToID("_DoubleColorMap"));
    EXPECT_NE(ShaderPropertyID::_MainTex(), 0);
    EXPECT_NE(ShaderPropertyID::_MainTex(), ShaderPropertyID::_Color());
    EXPECT_NE(ShaderPropertyID::_Color(), ShaderPropertyID::_DoubleColorMap());
    EXPECT_EQ(engine::Shader::PropertyName(ShaderPropertyID::_DoubleColorMap()), "_DoubleColorMap");
}
