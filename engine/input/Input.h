#pragma once
// The input state of one world: the primary pointer (mouse button 0, mirrored by the first
// touch), touches, keys, the screen's size, dpi and safe area, and the "pointer over UI" query.
//
// Coordinates are screen pixels with the origin at the bottom-left corner, x to the right and
// y up. Device layers that count y downwards (SDL does) flip it before feeding events.
//
// Events arrive through a queue: the direct feed (Press/Move/Release/SetKey, used by tests and
// the app's device layer) and any number of InputSources polled at BeginFrame. BeginFrame turns
// the queue into this frame's state, which stays fixed until the next BeginFrame. A pointer or a
// key makes at most one transition (down or up) per frame: a second transition in the same
// frame, and everything queued after it for that pointer or key, waits for the next frame. So a
// press and release that fall within one frame are seen as down on one frame and up on the next
// instead of being lost.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/FrameSystem.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputTypes.h"

namespace engine {

/// Per-world input state, sampled once per frame (a frame service of the world).
class Input : public FrameSystem {
public:
    /// Dpi used when the screen reports none (0, negative or not a number).
    static constexpr float kDefaultDpi = 160.0f;

    Input();
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    /// Builds this frame's state from the queued and polled events. Once per frame, first.
    void BeginFrame() override;
    /// 0-based index of the frame last sampled (the frame passed to sources); -1 before the first.
    /// Counts BeginFrame calls, so it equals Time.frameCount for an input made with its world.
    int FrameIndex() const { return frame_; }

    /// True on the frame the button went down. Only button 0 (the primary pointer) exists.
    bool GetMouseButtonDown(int button) const;
    /// True while the button is held, including the frame it went down.
    bool GetMouseButton(int button) const;
    /// True on the frame the button was released.
    bool GetMouseButtonUp(int button) const;
    /// Position of the primary pointer, pixels (origin bottom-left, y up). Kept after release.
    glm::vec2 MousePosition() const { return mousePosition_; }

    /// Number of touches this frame (a touch that ended this frame still counts).
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    /// The touch at `index` (0 = the earliest finger down); logs and returns a default if absent.
    Touch GetTouch(int index) const;
    /// Whether fingers beyond the first are reported (on by default); when off, a finger that
    /// goes down while another is held is ignored until it lifts.
    void SetMultiTouchEnabled(bool enabled) { multiTouchEnabled_ = enabled; }
    /// Whether fingers beyond the first are reported.
    bool MultiTouchEnabled() const { return multiTouchEnabled_; }

    /// True while the key is held, including the frame it went down.
    bool GetKey(KeyCode key) const;
    /// True on the frame the key went down.
    bool GetKeyDown(KeyCode key) const;
    /// True on the frame the key was released.
    bool GetKeyUp(KeyCode key) const;

    /// Screen width, pixels.
    int ScreenWidth() const { return screenWidth_; }
    /// Screen height, pixels.
    int ScreenHeight() const { return screenHeight_; }
    /// Screen density, dots per inch; always positive (see SetDpi).
    float Dpi() const { return dpi_; }
    /// Area not covered by notches or rounded corners, pixels; the whole screen unless set.
    ScreenRect SafeArea() const;
    /// Sets the screen size in pixels; non-positive sizes are logged and ignored.
    void SetScreenSize(int width, int height);
    /// Sets the reported dpi; 0, negative or non-finite becomes kDefaultDpi (warned once).
    void SetDpi(float reportedDpi);
    /// Sets the safe area in pixels.
    void SetSafeArea(const ScreenRect& area) { safeArea_ = area; }

    /// Installs the UI event system's answer to "is this pointer over a UI element".
    void SetPointerOverUIQuery(std::function<bool(int pointerId)> query);
    /// True when the UI reports the pointer over an element; -1 is the mouse, 0.. finger ids.
    /// False while no query is installed.
    bool IsPointerOverUI(int pointerId = -1) const;

    /// Queues a pointer press at (x, y) pixels for the next BeginFrame.
    void Press(float x, float y, int fingerId = 0);
    /// Queues a pointer move to (x, y) pixels for the next BeginFrame.
    void Move(float x, float y, int fingerId = 0);
    /// Queues a pointer release at (x, y) pixels for the next BeginFrame.
    void Release(float x, float y, int fingerId = 0);
    /// Queues a key going down or up for the next BeginFrame.
    void SetKey(KeyCode key, bool down);
    /// Queues any raw event for the next BeginFrame.
    void Enqueue(const InputEvent& event) { pending_.push_back(event); }

    /// Adds a source polled at every BeginFrame after the direct feed, in the order added.
    void AddSource(std::unique_ptr<InputSource> source);
    /// Removes every source.
    void ClearSources() { sources_.clear(); }
    /// Installs a watcher told of every event as BeginFrame applies it (after the events held
    /// back for a later frame are taken out), with the frame index; empty removes it. Replaying
    /// what it saw on the same frames gives the same input state, frame by frame.
    void SetAppliedEventWatcher(std::function<void(int frame, const InputEvent&)> watcher) {
        appliedWatcher_ = std::move(watcher);
    }

private:
    static constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

    struct TouchState {
        Touch touch;
        glm::vec2 frameStart{0.0f};  // position at the start of the frame, for deltaPosition
    };

    /// Pointers and keys that already changed this frame, and those with events held back.
    struct FrameScratch {
        std::vector<int> changedFingers;
        std::vector<int> deferredFingers;
        std::vector<KeyCode> changedKeys;
        std::vector<KeyCode> deferredKeys;
    };

    void StartFrameState();
    /// Apply one event; false when it has to wait for the next frame.
    bool ApplyPointer(const InputEvent& event, FrameScratch& scratch);
    bool ApplyKey(const InputEvent& event, FrameScratch& scratch);
    void PointerDown(const InputEvent& event);
    void PointerMove(const InputEvent& event);
    void PointerUp(const InputEvent& event);
    TouchState* FindTouch(int fingerId);
    bool IsActiveTouch(int fingerId) const;
    bool AnyActiveTouch() const;
    static bool ValidKey(KeyCode key);

    int frame_ = -1;
    std::vector<InputEvent> pending_;
    std::vector<InputEvent> applying_;  // this frame's events while they are applied
    std::vector<std::unique_ptr<InputSource>> sources_;

    bool mouseHeld_ = false;
    bool mouseDown_ = false;
    bool mouseUp_ = false;
    glm::vec2 mousePosition_{0.0f};
    int primaryFinger_ = -1;  // finger driving the mouse emulation, -1 when none

    std::vector<TouchState> touches_;  // in the order the fingers went down
    std::vector<int> ignoredFingers_;  // extra fingers dropped while multi-touch is off
    bool multiTouchEnabled_ = true;

    std::array<bool, kKeyCount> keyHeld_{};
    std::array<bool, kKeyCount> keyDown_{};
    std::array<bool, kKeyCount> keyUp_{};

    int screenWidth_ = 1080;
    int screenHeight_ = 1920;
    float dpi_ = kDefaultDpi;
    bool dpiWarned_ = false;
    std::optional<ScreenRect> safeArea_;

    std::function<bool(int)> pointerOverUI_;
    std::function<void(int, const InputEvent&)> appliedWatcher_;
};

}  // namespace engine
