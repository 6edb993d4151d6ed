#pragma once
// Runs a session without devices at a fixed frame time and writes the exit report.

namespace app {

struct AppOptions;
class Session;

/// Runs frames until --frames, or the session reports it finished. Returns the exit status.
int RunHeadless(const AppOptions& options, Session& session);

}  // namespace app
