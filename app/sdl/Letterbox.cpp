/*
 * Computes the centred game view for a drawable and converts top-left-origin points into the
 * view's own pixels. Fit must have filled the box first, since the conversions read its offsets
 * and drawable height.
 */
#include "app/sdl/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace app {

Letterbox Letterbox::Fit(int drawableWidth, int drawableHeight, float aspect) {
    Letterbox box;
    // At least 1, so the aspect division below cannot divide by zero.
    box.drawableWidth = std::max(drawableWidth, 1);
    box.drawableHeight = std::max(drawableHeight, 1);
    box.width = box.drawableWidth;
    box.height = box.drawableHeight;
    if (!std::isfinite(aspect) || aspect <= 0.0f) return box;
    const float windowAspect =
        static_cast<float>(box.drawableWidth) / static_cast<float>(box.drawableHeight);
    // A wider window keeps its full height and narrows the view: 1920x1080 with aspect 0.5625
    // gives width 608 (607.5 rounded) and x = 656.
    if (windowAspect > aspect) {
        box.width = std::clamp(static_cast<int>(std::lround(box.drawableHeight * aspect)), 1,
                               box.drawableWidth);
    } else {
        box.height = std::clamp(static_cast<int>(std::lround(box.drawableWidth / aspect)), 1,
                                box.drawableHeight);
    }
    box.x = (box.drawableWidth - box.width) / 2;
    box.y = (box.drawableHeight - box.height) / 2;
    return box;
}

glm::vec2 Letterbox::ToGame(glm::vec2 p) const {
    const float fromBottom = static_cast<float>(drawableHeight) - p.y;
    return {p.x - static_cast<float>(x), fromBottom - static_cast<float>(y)};
}

glm::vec2 Letterbox::ToGameClamped(glm::vec2 p) const {
    const glm::vec2 g = ToGame(p);
    return {std::clamp(g.x, 0.0f, static_cast<float>(width)),
            std::clamp(g.y, 0.0f, static_cast<float>(height))};
}

bool Letterbox::Contains(glm::vec2 p) const {
    const glm::vec2 g = ToGame(p);
    // Half-open test: a point exactly on the right or top edge is outside, while ToGameClamped can
    // return exactly width or height.
    return g.x >= 0.0f && g.y >= 0.0f && g.x < static_cast<float>(width) &&
           g.y < static_cast<float>(height);
}

}  // namespace app
