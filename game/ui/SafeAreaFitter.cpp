/*
 * Turns the input service's safe area into anchors for its own rect. Enabling the component fits
 * at once; after that each Update compares the live screen, safe area and rect with the values
 * Apply stored, and runs Apply again on a difference. Calling Apply directly refits regardless and
 * renews those stored values.
 */
#include "game/ui/SafeAreaFitter.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace game {

void SafeAreaFitter::OnEnable() {
    Apply();
}

bool SafeAreaFitter::Unchanged(const engine::Input* input) const {
    // The service pointer is compared too, so a service that appears or goes away after the first
    // fit causes a refit.
    if (!fitted_ || input != fittedInput_) return false;
    if (input && (input->ScreenWidth() != fittedWidth_ || input->ScreenHeight() != fittedHeight_ ||
                  !(input->SafeArea() == fittedSafeArea_)))
        return false;
    const engine::RectTransform* rect = rectTransform();
    return rect->anchorMin() == fittedAnchorMin_ && rect->anchorMax() == fittedAnchorMax_ &&
           rect->offsetMin() == glm::vec2(0.0f) && rect->offsetMax() == glm::vec2(0.0f);
}

void SafeAreaFitter::Update() {
    if (Unchanged(engine::World::Service<engine::Input>())) return;
    Apply();
}

void SafeAreaFitter::Apply() {
    glm::vec2 anchorMin(0.0f), anchorMax(1.0f);
    const engine::Input* input = engine::World::Service<engine::Input>();
    if (input) {
        const float width = static_cast<float>(input->ScreenWidth());
        const float height = static_cast<float>(input->ScreenHeight());
        if (width > 0.0f && height > 0.0f) {
            const engine::ScreenRect safe = input->SafeArea();
            anchorMin = {std::clamp(safe.x / width, 0.0f, 1.0f),
                         std::clamp(safe.y / height, 0.0f, 1.0f)};
            // The far corner is clamped from the near one upwards, so the rect cannot turn inside
            // out: x 100 and xMax 1900 on a width of 2000 give 0.05 and 0.95.
            anchorMax = {std::clamp(safe.xMax() / width, anchorMin.x, 1.0f),
                         std::clamp(safe.yMax() / height, anchorMin.y, 1.0f)};
        }
    }
    engine::RectTransform* rect = rectTransform();
    if (rect->anchorMin() != anchorMin) rect->SetAnchorMin(anchorMin);
    if (rect->anchorMax() != anchorMax) rect->SetAnchorMax(anchorMax);
    if (rect->offsetMin() != glm::vec2(0.0f)) rect->SetOffsetMin(glm::vec2(0.0f));
    if (rect->offsetMax() != glm::vec2(0.0f)) rect->SetOffsetMax(glm::vec2(0.0f));
    fitted_ = true;
    fittedInput_ = input;
    fittedWidth_ = input ? input->ScreenWidth() : 0;
    fittedHeight_ = input ? input->ScreenHeight() : 0;
    fittedSafeArea_ = input ? input->SafeArea() : engine::ScreenRect{};
    fittedAnchorMin_ = rect->anchorMin();
    fittedAnchorMax_ = rect->anchorMax();
}

}  // namespace game
