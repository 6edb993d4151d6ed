/*
 * Builds the geometry of a sprite or plain rectangle as one quad, a nine-slice grid or a radial
 * fan. BuildMesh first gets the drawing rect, which preserveAspect may have shrunk, then picks the
 * shape from type and the fill settings. BuildSliced reports whether it could draw, and on false
 * BuildMesh goes on to a plain or cropped quad. Sprite sizes and borders are looked up in the
 * registry by id on each use, so an id without an entry draws unsliced and has a preferred size of
 * 0.
 */
#include "engine/ui/Image.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRegistry.h"
#include "engine/ui/UIMesh.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Point of the square [-1, 1]^2 boundary in direction `angle` (radians).
glm::vec2 SquareBoundary(float angle) {
    // Dividing by the larger component pushes the unit vector out to the square's edge: at 45
    // degrees (0.71, 0.71) becomes (1, 1). The divisor cannot be zero, as sine and cosine never
    // vanish together.
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

}  // namespace

void Image::SetSprite(int id) {
    if (id == sprite_) return;
    sprite_ = id;
    LayoutSizesChanged();  // the native size is the preferred size
}

bool Image::SetSprite(std::string_view name) {
    const int id = SpriteRegistry::Default().Find(name);
    if (id < 0) Log::Error("Image '{}': no sprite named '{}'", gameObject()->name(), name);
    SetSprite(id);
    return id >= 0;
}

void Image::SetFillAmount(float amount) {
    // The check has to come before the clamp, because std::clamp lets NaN through.
    if (!std::isfinite(amount)) {
        Log::Error("Image '{}': ignored a non-finite fill amount", gameObject()->name());
        return;
    }
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    const SpriteInfo* info = SpriteRegistry::Default().Get(sprite_);
    if (!info) return;
    RectTransform* rt = rectTransform();
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, info->size.x);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, info->size.y);
}

Rect Image::GetDrawingRect() const {
    RectTransform* rt = rectTransform();
    Rect r = rt->rect();
    const SpriteInfo* info = SpriteRegistry::Default().Get(sprite_);
    if (!preserveAspect || !info || info->size.x <= 0.0f || info->size.y <= 0.0f ||
        r.height <= 0.0f)
        return r;
    const float spriteRatio = info->size.x / info->size.y;
    const float rectRatio = r.width / r.height;
    const glm::vec2 pivot = rt->pivot();
    // The rect is too wide for the sprite, so the width shrinks and the pivot shares out the freed
    // space. A 200 x 100 rect with a square sprite and pivot.x 0.5 becomes 100 wide and moves
    // right by 50. The other branch does the same with the height.
    if (rectRatio > spriteRatio) {
        const float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    } else {
        const float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    }
    return r;
}

LayoutSizes Image::GetLayoutSizes(int axis) const {
    if (sprite_ < 0) return {0.0f, 0.0f, -1.0f};
    const SpriteInfo* info = SpriteRegistry::Default().Get(sprite_);
    return {0.0f, info ? info->size[axis] : 0.0f, -1.0f};
}

void Image::BuildMesh(UIMesh& out) const {
    const Rect r = GetDrawingRect();
    const glm::vec4 c = drawColor();
    // Position is derived from uv, so a quad over part of the uv range covers the same part of the
    // rect and the sprite is cropped, not squeezed.
    auto vertex = [&](glm::vec2 uv) {
        return UIVertex{{r.x + uv.x * r.width, r.y + uv.y * r.height}, uv, c, secondColor_};
    };
    auto quad = [&](glm::vec2 uvMin, glm::vec2 uvMax) {
        out.AddQuad(vertex(uvMin), vertex({uvMin.x, uvMax.y}), vertex(uvMax),
                    vertex({uvMax.x, uvMin.y}));
    };
    if (type == Type::Sliced && BuildSliced(out, r, c)) return;
    if (type != Type::Filled) {
        quad({0, 0}, {1, 1});
        return;
    }
    if (fillAmount_ <= 0.0f) return;
    const float f = fillAmount_;
    // The rect itself is cut to the fill, then sliced. With width 200 and f 0.25 the part is 50
    // wide, and fillOrigin 1 moves it right by 150 to keep it on the right edge. If slicing is not
    // possible, the switch below crops instead.
    if (fillSliced && fillMethod != FillMethod::Radial360) {
        Rect part = r;
        if (fillMethod == FillMethod::Horizontal) {
            part.width = r.width * f;
            if (fillOrigin == 1) part.x = r.x + r.width - part.width;
        } else {
            part.height = r.height * f;
            if (fillOrigin == 1) part.y = r.y + r.height - part.height;
        }
        if (BuildSliced(out, part, c)) return;
    }
    switch (fillMethod) {
        case FillMethod::Horizontal:
            if (fillOrigin == 1) {
                quad({1 - f, 0}, {1, 1});
            } else {
                quad({0, 0}, {f, 1});
            }
            break;
        case FillMethod::Vertical:
            if (fillOrigin == 1) {
                quad({0, 1 - f}, {1, 1});
            } else {
                quad({0, 0}, {1, f});
            }
            break;
        case FillMethod::Radial360:
            BuildRadial(out, r, c);
            break;
    }
}

