#pragma once
// Conversions between screen points and UI rectangles. Under a screen-space overlay canvas the
// world space of UI elements is screen pixels, so no camera is involved: the camera argument
// exists for the call sites the game shares with camera-based canvases and is not used. A
// world-space canvas has no screen mapping of its own; test it with a camera ray instead.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Camera;
class RectTransform;

/// Static helpers for RectTransforms.
class RectTransformUtility {
public:
    /// The point of `rect`'s local space (canvas units, relative to its pivot) under a screen
    /// point, pixels. False, leaving `localPoint` alone, when the rect is squashed flat, not
    /// under a screen-space canvas (logged), or null (logged).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint,
                                                   const Camera* camera, glm::vec2& localPoint);
    /// True when a screen point (pixels) lies inside `rect`.
    static bool RectangleContainsScreenPoint(const RectTransform* rect, glm::vec2 screenPoint,
                                             const Camera* camera = nullptr);
    /// The world point of `rect`'s plane under a screen point (for an overlay canvas, the
    /// screen point itself at the rect's depth). Same failure cases as above.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint,
                                                   const Camera* camera, glm::vec3& worldPoint);
    /// Screen pixels of a world point of UI under an overlay canvas (its x and y).
    static glm::vec2 WorldToScreenPoint(glm::vec3 worldPoint) {
        return {worldPoint.x, worldPoint.y};
    }
    /// Where a ray (world space, e.g. from a camera) meets `rect`'s plane, in its local space.
    /// False when the ray is parallel to the plane or the plane is behind the origin.
    static bool RayToLocalPointInRectangle(const RectTransform* rect, glm::vec3 rayOrigin,
                                           glm::vec3 rayDirection, glm::vec2& localPoint);
};

}  // namespace engine
