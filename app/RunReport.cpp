/*
 * Gathers the common timing fields and the session's own into one JSON object and writes it to a
 * file, replacing earlier content.
 */
#include "app/RunReport.h"

#include "app/FrameStats.h"
#include "app/Session.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace app {

nlohmann::json BuildRunReport(int frames, const FrameStats& simulation, const Session& session) {
    nlohmann::json report;
    report["frames"] = frames;
    report["frameTimeMs"] = {
        {"median", simulation.Median()}, {"p99", simulation.P99()}, {"max", simulation.Max()}};
    session.FillReport(report);
    return report;
}

bool WriteRunReport(const std::string& path, const nlohmann::json& report, std::string& error) {
    std::ofstream out(path, std::ios::trunc);
    if (out) out << report.dump(2) << "\n";
    // Buffered output may fail only when flushed, so the stream is tested after this.
    out.flush();
    if (out) return true;
    error = "cannot write the report to " + path;
    return false;
}

}  // namespace app
