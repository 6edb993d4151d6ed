#pragma once
// A named set of colours a renderer can cycle through.

#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace game {

/// A named colour palette.
struct ColorPalette {
    /// Name palettes are looked up by.
    std::string Name;
    /// The colours, RGBA 0..1.
    std::vector<glm::vec4> Colors;

    /// Number of colours.
    int ColorsCount() const { return static_cast<int>(Colors.size()); }
};

}  // namespace game
