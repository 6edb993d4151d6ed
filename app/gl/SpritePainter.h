#pragma once
// Draws anti-aliased vector shapes into one region of the texture atlas. The icons of the game
// (coin, bomb, skills, year pictures, arrows...) are painted with it at start-up, so the app
// needs no image files.

#include "app/gl/TextureAtlas.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <vector>

namespace app {

/// Paints into one atlas region. Coordinates are fractions of the region, x right and y up
/// (0,0 bottom-left, 1,1 top-right); lengths are fractions of the region's width. Colours are
/// straight RGBA 0..1; the atlas stores premultiplied alpha. Each shape is composited over what
/// is already there, with edges smoothed over `soft` pixels (1 = plain anti-aliasing; larger
/// values blur, for shadows and glows).
class SpritePainter {
public:
    SpritePainter(TextureAtlas& atlas, const AtlasRegion& region);

    /// A filled circle.
    void Circle(glm::vec2 centre, float radius, const glm::vec4& color, float soft = 1.0f);
    /// A circle outline of the given thickness.
    void Ring(glm::vec2 centre, float radius, float thickness, const glm::vec4& color,
              float soft = 1.0f);
    /// A filled rectangle with rounded corners.
    void RoundedRect(glm::vec2 min, glm::vec2 max, float radius, const glm::vec4& color,
                     float soft = 1.0f);
    /// A filled polygon (any simple outline, points in order).
    void Polygon(const std::vector<glm::vec2>& points, const glm::vec4& color, float soft = 1.0f);
    /// A line with round caps.
    void Line(glm::vec2 a, glm::vec2 b, float width, const glm::vec4& color, float soft = 1.0f);
    /// A polyline with round joins.
    void Polyline(const std::vector<glm::vec2>& points, float width, const glm::vec4& color,
                  float soft = 1.0f);
    /// A star with `points` tips between the two radii, first tip straight up.
    void Star(glm::vec2 centre, int points, float outer, float inner, const glm::vec4& color,
              float soft = 1.0f);
    /// Fills by an arbitrary signed distance (fraction units, negative inside).
    void Shape(const std::function<float(glm::vec2)>& distance, const glm::vec4& color,
               float soft = 1.0f);
    /// Multiplies the alpha of every painted pixel by a radial falloff from the centre
    /// (1 at the centre to 0 at radius 0.5), for soft particles.
    void RadialFade();

    /// The points of a star outline (for shapes combined by the caller).
    static std::vector<glm::vec2> StarPoints(glm::vec2 centre, int points, float outer,
                                             float inner);

private:
    /// Composites the shape over the pixels of the box [lo, hi] (fraction units) and a margin.
    template <typename Distance>
    void Fill(const Distance& distance, const glm::vec4& color, float soft, glm::vec2 lo,
              glm::vec2 hi);

    TextureAtlas& atlas_;
    AtlasRegion region_;
};

}  // namespace app
