/*
 * Accepts only finite, positive quad sizes and derives the flat local box from the last accepted
 * one.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <cmath>

namespace engine {

void SpriteRenderer::SetSize(const glm::vec2& size) {
    if (!(std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0.0f && size.y > 0.0f)) {
        Log::Error("SpriteRenderer on '{}': size ({}, {}) must be positive; ignored",
                   gameObject()->name(), size.x, size.y);
        return;
    }
    size_ = size;
}

Bounds SpriteRenderer::localBounds() const {
    // The second argument is half the size: 4 × 2 gives (2, 1, 0).
    return {glm::vec3(0.0f), glm::vec3(size_ * 0.5f, 0.0f)};
}

}  // namespace engine
