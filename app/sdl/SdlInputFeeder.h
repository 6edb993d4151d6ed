#pragma once
// Turns SDL's mouse, touch and keyboard events into the engine's input feed, so a mouse drag
// on the desktop steers exactly as a finger does on a phone.

#include "app/sdl/Letterbox.h"

#include <cstdint>
#include <vector>

union SDL_Event;

namespace engine {
class Input;
enum class KeyCode;
}  // namespace engine

namespace app {

/// Feeds one engine::Input from SDL events. Positions become game screen pixels: the
/// letterbox offset is removed and y is flipped (SDL counts y down from the top, the engine up
/// from the bottom). The left mouse button is finger 0; touches get the smallest free finger
/// ids from 0, in the order they go down. A press on a letterbox bar is ignored; a drag that
/// leaves the view is clamped to its edge, and a drag still held when the window loses the
/// pointer or focus is released there, so no press is left stuck.
class SdlInputFeeder {
public:
    /// A feeder writing into `input` (may be null: events are then dropped).
    explicit SdlInputFeeder(engine::Input* input = nullptr) : input_(input) {}

    /// Replaces the input fed (a session may install its own); releases nothing.
    void SetInput(engine::Input* input) { input_ = input; }
    /// The view the game draws into and the window's pixels per point along x and y (SDL
    /// reports mouse positions in points; HiDPI drawables have more pixels).
    void SetView(const Letterbox& view, float pixelsPerPointX, float pixelsPerPointY);
    /// The current view.
    const Letterbox& View() const { return view_; }

    /// Handles one event; true when it was a pointer or key event fed to the input.
    bool Handle(const SDL_Event& event);
    /// Releases every held pointer at its last position (the window lost focus).
    void ReleaseAll();

    /// True while the mouse button drags.
    bool MouseHeld() const { return mouseHeld_; }
    /// Number of touches held.
    int TouchesHeld() const { return static_cast<int>(fingers_.size()); }

    /// The engine key of an SDL keycode, or KeyCode::None for keys the game does not read.
    static engine::KeyCode MapKey(std::int32_t sdlKeycode);

private:
    struct Finger {
        std::int64_t sdlId = 0;
        int engineId = 0;
        glm::vec2 last{0.0f};
    };

    bool HandleMouseButton(const SDL_Event& event, bool down);
    bool HandleMouseMotion(const SDL_Event& event);
    bool HandleFinger(const SDL_Event& event);
    glm::vec2 MousePixel(int x, int y) const;
    glm::vec2 TouchPixel(float nx, float ny) const;
    Finger* FindFinger(std::int64_t sdlId);
    int FreeFingerId() const;

    engine::Input* input_ = nullptr;
    Letterbox view_ = Letterbox::Fit(1, 1, 0.0f);
    float pixelsPerPointX_ = 1.0f;
    float pixelsPerPointY_ = 1.0f;
    bool mouseHeld_ = false;
    glm::vec2 mouseLast_{0.0f};
    std::vector<Finger> fingers_;
};

}  // namespace app
