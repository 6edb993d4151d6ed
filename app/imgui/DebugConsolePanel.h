#pragma once
// The debug console's panel, drawn with Dear ImGui over the game: the console model's options
// by category, values as editable fields, actions as buttons, and the error badge. Showing or
// hiding goes through DebugConsole::SetPanelVisible; the game turns that into its time scale.

struct SDL_Window;
union SDL_Event;
struct ImGuiContext;

namespace engine {
class DebugConsole;
}

namespace app {

class StoreReviewPrompt;

/// Owns an ImGui context with the SDL2 and OpenGL3 backends.
class DebugConsolePanel {
public:
    /// Starts ImGui on the window and its current GL context. Without `window` (tests) the
    /// context runs headless: DrawOptions works, Render does nothing.
    DebugConsolePanel(SDL_Window* window, void* glContext, bool gles);
    ~DebugConsolePanel();
    DebugConsolePanel(const DebugConsolePanel&) = delete;
    DebugConsolePanel& operator=(const DebugConsolePanel&) = delete;

    /// The console model shown (nullptr: none; the toggle then explains why nothing opens).
    void SetConsole(engine::DebugConsole* console);
    /// The console model shown.
    engine::DebugConsole* Console() const { return console_; }
    /// The store-review prompt drawn over the game while it shows (nullptr: none).
    void SetReviewPrompt(StoreReviewPrompt* prompt) { reviewPrompt_ = prompt; }

    /// Passes an event to ImGui while the panel or its trigger is on screen; true when ImGui
    /// wants it (the game should not see a click on the panel).
    bool HandleEvent(const SDL_Event& event);
    /// Shows the panel when hidden and hides it when shown. False (logged) when the console is
    /// missing or not initialised.
    bool Toggle();
    /// True while ImGui is typing into a field (keys then belong to the panel).
    bool WantsText() const;

    /// Builds and draws one ImGui frame over the game (nothing when neither the panel, its
    /// trigger nor the review prompt is shown). Returns the draw calls it made.
    int Render(int drawableWidth, int drawableHeight);

    /// The options widgets of a console, inside the current ImGui window. Stops early (and
    /// returns false) when an edit or action changed the option list, since the options it was
    /// iterating may be gone.
    static bool DrawOptions(engine::DebugConsole& console);

private:
    void DrawPanel(int width, int height);
    void DrawTrigger();
    bool ConsoleShown() const;
    bool PromptShown() const;

    ImGuiContext* context_ = nullptr;
    SDL_Window* window_ = nullptr;
    bool backends_ = false;
    engine::DebugConsole* console_ = nullptr;
    StoreReviewPrompt* reviewPrompt_ = nullptr;
    bool warnedUninitialised_ = false;
};

}  // namespace app
