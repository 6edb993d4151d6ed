#include "game/ui/SafeAreaFitter.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace game {

void SafeAreaFitter::OnEnable() {
    Apply();
}

void SafeAreaFitter::Update() {
    Apply();
}

void SafeAreaFitter::Apply() {
    glm::vec2 anchorMin(0.0f), anchorMax(1.0f);
    if (const auto* input = engine::World::Service<engine::Input>()) {
        const float width = static_cast<float>(input->ScreenWidth());
        const float height = static_cast<float>(input->ScreenHeight());
        if (width > 0.0f && height > 0.0f) {
            const engine::ScreenRect safe = input->SafeArea();
            anchorMin = {std::clamp(safe.x / width, 0.0f, 1.0f),
                         std::clamp(safe.y / height, 0.0f, 1.0f)};
            anchorMax = {std::clamp(safe.xMax() / width, anchorMin.x, 1.0f),
                         std::clamp(safe.yMax() / height, anchorMin.y, 1.0f)};
        }
    }
    engine::RectTransform* rect = rectTransform();
    if (rect->anchorMin() != anchorMin) rect->SetAnchorMin(anchorMin);
    if (rect->anchorMax() != anchorMax) rect->SetAnchorMax(anchorMax);
    if (rect->offsetMin() != glm::vec2(0.0f)) rect->SetOffsetMin(glm::vec2(0.0f));
    if (rect->offsetMax() != glm::vec2(0.0f)) rect->SetOffsetMax(glm::vec2(0.0f));
}

}  // namespace game
