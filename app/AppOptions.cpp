/*
 * Turns argv into options, or into an exit code with the text already printed. CLI11 writes each
 * accepted value straight into the result's fields, so an option left out keeps its default from
 * AppOptions. Limits on a single value stand beside its option and are enforced during the parse.
 * Rules on pairs of options come after it, around the call to ApplyRecordedRunOptions, and the
 * first one broken ends the function.
 */
#include "app/AppOptions.h"

#include "app/RunRecorder.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <iostream>

namespace app {

ParseResult ParseAppOptions(int argc, char** argv) {
    ParseResult result;
    AppOptions& o = result.options;
    CLI::App cli{"blastlane: a runner game of bouncing bombs, math gates and Plinko"};
    cli.add_flag("--headless", o.headless, "Run without window, GPU or sound");
    cli.add_option("--save", o.savePath, "Save store file (default: per-user data folder)");
    // The check runs on a typed value only; the default folder is not looked for here.
    cli.add_option("--assets", o.assetsDir, "Asset folder")->check(CLI::ExistingDirectory);
    // Parsed into a plain local because 0 is a valid seed: the option's count, not the value,
    // decides whether o.seed is set.
    unsigned long long seed = 0;
    auto* seedOpt = cli.add_option("--seed", seed, "Random seed (runs are reproducible for a seed)");
    auto* dtOpt = cli.add_option("--dt", o.dt, "Fixed frame time of a headless run, seconds")
        ->check(CLI::Range(1e-4, 1.0));
    // 0 is accepted. The default of -1 means no limit and does not meet this check.
    cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_flag("--autoplay", o.autoplay, "A built-in player taps, steers and presses panel buttons");
    cli.add_option("--autoplay-gates", o.autoplayGates,
                   "With --autoplay: gate panels taken (best, worst or ignore; default best)")
        ->check(CLI::IsMember({"best", "worst", "ignore"}));
    cli.add_option("--autoplay-profile", o.autoplayProfile,
                   "With --autoplay: the player's skill (careful, average or careless; default: "
                   "the built-in player's own habits)")
        ->check(CLI::IsMember({"careful", "average", "careless"}));
    cli.add_option("--levels", o.levels, "With --autoplay: stop after this many finished levels")
        ->check(CLI::PositiveNumber);
    cli.add_option("--input", o.inputFile, "Scripted pointer input (JSON)")->check(CLI::ExistingFile);
    cli.add_option("--record", o.recordFile,
                   "Write the run's pointer input here at exit, for --input to replay it");
    cli.add_option("--remote-config", o.remoteConfigFile, "Remote configuration values (JSON object)")
        ->check(CLI::ExistingFile);
    cli.add_option("--analytics", o.analyticsPath,
                   "Analytics event log file, or 'none' to keep none (default: beside the save)")
        ->type_name("PATH|none");
    cli.add_option("--ads", o.ads, "With --autoplay: accept or decline the rewarded ads offered")
        ->check(CLI::IsMember({"accept", "decline"}));
    cli.add_option("--report", o.reportFile, "Write a JSON report here at exit");
    cli.add_option("--screenshot", o.screenshotFile, "Window builds: write a PNG of the last frame");
    cli.add_flag("--debug-console", o.debugConsole,
                 "Enable the debug console (F1 or `) for this run, whatever the configuration says");
    cli.add_option("--map", o.mapFile,
                   "Draw this level file top-down into the PNG named by --out, then exit");
    cli.add_option("--out", o.mapOut, "With --map: the PNG to write");
    cli.add_option("--map-scale", o.mapScale, "With --map: image pixels per world unit (default 10)")
        ->check(CLI::Range(1.0, 64.0));
    // The lower bounds also keep the height from being zero, which the window's aspect is divided
    // by: 540 by 960 gives 0.5625.
    cli.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(64, 8192));
    try {
        // CallForHelp derives from ParseError, so its handler has to stand first; the other way
        // round --help would end with code 2.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << cli.help();
        result.exitCode = 0;
        return result;
    } catch (const CLI::ParseError& e) {
        std::cerr << "blastlane: " << e.what() << "\n" << cli.help();
        result.exitCode = 2;
        return result;
    }
    if (seedOpt->count() > 0) o.seed = seed;
    // Both names are empty by default, so without the first test a run with neither option would
    // be refused.
    if (!o.recordFile.empty() && o.recordFile == o.inputFile) {
        std::cerr << "blastlane: --record " << o.recordFile
                  << " would overwrite the --input it replays; record to another file\n";
        result.exitCode = 2;
        return result;
    }
    if (!o.mapOut.empty() && o.mapFile.empty()) {
        std::cerr << "blastlane: --out names the image of --map LEVEL.json; give the level too\n";
        result.exitCode = 2;
        return result;
    }
    // With --dt absent o.dt still holds 1/60, the same as if that had been typed, so the option's
    // count is passed along.
    ApplyRecordedRunOptions(o, dtOpt->count() > 0);
    if (o.headless && !o.screenshotFile.empty()) {
        std::cerr << "blastlane: --screenshot needs a window, and --headless has none; drop "
                     "--headless (without a display: xvfb-run -a scripts/play --screenshot "
                  << o.screenshotFile << ")\n";
        result.exitCode = 2;
        return result;
    }
    return result;
}

}  // namespace app
