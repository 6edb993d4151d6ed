#pragma once
// An axis-aligned rectangle in the local space of a RectTransform (canvas units).

#include <glm/vec2.hpp>

namespace engine {

/// Rectangle given by its lower-left corner and size. UI rects are in canvas units, relative
/// to the pivot of the RectTransform they belong to.
struct Rect {
    float x = 0.0f;       ///< left edge
    float y = 0.0f;       ///< bottom edge
    float width = 0.0f;   ///< size along x
    float height = 0.0f;  ///< size along y

    /// Left edge.
    float xMin() const { return x; }
    /// Bottom edge.
    float yMin() const { return y; }
    /// Right edge.
    float xMax() const { return x + width; }
    /// Top edge.
    float yMax() const { return y + height; }
    /// Lower-left corner.
    glm::vec2 min() const { return {x, y}; }
    /// Upper-right corner.
    glm::vec2 max() const { return {x + width, y + height}; }
    /// Width and height.
    glm::vec2 size() const { return {width, height}; }
    /// Middle point.
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// True when p lies inside; the lower and left edges count as inside, the upper and right
    /// edges do not, so two rects that share an edge never both contain a point on it.
    bool Contains(glm::vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    /// Exact comparison of all four values.
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
