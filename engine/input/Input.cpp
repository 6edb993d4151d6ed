/*
 * Turns a queue of raw pointer and key events into per-frame state. BeginFrame polls the sources
 * behind the directly fed events, clears the one-frame flags, then passes the queue to
 * ApplyPointer or ApplyKey one event at a time. An event they answer with false goes back to
 * pending_ and is tried again next frame, ahead of newer input. Held keys, active touches and the
 * primary finger carry over between frames, while the down and up flags do not.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

bool Contains(const std::vector<int>& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}
bool Contains(const std::vector<KeyCode>& v, KeyCode x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

bool IsPointer(InputEventType type) {
    return type == InputEventType::PointerDown || type == InputEventType::PointerMove ||
           type == InputEventType::PointerUp;
}

}  // namespace

Input::Input() = default;
Input::~Input() = default;

void Input::BeginFrame() {
    ++frame_;
    for (auto& source : sources_) source->Poll(frame_, pending_);
    StartFrameState();

    // The two queues trade places every frame and keep their capacity, so feeding input
    // allocates nothing once they have grown to a frame's worth of events.
    applying_.clear();
    applying_.swap(pending_);
    FrameScratch scratch;
    for (const InputEvent& event : applying_) {
        const bool applied =
            IsPointer(event.type) ? ApplyPointer(event, scratch) : ApplyKey(event, scratch);
        if (!applied) {
            // pending_ is empty after the swap, so held-back events land at its front in their old
            // order, before whatever is fed later.
            pending_.push_back(event);
        } else if (appliedWatcher_) {
            // Events that changed nothing, such as a repeated press, count as applied and reach
            // the watcher too.
            appliedWatcher_(frame_, event);
        }
    }
}

// Has to run before the new frame's events are applied, since it wipes what the last frame
// reported. mouseHeld_ and keyHeld_ are left alone because they span frames.
void Input::StartFrameState() {
    mouseDown_ = false;
    mouseUp_ = false;
    keyDown_.fill(false);
    keyUp_.fill(false);
    std::erase_if(touches_, [](const TouchState& t) { return t.touch.phase == TouchPhase::Ended; });
    for (TouchState& t : touches_) {
        t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaPosition = glm::vec2(0.0f);
        // Deltas are measured from here, not from the previous event: a finger at x 100 that moves
        // to 104 and then 110 in one frame reports 10, not 6.
        t.frameStart = t.touch.position;
    }
}

// With down, move, up and down of one finger queued together, the down and move apply and the rest
// wait. The up then takes the next frame, and the second down the one after.
bool Input::ApplyPointer(const InputEvent& event, FrameScratch& scratch) {
    const int finger = event.fingerId;
    const bool transition = event.type != InputEventType::PointerMove;
    // Keep this finger's events in order behind one that is already waiting, and give each
    // down or up a frame of its own.
    if (Contains(scratch.deferredFingers, finger) ||
        (transition && Contains(scratch.changedFingers, finger))) {
        if (!Contains(scratch.deferredFingers, finger)) scratch.deferredFingers.push_back(finger);
        return false;
    }
    switch (event.type) {
        case InputEventType::PointerDown:
            PointerDown(event);
            break;
        case InputEventType::PointerMove:
            PointerMove(event);
            break;
        case InputEventType::PointerUp:
            PointerUp(event);
            break;
        default:
            break;
    }
    // Recorded even when the press or release was ignored, so a rejected one also uses up the
    // finger's transition for this frame.
    if (transition) scratch.changedFingers.push_back(finger);
    return true;
}

void Input::PointerDown(const InputEvent& event) {
    const int finger = event.fingerId;
    if (IsActiveTouch(finger) || Contains(ignoredFingers_, finger)) {
        Log::Warning("input: finger {} pressed again while already down; ignored", finger);
        return;
    }
    if (!multiTouchEnabled_ && AnyActiveTouch()) {
        // Remembered until its own release, so the finger stays ignored even if the first one
        // lifts or multi-touch is turned back on meanwhile.
        ignoredFingers_.push_back(finger);
        return;
    }
    TouchState state;
    state.touch = Touch{finger, event.position, glm::vec2(0.0f), TouchPhase::Began};
    state.frameStart = event.position;
    touches_.push_back(state);
    if (primaryFinger_ < 0) {
        // The first finger down drives the mouse, as a phone's mouse emulation does.
        primaryFinger_ = finger;
        mouseHeld_ = true;
        mouseDown_ = true;
        mousePosition_ = event.position;
    }
}

void Input::PointerMove(const InputEvent& event) {
    const int finger = event.fingerId;
    if (TouchState* t = FindTouch(finger); t && t->touch.phase != TouchPhase::Ended) {
        t->touch.position = event.position;
        t->touch.deltaPosition = event.position - t->frameStart;
        // A new touch stays Began however far it moves in its first frame. An older one that goes
        // from 100 to 104 and back to 100 ends up Stationary, as its net delta is zero.
        if (t->touch.phase != TouchPhase::Began)
            t->touch.phase = t->touch.deltaPosition == glm::vec2(0.0f) ? TouchPhase::Stationary
                                                                       : TouchPhase::Moved;
        if (finger == primaryFinger_) mousePosition_ = event.position;
        return;
    }
    // A mouse moving with no button held only moves the pointer.
    if (finger == 0 && primaryFinger_ < 0) mousePosition_ = event.position;
}

void Input::PointerUp(const InputEvent& event) {
    const int finger = event.fingerId;
    if (auto it = std::find(ignoredFingers_.begin(), ignoredFingers_.end(), finger);
        it != ignoredFingers_.end()) {
        ignoredFingers_.erase(it);
        return;
    }
    TouchState* t = FindTouch(finger);
    if (!t || t->touch.phase == TouchPhase::Ended) {
        Log::Warning("input: release of finger {} that is not down; ignored", finger);
        return;
    }
    t->touch.position = event.position;
    t->touch.deltaPosition = event.position - t->frameStart;
    // The touch is marked but stays in touches_, so readers can see the release; StartFrameState
    // removes it next frame.
    t->touch.phase = TouchPhase::Ended;
    if (finger == primaryFinger_) {
        // Fingers still down do not inherit the mouse; the next new press takes it over.
        primaryFinger_ = -1;
        mouseHeld_ = false;
        mouseUp_ = true;
        mousePosition_ = event.position;
    }
}

bool Input::ApplyKey(const InputEvent& event, FrameScratch& scratch) {
    const KeyCode key = event.key;
    if (!ValidKey(key)) {
        // Reported as applied so the event is dropped; returning false would queue it again every
        // frame.
        Log::Warning("input: key event with unknown key code {}; ignored", static_cast<int>(key));
        return true;
    }
    if (Contains(scratch.deferredKeys, key) || Contains(scratch.changedKeys, key)) {
        if (!Contains(scratch.deferredKeys, key)) scratch.deferredKeys.push_back(key);
        return false;
    }
    const auto i = static_cast<std::size_t>(key);
    const bool down = event.type == InputEventType::KeyDown;
    // Returns before the key is marked as changed, so a repeat does not use up the frame. With
    // down, down, up queued together, the first down applies and the rest wait; next frame the
    // second down does nothing and the up still goes through.
    if (keyHeld_[i] == down) return true;  // auto-repeat, or a release of a key not held
    keyHeld_[i] = down;
    (down ? keyDown_ : keyUp_)[i] = true;
    scratch.changedKeys.push_back(key);
    return true;
}

// A finger has at most one entry: a press is ignored while it is down and deferred in the frame it
// was released. So the first match is the right one.
Input::TouchState* Input::FindTouch(int fingerId) {
    for (TouchState& t : touches_)
        if (t.touch.fingerId == fingerId) return &t;
    return nullptr;
}

bool Input::IsActiveTouch(int fingerId) const {
    for (const TouchState& t : touches_)
        if (t.touch.fingerId == fingerId && t.touch.phase != TouchPhase::Ended) return true;
    return false;
}

// Ended touches are skipped, so with multi-touch off a new finger may press in the very frame the
// old one lifts.
bool Input::AnyActiveTouch() const {
    return std::any_of(touches_.begin(), touches_.end(),
                       [](const TouchState& t) { return t.touch.phase != TouchPhase::Ended; });
}

// Guards the key arrays, whose usable indexes run from 1 to kKeyCount - 1; None and Count are both
// refused.
bool Input::ValidKey(KeyCode key) {
    const int k = static_cast<int>(key);
    return k > static_cast<int>(KeyCode::None) && k < kKeyCount;
}

bool Input::GetMouseButtonDown(int button) const {
    return button == 0 && mouseDown_;
}
bool Input::GetMouseButton(int button) const {
    return button == 0 && mouseHeld_;
}
bool Input::GetMouseButtonUp(int button) const {
    return button == 0 && mouseUp_;
}

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) {
        Log::Error("input: GetTouch({}) with {} touches", index, TouchCount());
        return Touch{};
    }
    return touches_[static_cast<std::size_t>(index)].touch;
}

bool Input::GetKey(KeyCode key) const {
    return ValidKey(key) && keyHeld_[static_cast<std::size_t>(key)];
}
bool Input::GetKeyDown(KeyCode key) const {
    return ValidKey(key) && keyDown_[static_cast<std::size_t>(key)];
}
bool Input::GetKeyUp(KeyCode key) const {
    return ValidKey(key) && keyUp_[static_cast<std::size_t>(key)];
}

ScreenRect Input::SafeArea() const {
    if (safeArea_) return *safeArea_;
    return ScreenRect{0.0f, 0.0f, static_cast<float>(screenWidth_),
                      static_cast<float>(screenHeight_)};
}

void Input::SetScreenSize(int width, int height) {
    // Both values are checked before either is stored, so a bad pair leaves the old size whole.
    if (width <= 0 || height <= 0) {
        Log::Error("input: screen size {}x{} is not positive; keeping {}x{}", width, height,
                   screenWidth_, screenHeight_);
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

void Input::SetDpi(float reportedDpi) {
    if (std::isfinite(reportedDpi) && reportedDpi > 0.0f) {
        dpi_ = reportedDpi;
        return;
    }
    // Drag distances are divided by the dpi; an unknown density would turn every drag into
    // infinity or NaN. Phones without a reported value are close to the 160 dpi baseline.
    dpi_ = kDefaultDpi;
    if (dpiWarned_) return;
    dpiWarned_ = true;
    Log::Warning("input: screen reports a dpi of {}; using {} instead", reportedDpi, kDefaultDpi);
}

void Input::SetPointerOverUIQuery(std::function<bool(int pointerId)> query) {
    pointerOverUI_ = std::move(query);
}

bool Input::IsPointerOverUI(int pointerId) const {
    // Calling an empty std::function throws, hence the test.
    return pointerOverUI_ ? pointerOverUI_(pointerId) : false;
}

void Input::Press(float x, float y, int fingerId) {
    pending_.push_back({InputEventType::PointerDown, glm::vec2(x, y), fingerId, KeyCode::None});
}

void Input::Move(float x, float y, int fingerId) {
    pending_.push_back({InputEventType::PointerMove, glm::vec2(x, y), fingerId, KeyCode::None});
}

void Input::Release(float x, float y, int fingerId) {
    pending_.push_back({InputEventType::PointerUp, glm::vec2(x, y), fingerId, KeyCode::None});
}

// The key is not checked until ApplyKey sees it in BeginFrame.
void Input::SetKey(KeyCode key, bool down) {
    pending_.push_back(
        {down ? InputEventType::KeyDown : InputEventType::KeyUp, glm::vec2(0.0f), 0, key});
}

void Input::AddSource(std::unique_ptr<InputSource> source) {
    // BeginFrame calls through the stored pointers unchecked, so a null one must not get in.
    if (!source) {
        Log::Error("input: AddSource with no source");
        return;
    }
    sources_.push_back(std::move(source));
}

}  // namespace engine
