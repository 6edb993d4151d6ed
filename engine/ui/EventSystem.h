#pragma once
// The UI event system of one world: hit tests against every overlay canvas, pointer press /
// release / click / enter / exit delivery, the selected object, and the "pointer over UI"
// answer the input asks for. Pointer state comes in as plain calls, one per pointer per frame,
// so any source (device input, scripted input, tests, the autoplayer) drives it the same way.
//
// Hit test: canvases from the highest sortingOrder down (equal orders: later in the hierarchy
// first); inside a canvas the last-drawn graphic first (later siblings and children on top).
// A graphic takes the hit when it is active, enabled, a raycast target, not under a canvas
// group that stops raycasts, and the point is inside its rect. Alpha does not matter: an
// invisible blocker still blocks.
//
// Events follow the hierarchy upwards from the object hit to the first object with a handler.
// A click is a press and a release whose click handlers are the same object, so a release
// anywhere over the pressed button clicks it and a release elsewhere does not.

#include "engine/core/FrameSystem.h"
#include "engine/core/Object.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Button;
class Canvas;
class GameObject;
class Graphic;
class Scene;
class Selectable;
class Toggle;

/// Pointer handling and hit tests for the UI of one scene. Add it to the world as a service.
class EventSystem final : public FrameSystem {
public:
    /// Pointer id of the mouse / primary pointer. Hover is tracked for it even when not pressed.
    static constexpr int kMousePointerId = -1;
    /// Pointer id Click and ClickButton use, so they never disturb a real pointer's state.
    static constexpr int kSyntheticPointerId = -100;

    /// An event system for the canvases of `scene`.
    explicit EventSystem(Scene& scene);
    ~EventSystem() override;

    /// The current world's event system, or nullptr.
    static EventSystem* current();

    /// Feeds one pointer for this frame: position in screen pixels (origin bottom-left, y up),
    /// and whether it went down, is held, or went up this frame. Call it every frame for the
    /// mouse (hover) and for every finger that is down or went up. Feed a physical pointer once:
    /// a first touch that the input also reports as the primary pointer must not be fed twice.
    void ProcessPointer(int pointerId, glm::vec2 screenPos, bool down, bool held, bool up);
    /// True when the pointer was over a UI object at its last ProcessPointer. A finger counts
    /// only while it is down (after its release it is over nothing). False for a pointer never
    /// fed.
    bool IsPointerOverGameObject(int pointerId = kMousePointerId) const;

    /// Top-most graphic taking a hit at a screen point, or nullptr. Runs the layout pass first.
    Graphic* Raycast(glm::vec2 screenPos);
    /// Every graphic taking a hit at a screen point, top-most first.
    void RaycastAll(glm::vec2 screenPos, std::vector<Graphic*>& out);
    /// Runs the layout pass of every root canvas of the scene.
    void UpdateLayouts();

    /// The selected object (the last control pressed), or nullptr.
    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    /// Changes the selection, telling the old and the new selectable.
    void SetSelectedGameObject(GameObject* go);

    /// An active button with this object name: the first one (top-most canvas first) that a
    /// click at its centre would reach, else the first active one, else nullptr.
    Button* FindButton(std::string_view name);
    /// The same for toggles.
    Toggle* FindToggle(std::string_view name);
    /// Presses and releases at the control's centre through the normal pointer path. True when
    /// the click reached the control while it was usable (something covering it, a blocking
    /// group or a disabled control gives false).
    bool Click(Selectable* target);
    /// FindButton, then Click; logs and returns false when no such button is active.
    bool ClickButton(std::string_view name);

private:
    struct PointerState {
        glm::vec2 position{0.0f};
        glm::vec2 pressPosition{0.0f};
        Ref<GameObject> press;
        Ref<GameObject> enter;
        std::vector<Ref<GameObject>> hovered;  // enter target and its ancestors
        std::vector<Ref<GameObject>> spare;    // the other buffer of the hover chain
        bool pressed = false;
        bool eligibleForClick = false;
    };

    /// Hit test over canvases whose layout pass just ran; fills `all` (top first) when given.
    static Graphic* RaycastCanvases(const std::vector<Canvas*>& canvases, glm::vec2 pos,
                                    std::vector<Graphic*>* all);
    // The hit object is passed as a Ref: handlers may destroy it while the event is delivered.
    void HandlePress(int id, PointerState& p, const Ref<GameObject>& hit);
    void HandleRelease(int id, PointerState& p, const Ref<GameObject>& hit, bool allowClick);
    void HandleEnterExit(int id, PointerState& p, GameObject* target);
    template <typename T>
    Selectable* FindSelectable(std::string_view name);
    void SortedCanvases();

    Scene& scene_;
    std::unordered_map<int, PointerState> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
    std::vector<Canvas*> canvases_;  // root canvases, bottom first, as collected last
    std::vector<int> sortingOrders_;  // their sorting orders when collected
    std::uint64_t registrySeen_ = ~0ull;
    std::uint64_t hierarchySeen_ = ~0ull;
    Ref<Selectable> clickTarget_;
    bool clickAccepted_ = false;
};

}  // namespace engine
