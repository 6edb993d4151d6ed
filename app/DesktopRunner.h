#pragma once
// Runs a session in a window: SDL2 for the window, input, sound and rumble, OpenGL for the
// picture, Dear ImGui for the debug console; then writes the exit report like the headless run.

namespace app {

struct AppOptions;
class Session;

/// Opens the window, makes the world on a real clock with the desktop's device backends, runs
/// the session at the display's rate until --frames, the session finishing, Esc or closing
/// the window, then writes --screenshot and --report. Returns the exit status (non-zero with a
/// one-line reason on stderr when the window, GL or the session cannot start).
int RunDesktop(const AppOptions& options, Session& session);

}  // namespace app
