#pragma once
// What a UI pointer handler is told, and the handler interfaces the event system calls. A
// component implements the interfaces it cares about; the event system sends each event to
// the first object, from the one under the pointer upwards, that has a handler for it.

#include <glm/vec2.hpp>

namespace engine {

class GameObject;

/// One pointer event. The object pointers are valid during the handler call only.
struct PointerEventData {
    int pointerId = -1;             ///< -1 the mouse (or primary pointer), 0.. fingers
    glm::vec2 position{0.0f};       ///< screen pixels, origin bottom-left
    glm::vec2 pressPosition{0.0f};  ///< where the press began, screen pixels
    GameObject* pointerCurrentRaycast = nullptr;  ///< top-most UI object under the pointer
    GameObject* pointerEnter = nullptr;           ///< object the pointer is over
    GameObject* pointerPress = nullptr;           ///< object that took the press
    bool eligibleForClick = false;                ///< a release now would count as a click
};

/// Receives presses that start on the object (or below it).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    /// The pointer went down over this object.
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

/// Receives the release of a press this object took.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    /// The pointer that pressed this object was released (anywhere).
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

/// Receives clicks: press and release over the same object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    /// The pointer was pressed and released over this object.
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

/// Told when a pointer moves onto the object or one of its children.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    /// The pointer is now over this object.
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};

/// Told when a pointer leaves the object and its children.
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    /// The pointer is no longer over this object.
    virtual void OnPointerExit(PointerEventData& data) = 0;
};

}  // namespace engine
