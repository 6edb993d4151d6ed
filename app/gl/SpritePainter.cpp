/*
 * Turns each shape into a signed distance function, negative inside, and rasterises it straight
 * into atlas pixels. The shape methods build a distance and a bounding box and hand both to Fill,
 * which converts distance to coverage and blends over what the region already holds. Shapes
 * painted later therefore lie on top of earlier ones. RadialFade works differently: it rescales
 * the pixels already present, so it belongs after the shapes it should soften.
 */
#include "app/gl/SpritePainter.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>

namespace app {
namespace {

// Projects p onto the segment and clamps to its ends, which is what gives lines their round caps.
// A zero-length segment measures from a instead of dividing by zero.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float len2 = glm::dot(ba, ba);
    const float h = len2 > 0.0f ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h);
}

// Takes the nearest edge for the size and an even-odd ray test for the sign. Fewer than three
// points yield a huge distance, so nothing is painted.
float PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& v) {
    if (v.size() < 3) return 1e9f;
    float d = 1e9f;
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, SegmentDistance(p, v[j], v[i]));
        const bool crosses = (v[i].y > p.y) != (v[j].y > p.y);
        // The edge's ends lie on different sides of p.y here, so the divisor is never zero.
        if (crosses && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

}  // namespace

SpritePainter::SpritePainter(TextureAtlas& atlas, const AtlasRegion& region)
    : atlas_(atlas), region_(region) {}

template <typename Distance>
void SpritePainter::Fill(const Distance& distance, const glm::vec4& color, float soft, glm::vec2 lo,
                         glm::vec2 hi) {
    if (!region_.valid()) return;
    const float scale = static_cast<float>(region_.width);  // pixels per fraction unit
    // Keeps the ramp at least half a pixel wide, so a soft of 0 can't divide by zero.
    const float edge = std::max(soft, 0.5f);
    // Only pixels near the shape's box can be touched by it.
    const float margin = edge + 2.0f;
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x * scale - margin)));
    const int x1 = std::min(region_.width, static_cast<int>(std::ceil(hi.x * scale + margin)));
    // Atlas rows count downwards while y runs up, so the top of the box, hi.y, gives the first
    // row.
    const int y0 =
        std::max(0, static_cast<int>(std::floor(region_.height - hi.y * scale - margin)));
    const int y1 = std::min(region_.height,
                            static_cast<int>(std::ceil(region_.height - lo.y * scale + margin)));
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            // Pixel centre in fraction units, y up.
            const glm::vec2 p((px + 0.5f) / scale, (region_.height - py - 0.5f) / scale);
            // The ramp is centred on the outline: with soft 1, a pixel centre on it gets 0.5, half
            // a pixel inside gets 1 and half a pixel outside gets 0.
            const float coverage = std::clamp(0.5f - distance(p) * scale / edge, 0.0f, 1.0f);
            if (coverage <= 0.0f) continue;
            const float a = color.a * coverage;
            const int x = region_.x + px, y = region_.y + py;
            const glm::vec4 dst = atlas_.Read(x, y);
            // Premultiplied "over".
            const glm::vec4 src(glm::vec3(color) * a, a);
            atlas_.Write(x, y, src + dst * (1.0f - a));
        }
    }
}

void SpritePainter::Shape(const std::function<float(glm::vec2)>& distance, const glm::vec4& color,
                          float soft) {
    Fill(distance, color, soft, {0.0f, 0.0f}, {1.0f, 1.0f});
}

void SpritePainter::Circle(glm::vec2 c, float r, const glm::vec4& color, float soft) {
    Fill([=](glm::vec2 p) { return glm::length(p - c) - r; }, color, soft, c - r, c + r);
}

void SpritePainter::Ring(glm::vec2 c, float r, float t, const glm::vec4& color, float soft) {
    const float outer = r + t * 0.5f;
    Fill([=](glm::vec2 p) { return std::abs(glm::length(p - c) - r) - t * 0.5f; }, color, soft,
         c - outer, c + outer);
}

