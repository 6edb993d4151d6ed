#pragma once
// Shader property ids and global shader values. A property id is a small stable integer per
// property name, so hot paths (property blocks, per-frame material writes) never hash strings.

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// Static access to property ids and to the values every shader can read
/// ("_BackgroundDesaturation"). Ids and globals are process-wide (a material and the renderer
/// must agree on an id without sharing an object); the game runs on one thread.
class Shader {
public:
    /// Id of a property name: the same id for the same name for the whole run, never 0.
    /// An empty name is a mistake: it is logged and gives 0 (no property).
    static int PropertyToID(std::string_view name);
    /// Name of an id, or an empty string for an id that PropertyToID never returned.
    static const std::string& PropertyName(int id);

    /// Sets a global float (ids from PropertyToID; an unknown id is logged and ignored).
    static void SetGlobalFloat(int id, float value);
    static void SetGlobalFloat(std::string_view name, float value) {
        SetGlobalFloat(PropertyToID(name), value);
    }
    /// A global float, or 0 when never set.
    static float GetGlobalFloat(int id);
    static float GetGlobalFloat(std::string_view name) {
        return GetGlobalFloat(PropertyToID(name));
    }
    /// Sets a global colour (linear RGBA).
    static void SetGlobalColor(int id, const glm::vec4& value);
    static void SetGlobalColor(std::string_view name, const glm::vec4& value) {
        SetGlobalColor(PropertyToID(name), value);
    }
    /// A global colour, or transparent black when never set.
    static glm::vec4 GetGlobalColor(int id);
    /// Sets a global four-component vector.
    static void SetGlobalVector(int id, const glm::vec4& value);
    /// A global vector, or zero when never set.
    static glm::vec4 GetGlobalVector(int id);
    /// True when a global float, colour or vector was set for the id.
    static bool HasGlobal(int id);

    /// Every global float as (id, value), in the order first set (for the renderer's upload).
    static const std::vector<std::pair<int, float>>& GlobalFloats();
    /// Every global colour or vector as (id, value), in the order first set.
    static const std::vector<std::pair<int, glm::vec4>>& GlobalVectors();
    /// Incremented by every global write, so a renderer can skip unchanged uploads.
    static std::uint32_t GlobalsVersion();
    /// Forgets every global value (ids stay). For tests and application start-up.
    static void ResetGlobals();
};

}  // namespace engine
