/*
 * Stores each sprite at the vector index equal to its id, with a map from name to that index for
 * lookups by name. Registering a known name updates its size in place, so ids already handed out
 * stay valid until Clear.
 */
#include "engine/ui/SpriteRegistry.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine {

SpriteRegistry& SpriteRegistry::Default() {
    static SpriteRegistry registry;
    return registry;
}

int SpriteRegistry::Register(std::string name, glm::vec2 size) {
    if (name.empty()) {
        Log::Error("SpriteRegistry: a sprite needs a name");
        return -1;
    }
    if (auto it = byName_.find(name); it != byName_.end()) {
        if (sprites_[it->second].size != size) {
            sprites_[it->second].size = size;
            Canvas::MarkAllLayoutsChanged();  // native sizes are layout sizes
        }
        return it->second;
    }
    const int id = static_cast<int>(sprites_.size());
    // The map copies the name before the next line moves it into the vector; swapped, the key
    // would come from a moved-from string.
    byName_.emplace(name, id);
    sprites_.push_back({std::move(name), size});
    return id;
}

bool SpriteRegistry::SetBorder(int id, glm::vec4 border) {
    if (id < 0 || id >= Count()) {
        Log::Error("SpriteRegistry: no sprite {} to give a border", id);
        return false;
    }
    SpriteInfo& info = sprites_[static_cast<std::size_t>(id)];
    // NaN makes every comparison below false, so without this test it would pass as a fitting
    // border.
    const bool finite = std::isfinite(border.x) && std::isfinite(border.y) &&
                        std::isfinite(border.z) && std::isfinite(border.w);
    // Opposite edges are summed: on a 64 pixel wide sprite, left 40 and right 30 make 70 and are
    // refused.
    if (!finite || border.x < 0.0f || border.y < 0.0f || border.z < 0.0f || border.w < 0.0f ||
        border.x + border.z > info.size.x || border.y + border.w > info.size.y) {
        Log::Error("SpriteRegistry: border ({}, {}, {}, {}) does not fit sprite '{}' of {}x{}",
                   border.x, border.y, border.z, border.w, info.name, info.size.x, info.size.y);
        return false;
    }
    info.border = border;
    return true;
}

int SpriteRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? -1 : it->second;
}

// The pointer leads into the vector, so a Register that grows it, or a Clear, invalidates it.
const SpriteInfo* SpriteRegistry::Get(int id) const {
    if (id < 0 || id >= Count()) return nullptr;
    return &sprites_[id];
}

void SpriteRegistry::Clear() {
    sprites_.clear();
    byName_.clear();
    Canvas::MarkAllLayoutsChanged();
}

}  // namespace engine
