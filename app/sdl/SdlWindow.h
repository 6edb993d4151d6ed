#pragma once
// The game window: an SDL2 window with an OpenGL context (3.3 core, or OpenGL ES 3.0 where
// the desktop profile is missing), loaded through libepoxy; in the browser build a WebGL2
// (OpenGL ES 3.0) context on the page's canvas.

#include <glm/vec2.hpp>

#include <memory>
#include <string>

struct SDL_Window;

namespace app {

/// How to open the window.
struct WindowDef {
    std::string title = "blastlane";
    /// Initial size, window points.
    int width = 540;
    int height = 960;
    /// Try to synchronise buffer swaps with the display.
    bool vsync = true;
};

/// Owns the SDL video subsystem, the window and its GL context.
class SdlWindow {
public:
    /// What the no-display reasons end with: the two ways to run without a display.
    static constexpr const char* kNoDisplayAdvice =
        "run with --headless, or in a virtual display: xvfb-run -a scripts/play";

    /// Opens the window; nullptr with a one-line reason in `error` when SDL or GL fail, or
    /// when there is no display to show it on.
    static std::unique_ptr<SdlWindow> Create(const WindowDef& def, std::string& error);
    /// The one-line reason why a window on SDL's video driver `driver` would not be seen, or
    /// empty when it would. SDL falls back to its offscreen and dummy drivers when no display
    /// answers; they count as a display only when `requested` (SDL_VIDEODRIVER, nullptr when
    /// unset; a comma-separated list) names them.
    static std::string InvisibleDriverReason(const char* driver, const char* requested);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// The SDL window.
    SDL_Window* Handle() const { return window_; }
    /// The GL context (SDL_GLContext).
    void* GlContext() const { return context_; }
    /// True for an OpenGL ES context (shaders then use "#version 300 es").
    bool IsGles() const { return gles_; }
    /// True when swaps wait for the display's refresh.
    bool VsyncActive() const { return vsync_; }
    /// Refresh rate of the window's display, frames per second (60 when unknown).
    int RefreshRate() const;

    /// Window size, points (what SDL mouse events are measured in).
    glm::ivec2 WindowSize() const;
    /// Drawable size, pixels (larger than the window size on HiDPI screens).
    glm::ivec2 DrawableSize() const;

    /// Presents the frame drawn into the back buffer.
    void Swap();

private:
    SdlWindow() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool vsync_ = false;
};

}  // namespace app
