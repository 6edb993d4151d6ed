/*
 * Collects a sparse set of overrides in the same ShaderProperties storage that materials use, and
 * raises version_ on each accepted write. The name overloads resolve the name and forward to the
 * id overloads, which hold the checks.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include "engine/core/Log.h"
#include "engine/render/Shader.h"

#include <cmath>

namespace engine {

// A rejected id or value leaves the earlier override and the version unchanged.
void MaterialPropertyBlock::SetFloat(int id, float value) {
    if (id <= 0) return;  // PropertyToID already logged the bad name
    if (!std::isfinite(value)) {
        Log::Error("MaterialPropertyBlock: ignored a non-finite value for '{}'",
                   Shader::PropertyName(id));
        return;
    }
    values_.SetFloat(id, value);
    ++version_;
}
void MaterialPropertyBlock::SetFloat(std::string_view name, float value) {
    SetFloat(Shader::PropertyToID(name), value);
}

void MaterialPropertyBlock::SetColor(int id, const glm::vec4& color) {
    if (id <= 0) return;
    values_.SetVector(id, color);
    ++version_;
}
void MaterialPropertyBlock::SetColor(std::string_view name, const glm::vec4& color) {
    SetColor(Shader::PropertyToID(name), color);
}

void MaterialPropertyBlock::SetTexture(int id, std::string texture) {
    if (id <= 0) return;
    values_.Texture(id).texture = std::move(texture);
    ++version_;
}

// Tiling and offset are written together, so one call raises the version once. For example (2, 1,
// 0.5, 0) gives scale (2, 1) and offset (0.5, 0), and the slot's texture name is kept.
void MaterialPropertyBlock::SetTextureScaleOffset(int id, const glm::vec4& st) {
    if (id <= 0) return;
    TextureSlot& slot = values_.Texture(id);
    slot.scale = {st.x, st.y};
    slot.offset = {st.z, st.w};
    ++version_;
}

// A result of 0 may be a stored 0 or no override; HasProperty tells them apart.
float MaterialPropertyBlock::GetFloat(int id) const {
    const float* f = values_.FindFloat(id);
    return f ? *f : 0.0f;
}
float MaterialPropertyBlock::GetFloat(std::string_view name) const {
    return GetFloat(Shader::PropertyToID(name));
}

glm::vec4 MaterialPropertyBlock::GetColor(int id) const {
    const glm::vec4* v = values_.FindVector(id);
    return v ? *v : glm::vec4(0.0f);
}
glm::vec4 MaterialPropertyBlock::GetColor(std::string_view name) const {
    return GetColor(Shader::PropertyToID(name));
}

// The version moves forward and is not reset, so a holder comparing versions notices that the
// overrides are gone.
void MaterialPropertyBlock::Clear() {
    values_.Clear();
    ++version_;
}

}  // namespace engine
