#pragma once
// The small steps every screen builder repeats: a UI object, its rect, its image and its text,
// with the game's look rules in one place (rounded shapes are nine-sliced).

#include "engine/core/TextAnchor.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Scene;
class Text;
class Transform;
}  // namespace engine

namespace game {

/// The screens' shared palette: white type on saturated buttons, dark type on white cards.
namespace palette {
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kInk{0.13f, 0.15f, 0.22f, 1.0f};
inline constexpr glm::vec4 kGreen{0.27f, 0.80f, 0.35f, 1.0f};
inline constexpr glm::vec4 kBlue{0.20f, 0.56f, 0.98f, 1.0f};
inline constexpr glm::vec4 kOrange{1.0f, 0.58f, 0.16f, 1.0f};
inline constexpr glm::vec4 kYellow{1.0f, 0.84f, 0.20f, 1.0f};
inline constexpr glm::vec4 kRed{0.94f, 0.28f, 0.28f, 1.0f};
inline constexpr glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};  // a popup's backdrop
inline constexpr glm::vec4 kOverlay{0.35f, 0.37f, 0.42f,
                                    0.75f};  // laid over a control that can't be used
}  // namespace palette

/// Building blocks of the screens (menu, HUD, finish stages, popups).
class UiParts {
public:
    /// A new UI object under `parent`.
    static engine::GameObject* Node(engine::Scene& scene, const std::string& name,
                                    engine::Transform* parent);
    /// Anchors the object's rect at `anchor` (both corners), pivot `pivot`, at `pos` with `size`,
    /// canvas units.
    static engine::RectTransform* Place(engine::GameObject* go, glm::vec2 anchor, glm::vec2 pivot,
                                        glm::vec2 pos, glm::vec2 size);
    /// Place with anchor and pivot in the parent's centre.
    static engine::RectTransform* Centered(engine::GameObject* go, glm::vec2 pos, glm::vec2 size);
    /// The rect fills its parent.
    static engine::RectTransform* Stretch(engine::GameObject* go);
    /// An image of `sprite` (null: a plain fill) in `color`; "RoundedRect" is nine-sliced so its
    /// corners keep their size at any size.
    static engine::Image* AddImage(engine::GameObject* go, const char* sprite, glm::vec4 color,
                                   bool raycast);
    /// The nine-slice settings of the rounded shapes, for images made elsewhere.
    static void MakeRounded(engine::Image& image);
    /// A text that never takes a tap meant for the scene.
    static engine::Text* AddText(engine::GameObject* go, const std::string& value, float size,
                                 glm::vec4 color,
                                 engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                                 bool bold = true);
};

}  // namespace game
