#pragma once
// The JSON report a run writes at exit (--report), shared by the headless and desktop runners.

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace app {

class FrameStats;
class Session;

/// The fields every run reports: `frames`, `frameTimeMs` (median, p99, max of the simulation
/// step) and the session's own fields.
nlohmann::json BuildRunReport(int frames, const FrameStats& simulation, const Session& session);
/// Writes the report as indented JSON; false with a one-line reason in `error` when the file
/// cannot be written.
bool WriteRunReport(const std::string& path, const nlohmann::json& report, std::string& error);

}  // namespace app
