#pragma once
// The project's layer table (32 named layers) and helpers for layer masks.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// Layer names by index, as in the project settings. Index lookups by name return -1 when
/// the name is unknown.
class Layers {
public:
    /// Index of a named layer, or -1.
    static int NameToLayer(std::string_view name);
    /// Name of a layer index ("" when unnamed or out of range).
    static std::string LayerToName(int index);
    /// Renames a layer slot (project set-up, tests).
    static void SetLayerName(int index, std::string name);
    /// Mask with the bits of the named layers; unknown names are skipped with a warning.
    static unsigned GetMask(std::initializer_list<std::string_view> names);
    /// Mask of one layer index (0 when out of range).
    static unsigned MaskOf(int index) { return index >= 0 && index < 32 ? (1u << index) : 0u; }
    /// Every layer.
    static constexpr unsigned kAll = 0xffffffffu;

private:
    static std::array<std::string, 32>& Table();
};

}  // namespace engine
