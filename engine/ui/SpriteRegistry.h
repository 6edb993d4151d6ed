#pragma once
// Names of the UI sprites and their native sizes. Images refer to sprites by id; the renderer
// owns the pixels (a procedural atlas in the app) and looks them up by the same id.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

/// What the UI knows about one sprite.
struct SpriteInfo {
    std::string name;      ///< unique name
    glm::vec2 size{0.0f};  ///< native size, pixels (used for aspect and SetNativeSize)
    /// Nine-slice border, pixels: left, bottom, right, top (all 0: the sprite only stretches).
    glm::vec4 border{0.0f};
};

/// Sprite names to ids (0, 1, 2, ... in registration order).
class SpriteRegistry {
public:
    /// The registry images use when given a sprite name.
    static SpriteRegistry& Default();

    /// Registers a sprite and returns its id. A name registered before keeps its id and takes
    /// the new size. An empty name is logged and gets -1.
    int Register(std::string name, glm::vec2 size);
    /// Sets the nine-slice border of a registered sprite (left, bottom, right, top, pixels);
    /// negative values, or borders wider or taller than the sprite, are logged and refused.
    bool SetBorder(int id, glm::vec4 border);
    /// Id of a named sprite, or -1.
    int Find(std::string_view name) const;
    /// The sprite with this id, or nullptr.
    const SpriteInfo* Get(int id) const;
    /// Number of registered sprites.
    int Count() const { return static_cast<int>(sprites_.size()); }
    /// Forgets every sprite (ids start again at 0).
    void Clear();

private:
    std::vector<SpriteInfo> sprites_;
    std::unordered_map<std::string, int> byName_;
};

}  // namespace engine