bool Image::BuildSliced(UIMesh& out, const Rect& r, const glm::vec4& c) const {
    const SpriteInfo* info = sprite_ >= 0 ? SpriteRegistry::Default().Get(sprite_) : nullptr;
    // Returns before anything is added to the mesh, so the caller can still draw another shape
    // into it.
    if (!info || info->size.x <= 0.0f || info->size.y <= 0.0f || info->border == glm::vec4(0.0f))
        return false;
    const glm::vec4 b = info->border;
    const float perUnit = pixelsPerUnitMultiplier > 0.0f && std::isfinite(pixelsPerUnitMultiplier)
                              ? pixelsPerUnitMultiplier
                              : 1.0f;
    // Corner sizes in rect units; a rect smaller than its two corners shrinks them alike so
    // they meet without overlapping.
    float left = b.x / perUnit, bottom = b.y / perUnit, right = b.z / perUnit, top = b.w / perUnit;
    // Borders of 30 and 10 in a width of 20 give k = 0.5, so the corners become 15 and 5 and the
    // middle column has no width.
    if (left + right > r.width && left + right > 0.0f) {
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0.0f) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
    // The uvs come from the unscaled border, so a shrunken corner still shows its whole part of
    // the sprite.
    const float us[4] = {0.0f, b.x / info->size.x, 1.0f - b.z / info->size.x, 1.0f};
    const float vs[4] = {0.0f, b.y / info->size.y, 1.0f - b.w / info->size.y, 1.0f};
    auto vertex = [&](int i, int j) {
        return UIVertex{{xs[i], ys[j]}, {us[i], vs[j]}, c, secondColor_};
    };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;  // no area
            out.AddQuad(vertex(i, j), vertex(i, j + 1), vertex(i + 1, j + 1), vertex(i + 1, j));
        }
    return true;
}

void Image::BuildRadial(UIMesh& out, const Rect& r, const glm::vec4& c) const {
    // Builds a triangle fan: the centre, the point where the sweep starts, the corners it passes,
    // and the point where it ends. BuildMesh calls this only for a fill above 0.
    const float pi = glm::pi<float>();
    // Direction from the centre to the origin edge: bottom, right, top, left.
    static constexpr float kOriginAngles[4] = {-0.5f, 0.0f, 0.5f, 1.0f};
    const float start = kOriginAngles[std::clamp(fillOrigin, 0, 3)] * pi;
    const float sign = fillClockwise ? -1.0f : 1.0f;
    const float sweep = fillAmount_ * 2.0f * pi;

    auto vertex = [&](glm::vec2 square) {
        const glm::vec2 uv = square * 0.5f + 0.5f;
        return UIVertex{{r.x + uv.x * r.width, r.y + uv.y * r.height}, uv, c, secondColor_};
    };
    // Indices count from the vertices already in the mesh, so the fan can be appended to other
    // geometry.
    const auto centre = static_cast<std::uint32_t>(out.vertices.size());
    out.vertices.push_back(vertex({0, 0}));
    out.vertices.push_back(vertex(SquareBoundary(start)));
    // The outline bends at the rect's corners (45 degrees off each axis in the unit square), so
    // every corner the sweep passes becomes a vertex of the fan.
    const float quarter = 0.5f * pi;
    // Finds the last corner at or before the start angle, counting corners as 45 + k * 90 degrees.
    // From the bottom (-90) k is -2, the corner at -135. A clockwise sweep meets that one first
    // and steps down; the other direction begins at k + 1, which is -45.
    float k = std::floor((start - 0.25f * pi) / quarter);
    for (int i = 0; i < 5; ++i) {
        const float cornerStep = fillClockwise ? k - i : k + 1 + i;
        const float corner = 0.25f * pi + cornerStep * quarter;
        const float travelled = (corner - start) * sign;
        if (travelled <= 1e-5f) continue;
        // Corners come in sweep order, so the first one at or past the end finishes the search.
        // Half a turn passes corners at 45 and 135 degrees and stops at 225; a full turn takes
        // four and stops on the fifth.
        if (travelled >= sweep - 1e-5f) break;
        out.vertices.push_back(vertex(SquareBoundary(corner)));
    }
    out.vertices.push_back(vertex(SquareBoundary(start + sign * sweep)));
    const auto last = static_cast<std::uint32_t>(out.vertices.size()) - 1;
    for (std::uint32_t i = centre + 1; i < last; ++i) {
        // A clockwise sweep lists its outline the other way round, so swapping the two outer
        // indices gives both directions the same winding.
        if (fillClockwise) {
            out.indices.insert(out.indices.end(), {centre, i + 1, i});
        } else {
            out.indices.insert(out.indices.end(), {centre, i, i + 1});
        }
    }
}

}  // namespace engine
