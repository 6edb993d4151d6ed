#pragma once
// Command-line options of the blastlane program.

#include <optional>
#include <string>

namespace app {

/// Everything the command line can set. Empty strings mean "not given".
struct AppOptions {
    bool headless = false;
    std::string savePath;
    std::string assetsDir = "assets";
    std::optional<unsigned long long> seed;
    double dt = 1.0 / 60.0;
    int frames = -1;
    bool autoplay = false;
    /// With autoplay: how gate panels are picked ("best", "worst" or "ignore").
    std::string autoplayGates = "best";
    /// With autoplay: the skill profile ("careful", "average", "careless"); empty keeps the
    /// built-in player's habits.
    std::string autoplayProfile;
    int levels = -1;
    std::string inputFile;
    /// Writes the run's pointer input here at exit, in the --input format (with seed, frame time
    /// and screen), so --input replays the run.
    std::string recordFile;
    std::string remoteConfigFile;
    /// Analytics event log file; "none" keeps no log; empty puts it beside the save.
    std::string analyticsPath;
    std::string reportFile;
    std::string screenshotFile;
    /// With --autoplay: "accept" watches the rewarded ads offered, "decline" turns them down.
    std::string ads = "accept";
    bool debugConsole = false;
    /// Level map: the level file to draw (the program then draws it and exits).
    std::string mapFile;
    /// Level map: the PNG to write.
    std::string mapOut;
    /// Level map: image pixels per world unit.
    float mapScale = 10.0f;
    int width = 540;
    int height = 960;
};

/// Result of parsing: the options, or an exit code with the text already printed.
struct ParseResult {
    AppOptions options;
    /// -1 to run; otherwise exit with this code (0 for --help, 2 for a usage error).
    int exitCode = -1;
};

/// Parses argv. Unknown options, bad values and options that cannot go together
/// (--headless with --screenshot) print the reason to stderr and give exit code 2.
ParseResult ParseAppOptions(int argc, char** argv);

}  // namespace app
