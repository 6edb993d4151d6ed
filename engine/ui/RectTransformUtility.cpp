/*
 * Finds where a screen point or a ray lands on a UI rectangle. The screen-point methods share one
 * check of the rect's root canvas, then hand the pixel position to the rect unchanged as a world
 * point, which holds only because overlay world space is pixels. The ray method skips that check
 * and intersects the rect's plane itself.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace engine {
namespace {

// True for a rect whose world space is screen pixels; logs why not otherwise.
bool OnScreenCanvas(const RectTransform* rect, const char* caller) {
    if (!rect) {
        Log::Error("RectTransformUtility::{}: no rect given", caller);
        return false;
    }
    const Canvas* canvas = rect->canvas();
    // The render mode is read from the root canvas, so a rect under a nested canvas follows its
    // root.
    const Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    if (root && root->renderMode == Canvas::RenderMode::ScreenSpaceOverlay) return true;
    Log::Error(
        "RectTransformUtility::{}: '{}' is not under a screen-space canvas; use a camera ray",
        caller, rect->gameObject()->name());
    return false;
}

}  // namespace

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              glm::vec2 screenPoint, const Camera*,
                                                              glm::vec2& localPoint) {
    if (!OnScreenCanvas(rect, "ScreenPointToLocalPointInRectangle")) return false;
    return rect->WorldToLocal(screenPoint, localPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect,
                                                        glm::vec2 screenPoint, const Camera*) {
    if (!OnScreenCanvas(rect, "RectangleContainsScreenPoint")) return false;
    return rect->ContainsWorldPoint(screenPoint);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                              glm::vec2 screenPoint, const Camera*,
                                                              glm::vec3& worldPoint) {
    if (!OnScreenCanvas(rect, "ScreenPointToWorldPointInRectangle")) return false;
    glm::vec2 local;
    if (!rect->WorldToLocal(screenPoint, local)) return false;
    // The trip through local space and back supplies the z, which a screen point lacks.
    worldPoint = rect->LocalToWorld(local);
    return true;
}

bool RectTransformUtility::RayToLocalPointInRectangle(const RectTransform* rect,
                                                      glm::vec3 rayOrigin, glm::vec3 rayDirection,
                                                      glm::vec2& localPoint) {
    if (!rect) {
        Log::Error("RectTransformUtility::RayToLocalPointInRectangle: no rect given");
        return false;
    }
    const glm::vec3 planePoint = rect->LocalToWorld({0.0f, 0.0f});
    const glm::vec3 normal = rect->transform()->forward();
    const float facing = glm::dot(rayDirection, normal);
    if (!std::isfinite(facing) || std::abs(facing) < 1e-9f) return false;
    // Measured in lengths of `rayDirection`, which need not be 1. With the plane at z 0, normal
    // +z, origin z -10 and direction (0, 0, 2), t is 10 / 2 = 5 and the hit is at -10 + 5 * 2 = 0.
    const float t = glm::dot(planePoint - rayOrigin, normal) / facing;
    if (t < 0.0f) return false;
    const glm::vec3 local = rect->transform()->InverseTransformPoint(rayOrigin + rayDirection * t);
    // The hit lies in the rect's plane, so local z is zero up to rounding. The rect's edges are
    // not tested.
    localPoint = {local.x, local.y};
    return true;
}

}  // namespace engine
