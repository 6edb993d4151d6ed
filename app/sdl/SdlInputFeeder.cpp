/*
 * Translates SDL pointer and key events into Press, Move, Release and SetKey calls on one engine
 * input. Handle dispatches by event type; pointer positions are scaled to drawable pixels, then
 * mapped through the letterbox into game pixels. Mouse and touch both use engine ids from 0, so
 * whichever is held first blocks the other, through mouseHeld_ and fingers_. SetView must supply
 * the current letterbox before positions are meaningful.
 */
#include "app/sdl/SdlInputFeeder.h"

#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>

namespace app {

void SdlInputFeeder::SetView(const Letterbox& view, float pixelsPerPointX, float pixelsPerPointY) {
    view_ = view;
    // A zero, negative or NaN scale falls back to 1, so mouse positions are not collapsed or
    // mirrored.
    pixelsPerPointX_ = pixelsPerPointX > 0.0f ? pixelsPerPointX : 1.0f;
    pixelsPerPointY_ = pixelsPerPointY > 0.0f ? pixelsPerPointY : 1.0f;
}

// With 2 pixels per point, mouse position (100, 50) becomes drawable pixel (200, 100), still
// counted from the top-left.
glm::vec2 SdlInputFeeder::MousePixel(int x, int y) const {
    return {static_cast<float>(x) * pixelsPerPointX_, static_cast<float>(y) * pixelsPerPointY_};
}

glm::vec2 SdlInputFeeder::TouchPixel(float nx, float ny) const {
    // Touch positions are fractions of the window.
    return {nx * static_cast<float>(view_.drawableWidth),
            ny * static_cast<float>(view_.drawableHeight)};
}

bool SdlInputFeeder::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            return HandleMouseButton(event, true);
        case SDL_MOUSEBUTTONUP:
            return HandleMouseButton(event, false);
        case SDL_MOUSEMOTION:
            return HandleMouseMotion(event);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return HandleFinger(event);
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Repeats are dropped, so a held key gives a single SetKey(true) until it is released.
            if (event.key.repeat != 0 || !input_) return false;
            const engine::KeyCode key = MapKey(event.key.keysym.sym);
            if (key == engine::KeyCode::None) return false;
            input_->SetKey(key, event.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_WINDOWEVENT:
            // Held pointers are let go here because their up events may not arrive once focus is
            // gone.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            return false;
        default:
            return false;
    }
}

bool SdlInputFeeder::HandleMouseButton(const SDL_Event& event, bool down) {
    // Touches also arrive as synthetic mouse events; the finger events carry them already.
    if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
        return false;
    if (!input_) return false;
    const glm::vec2 p = MousePixel(event.button.x, event.button.y);
    if (down) {
        // A press starts only on the view and with no other pointer held; otherwise the mouse and
        // the first finger could both press id 0.
        if (mouseHeld_ || !fingers_.empty() || !view_.Contains(p)) return false;
        mouseHeld_ = true;
        mouseLast_ = view_.ToGame(p);
        input_->Press(mouseLast_.x, mouseLast_.y, 0);
        return true;
    }
    // A release whose press was refused, such as one on a bar, is not fed. An accepted one is
    // clamped rather than refused, so letting go outside the view still ends the drag.
    if (!mouseHeld_) return false;
    mouseHeld_ = false;
    mouseLast_ = view_.ToGameClamped(p);
    input_->Release(mouseLast_.x, mouseLast_.y, 0);
    return true;
}

bool SdlInputFeeder::HandleMouseMotion(const SDL_Event& event) {
    // Mouse moves go out under id 0, which a finger may be holding, so they are ignored while any
    // touch is down.
    if (event.motion.which == SDL_TOUCH_MOUSEID || !input_ || !fingers_.empty()) return false;
    const glm::vec2 p = MousePixel(event.motion.x, event.motion.y);
    if (mouseHeld_) {
        mouseLast_ = view_.ToGameClamped(p);
    } else {
        // Hovering moves the pointer too (the UI's hover state), but only over the view.
        if (!view_.Contains(p)) return false;
        mouseLast_ = view_.ToGame(p);
    }
    input_->Move(mouseLast_.x, mouseLast_.y, 0);
    return true;
}

bool SdlInputFeeder::HandleFinger(const SDL_Event& event) {
    if (!input_) return false;
    const SDL_TouchFingerEvent& f = event.tfinger;
    const glm::vec2 p = TouchPixel(f.x, f.y);
    Finger* finger = FindFinger(f.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        // A touch refused here gets no entry in fingers_, so unless it was already held its later
        // motion and up events are ignored too.
        if (finger || mouseHeld_ || !view_.Contains(p)) return false;
        Finger added{f.fingerId, FreeFingerId(), view_.ToGame(p)};
        fingers_.push_back(added);
        input_->Press(added.last.x, added.last.y, added.engineId);
        return true;
    }
    if (!finger) return false;
    finger->last = view_.ToGameClamped(p);
    if (event.type == SDL_FINGERMOTION) {
        input_->Move(finger->last.x, finger->last.y, finger->engineId);
        return true;
    }
    input_->Release(finger->last.x, finger->last.y, finger->engineId);
    // Pointer arithmetic turns the element's address back into an index. The erase must follow the
    // Release, which still reads through finger.
    fingers_.erase(fingers_.begin() + (finger - fingers_.data()));
    return true;
}

void SdlInputFeeder::ReleaseAll() {
    if (input_) {
        // The last positions are already in game pixels, so they are sent as they are. The state
        // is cleared below even without an input, and an up event that still arrives later finds
        // nothing held and is dropped.
        if (mouseHeld_) input_->Release(mouseLast_.x, mouseLast_.y, 0);
        for (const Finger& f : fingers_) input_->Release(f.last.x, f.last.y, f.engineId);
    }
    mouseHeld_ = false;
    fingers_.clear();
}

// The result points into fingers_ and is valid only until that vector changes.
SdlInputFeeder::Finger* SdlInputFeeder::FindFinger(std::int64_t sdlId) {
    for (Finger& f : fingers_)
        if (f.sdlId == sdlId) return &f;
    return nullptr;
}

// Returns the smallest id not in use: with 0 and 2 held, the result is 1. The loop ends because n
// fingers can occupy at most n ids.
int SdlInputFeeder::FreeFingerId() const {
    for (int id = 0;; ++id) {
        const bool taken = std::any_of(fingers_.begin(), fingers_.end(),
                                       [id](const Finger& f) { return f.engineId == id; });
        if (!taken) return id;
    }
}

engine::KeyCode SdlInputFeeder::MapKey(std::int32_t k) {
    using engine::KeyCode;
    // Letters and digits map by offset, which relies on KeyCode keeping A to Z and Alpha0 to
    // Alpha9 contiguous and in order: SDLK_c is 2 past SDLK_a and becomes A + 2.
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    switch (k) {
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_F1:
            return KeyCode::F1;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        default:
            return KeyCode::None;
    }
}

}  // namespace app
