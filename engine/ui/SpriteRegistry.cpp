#include "engine/ui/SpriteRegistry.h"

#include "engine/core/Log.h"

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
        sprites_[it->second].size = size;
        return it->second;
    }
    const int id = static_cast<int>(sprites_.size());
    byName_.emplace(name, id);
    sprites_.push_back({std::move(name), size});
    return id;
}

int SpriteRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? -1 : it->second;
}

const SpriteInfo* SpriteRegistry::Get(int id) const {
    if (id < 0 || id >= Count()) return nullptr;
    return &sprites_[id];
}

void SpriteRegistry::Clear() {
    sprites_.clear();
    byName_.clear();
}

}  // namespace engine
