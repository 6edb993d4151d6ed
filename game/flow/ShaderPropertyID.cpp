/*
 * Looks up each id on its accessor's first call and keeps it in a function-local static.
 */
#include "game/flow/ShaderPropertyID.h"

#include "engine/render/Shader.h"

namespace game {

int ShaderPropertyID::_MainTex() {
    // Later calls skip the lookup; C++ runs this initialiser once, even across threads.
    static const int id = engine::Shader::PropertyToID("_MainTex");
    return id;
}

int ShaderPropertyID::_Color() {
    static const int id = engine::Shader::PropertyToID("_Color");
    return id;
}

int ShaderPropertyID::_DoubleColorMap() {
    static const int id = engine::Shader::PropertyToID("_DoubleColorMap");
    return id;
}

}  // namespace game
