#pragma once
// Plain values shared by the input state, its sources and the code that reads them.
// Screen space throughout: pixels, origin at the bottom-left corner of the screen, x to the
// right, y up (the convention the game's drag and UI code was written against).

#include <glm/vec2.hpp>

namespace engine {

/// Keys the game and its debug tools read. `Count` is a sentinel, not a key.
enum class KeyCode {
    None = 0,
    Escape,
    F1,
    BackQuote,
    Space,
    Return,
    Backspace,
    Tab,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    // clang-format on
    Count
};

/// Where a touch is in its life during the current frame.
enum class TouchPhase {
    Began,       ///< the finger went down this frame
    Moved,       ///< held and moved this frame
    Stationary,  ///< held without moving this frame
    Ended        ///< lifted this frame; gone from the list next frame
};

/// One finger on the screen as seen during the current frame.
struct Touch {
    int fingerId = 0;                      ///< id of the finger, stable while it is down
    glm::vec2 position{0.0f};              ///< pixels, origin bottom-left, y up
    glm::vec2 deltaPosition{0.0f};         ///< pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Began;  ///< what the finger did this frame
};

/// What an input event does.
enum class InputEventType { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };

/// One raw event as a source reports it; the frame's sample is built from a queue of these.
struct InputEvent {
    InputEventType type = InputEventType::PointerMove;  ///< what happened
    glm::vec2 position{0.0f};     ///< pointer events: pixels, origin bottom-left, y up
    int fingerId = 0;             ///< pointer events: 0 is the mouse and the first finger
    KeyCode key = KeyCode::None;  ///< key events only
};

/// An axis-aligned rectangle in screen pixels (origin bottom-left, y up).
struct ScreenRect {
    float x = 0.0f;       ///< left edge, pixels
    float y = 0.0f;       ///< bottom edge, pixels
    float width = 0.0f;   ///< pixels
    float height = 0.0f;  ///< pixels

    /// Right edge, pixels.
    float xMax() const { return x + width; }
    /// Top edge, pixels.
    float yMax() const { return y + height; }
    /// Exact comparison of all four values.
    bool operator==(const ScreenRect&) const = default;
};

}  // namespace engine
