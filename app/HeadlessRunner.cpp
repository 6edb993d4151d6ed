/*
 * Steps the world back to back with no wait between frames; the wall clock only measures how long
 * each step took. Setup has to succeed before the first step, and after the loop come the pending
 * save, the session's End and the report, in that order.
 */
#include "app/HeadlessRunner.h"

#include "app/AppOptions.h"
#include "app/FrameStats.h"
#include "app/RunReport.h"
#include "app/SaveAtExit.h"
#include "app/Session.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>

namespace app {
namespace {

// Without --frames or --levels a headless run stops after a minute of game time.
constexpr int kDefaultHeadlessFrames = 3600;

}  // namespace

int RunHeadless(const AppOptions& options, Session& session) {
    engine::World world(engine::WorldDef{options.dt});
    std::string error;
    if (!session.Setup(world, options, error)) {
        std::fprintf(stderr, "blastlane: %s\n", error.c_str());
        return 1;
    }
    int limit = options.frames;
    // With --levels alone the limit stays -1, so the loop runs until the session reports it
    // finished.
    if (limit < 0 && options.levels < 0) limit = kDefaultHeadlessFrames;

    FrameStats stats;
    int frames = 0;
    while (limit < 0 || frames < limit) {
        const auto start = std::chrono::steady_clock::now();
        world.Step();
        const auto end = std::chrono::steady_clock::now();
        stats.Add(std::chrono::duration<double, std::milli>(end - start).count());
        ++frames;
        if (session.Finished()) break;
    }

    int status = 0;
    // A failed save or End sets the status to 1 but doesn't stop the later steps, so the report is
    // still written.
    if (!WritePendingSave(world, error)) {
        std::fprintf(stderr, "blastlane: %s\n", error.c_str());
        status = 1;
    }
    if (!session.End(error)) {
        std::fprintf(stderr, "blastlane: %s\n", error.c_str());
        status = 1;
    }
    if (!options.reportFile.empty()) {
        if (!WriteRunReport(options.reportFile, BuildRunReport(frames, stats, session), error)) {
            std::fprintf(stderr, "blastlane: %s\n", error.c_str());
            return 1;
        }
    }
    return status;
}

}  // namespace app
