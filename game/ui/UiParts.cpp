#include "game/ui/UiParts.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string_view>

namespace game {
namespace {

constexpr glm::vec2 kCenter{0.5f, 0.5f};
// Rounded rectangles draw their 32-pixel corners this many pixels to a canvas unit: corners of
// about 50 units, round on a card and a full half-circle on a thin strip.
constexpr float kRoundedCornerPixelsPerUnit = 0.6f;

}  // namespace

engine::GameObject* UiParts::Node(engine::Scene& scene, const std::string& name,
                                  engine::Transform* parent) {
    return scene.CreateGameObject(name, parent);
}

engine::RectTransform* UiParts::Place(engine::GameObject* go, glm::vec2 anchor, glm::vec2 pivot,
                                      glm::vec2 pos, glm::vec2 size) {
    engine::RectTransform* rt = engine::RectTransform::Of(go);
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
}

engine::RectTransform* UiParts::Centered(engine::GameObject* go, glm::vec2 pos, glm::vec2 size) {
    return Place(go, kCenter, kCenter, pos, size);
}

engine::RectTransform* UiParts::Stretch(engine::GameObject* go) {
    engine::RectTransform* rt = engine::RectTransform::Of(go);
    rt->SetAnchorMin({0.0f, 0.0f});
    rt->SetAnchorMax({1.0f, 1.0f});
    rt->SetPivot(kCenter);
    rt->SetAnchoredPosition({0.0f, 0.0f});
    rt->SetSizeDelta({0.0f, 0.0f});
    return rt;
}

void UiParts::MakeRounded(engine::Image& image) {
    image.type = engine::Image::Type::Sliced;
    image.pixelsPerUnitMultiplier = kRoundedCornerPixelsPerUnit;
}

engine::Image* UiParts::AddImage(engine::GameObject* go, const char* sprite, glm::vec4 color,
                                 bool raycast) {
    auto* image = go->AddComponent<engine::Image>();
    if (sprite) image->SetSprite(std::string_view(sprite));
    // Rounded shapes keep their corners at any size; the rest stretch.
    if (sprite && std::string_view(sprite) == "RoundedRect") MakeRounded(*image);
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

engine::Text* UiParts::AddText(engine::GameObject* go, const std::string& value, float size,
                               glm::vec4 color, engine::TextAnchor alignment, bool bold) {
    auto* text = go->AddComponent<engine::Text>();
    text->SetText(value);
    text->SetFontSize(size);
    text->SetColor(color);
    text->SetBold(bold);
    text->alignment = alignment;
    text->SetRaycastTarget(false);  // texts never swallow a tap meant for the scene
    text->fitToRect = true;       // a long label or number shrinks rather than being cut
    return text;
}

}  // namespace game