void SpritePainter::RoundedRect(glm::vec2 lo, glm::vec2 hi, float radius, const glm::vec4& color,
                                float soft) {
    const glm::vec2 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    // A larger radius would turn the inner box below inside out.
    radius = std::min({radius, half.x, half.y});
    Fill(
        [=](glm::vec2 p) {
            // q measures from the box left after taking the radius off each side. In a unit square
            // with radius 0.2, the middle of the right side has q = (0.2, -0.3) and distance 0,
            // while the corner has q = (0.2, 0.2) and distance 0.083, outside.
            const glm::vec2 q = glm::abs(p - centre) - half + radius;
            return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
        },
        color, soft, lo, hi);
}

void SpritePainter::Polygon(const std::vector<glm::vec2>& points, const glm::vec4& color,
                            float soft) {
    if (points.empty()) return;
    glm::vec2 lo = points[0], hi = points[0];
    for (const glm::vec2& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    Fill([&points](glm::vec2 p) { return PolygonDistance(p, points); }, color, soft, lo, hi);
}

void SpritePainter::Line(glm::vec2 a, glm::vec2 b, float width, const glm::vec4& color,
                         float soft) {
    const float h = width * 0.5f;
    Fill([=](glm::vec2 p) { return SegmentDistance(p, a, b) - h; }, color, soft, glm::min(a, b) - h,
         glm::max(a, b) + h);
}

void SpritePainter::Polyline(const std::vector<glm::vec2>& pts, float width, const glm::vec4& color,
                             float soft) {
    if (pts.empty()) return;
    glm::vec2 lo = pts[0], hi = pts[0];
    for (const glm::vec2& p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float h = width * 0.5f;
    // Merging the segments into one distance composites them once, so a translucent colour doesn't
    // build up at the joins. A single point has no segment and paints nothing.
    Fill(
        [&pts, h](glm::vec2 p) {
            float d = 1e9f;
            for (std::size_t i = 1; i < pts.size(); ++i)
                d = std::min(d, SegmentDistance(p, pts[i - 1], pts[i]));
            return d - h;
        },
        color, soft, lo - h, hi + h);
}

std::vector<glm::vec2> SpritePainter::StarPoints(glm::vec2 c, int points, float outer,
                                                 float inner) {
    std::vector<glm::vec2> v;
    points = std::max(points, 2);
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up and goes counter-clockwise: five tips give ten vertices 36 degrees
        // apart, with the tips at even i.
        const float angle = glm::half_pi<float>() +
                            glm::pi<float>() * static_cast<float>(i) / static_cast<float>(points);
        const float r = (i % 2 == 0) ? outer : inner;
        v.push_back(c + r * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    return v;
}

void SpritePainter::Star(glm::vec2 c, int points, float outer, float inner, const glm::vec4& color,
                         float soft) {
    const std::vector<glm::vec2> v = StarPoints(c, points, outer, inner);
    Polygon(v, color, soft);
}

void SpritePainter::RadialFade() {
    for (int py = 0; py < region_.height; ++py) {
        for (int px = 0; px < region_.width; ++px) {
            const glm::vec2 p((px + 0.5f) / region_.width - 0.5f,
                              (py + 0.5f) / region_.height - 0.5f);
            const float t = std::clamp(1.0f - glm::length(p) / 0.5f, 0.0f, 1.0f);
            // Smoothstep eases both ends of the falloff: t = 0.25 becomes about 0.16, while 0.5
            // stays 0.5.
            const float f = t * t * (3.0f - 2.0f * t);
            const int x = region_.x + px, y = region_.y + py;
            // The pixels are premultiplied, so scaling all four channels fades them without
            // shifting the colour.
            atlas_.Write(x, y, atlas_.Read(x, y) * f);
        }
    }
}

}  // namespace app
