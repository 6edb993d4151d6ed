/*
 * Keeps floats, vectors and texture slots in three separate lists, each searched linearly by id.
 * Writing an id that is already listed replaces its value in place, and a new id is appended, so
 * ids stay unique within a list and keep the order first set. The same id may still appear in more
 * than one list.
 */
#include "engine/render/ShaderProperties.h"

namespace engine {
namespace {

template <typename T>
T* FindIn(std::vector<std::pair<int, T>>& list, int id) {
    for (auto& entry : list)
        if (entry.first == id) return &entry.second;
    return nullptr;
}

template <typename T>
const T* FindIn(const std::vector<std::pair<int, T>>& list, int id) {
    for (const auto& entry : list)
        if (entry.first == id) return &entry.second;
    return nullptr;
}

}  // namespace

void ShaderProperties::SetFloat(int id, float value) {
    if (float* f = FindIn(floats_, id)) {
        *f = value;
        return;
    }
    floats_.emplace_back(id, value);
}

const float* ShaderProperties::FindFloat(int id) const {
    return FindIn(floats_, id);
}

void ShaderProperties::SetVector(int id, const glm::vec4& value) {
    if (glm::vec4* v = FindIn(vectors_, id)) {
        *v = value;
        return;
    }
    vectors_.emplace_back(id, value);
}

const glm::vec4* ShaderProperties::FindVector(int id) const {
    return FindIn(vectors_, id);
}

// The reference points into the vector, so finish with it before adding another slot or clearing:
// growth can move the elements.
TextureSlot& ShaderProperties::Texture(int id) {
    if (TextureSlot* t = FindIn(textures_, id)) return *t;
    textures_.emplace_back(id, TextureSlot{});
    return textures_.back().second;
}

const TextureSlot* ShaderProperties::FindTexture(int id) const {
    return FindIn(textures_, id);
}

void ShaderProperties::Clear() {
    floats_.clear();
    vectors_.clear();
    textures_.clear();
}

}  // namespace engine
