/*
 * Opens an SDL window with an OpenGL context and reports its sizes and refresh rate. Create starts
 * SDL's video, turns down drivers that show nothing, then tries the profiles in order until one
 * yields both a window and a context; on failure it returns null with the reason in error. The
 * object owns the context, the window and its start of the video subsystem, and the destructor
 * releases them in that order.
 */
#include "app/sdl/SdlWindow.h"

#include "app/gl/GlHeaders.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace app {
namespace {

// The profiles tried in turn (true: OpenGL ES 3.0). A browser offers only WebGL2, which is
// OpenGL ES 3.0; asked for a desktop profile it would hand out the same context under the wrong
// shading language.
#ifdef __EMSCRIPTEN__
constexpr bool kProfiles[] = {true};
#else
constexpr bool kProfiles[] = {false, true};
#endif

// SDL reads these attributes when the window and context are created, so this must run before each
// attempt. The reset drops what the previous attempt set.
void RequestContext(bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

// Matches whole items of a comma-separated list, ignoring case: "x11,Dummy" names the driver
// dummy, while "dummy2" does not. A null list names nothing.
bool NamesDriver(const char* requested, std::string_view driver) {
    if (!requested) return false;
    std::string_view list(requested);
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        if (item.size() == driver.size() &&
            std::equal(item.begin(), item.end(), driver.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return true;
        // Without a comma, substr took the whole rest, so this was the last item. Going on would
        // wrap npos + 1 to 0, remove nothing and loop forever.
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

std::string SdlWindow::InvisibleDriverReason(const char* driver, const char* requested) {
    const std::string_view name = driver ? driver : "";
    // An empty result means the driver is acceptable: it is not one of these two, or it was
    // requested by name.
    if (name != "offscreen" && name != "dummy") return {};
    if (NamesDriver(requested, name)) return {};
    return "no usable display (SDL found none and fell back to its " + std::string(name) +
           " video driver, which shows nothing); " + kNoDisplayAdvice;
}

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowDef& def, std::string& error) {
    // Mouse events synthesised from touches would press the pointer twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The reverse direction is off as well, so a mouse click does not also arrive as a touch.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no usable display (SDL video: ") + SDL_GetError() + "); " +
                kNoDisplayAdvice;
        return nullptr;
    }
    // This check has to follow the init, because SDL chooses its video driver there.
    error = InvisibleDriverReason(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER"));
    if (!error.empty()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    const Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    for (const bool gles : kProfiles) {
        RequestContext(gles);
        w->window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, def.width, def.height, flags);
        if (!w->window_) continue;
        // The context needs a window created under the same attributes, so each profile gets a new
        // window and a failed attempt destroys its own.
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->gles_ = gles;
            break;
        }
        engine::Log::Warning("SDL: no {} context ({}); trying the next profile",
                             gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core", SDL_GetError());
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->window_ || !w->context_) {
        error =
            std::string("cannot open a window with OpenGL 3.3 or OpenGL ES 3.0: ") + SDL_GetError();
        // Returning destroys w, whose destructor quits the subsystems, so there is no explicit
        // quit here as there is for a refused driver.
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    SDL_SetWindowMinimumSize(w->window_, 90, 160);
    // The swap interval applies to the current context, so this must come after
    // SDL_GL_MakeCurrent. vsync_ ends up true only when vsync was both asked for and granted.
    w->vsync_ = def.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (def.vsync && !w->vsync_)
        engine::Log::Info("SDL: vsync unavailable ({}); frames are paced by the clock",
                          SDL_GetError());
    engine::Log::Info("GL: {} | {} | {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                      reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION)));
    return w;
}

SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int SdlWindow::RefreshRate() const {
    // A failed query, or a rate of 0, which SDL uses for unknown, falls back to 60, so callers get
    // a positive number.
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

glm::ivec2 SdlWindow::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

// These are pixels, not points: on a HiDPI display a window of 400x800 points may give 800x1600
// here.
glm::ivec2 SdlWindow::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

// With vsync on, this can block until the display's next refresh.
void SdlWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace app
