// blastlane: parses the command line and runs the game headless or in a window.

#include "app/AppOptions.h"
#include "app/DemoSession.h"
#include "app/HeadlessRunner.h"

#include <cstdio>

int main(int argc, char** argv) {
    app::ParseResult parsed = app::ParseAppOptions(argc, argv);
    if (parsed.exitCode >= 0) return parsed.exitCode;
    app::DemoSession session;
    if (!parsed.options.headless) {
        std::fprintf(stderr, "blastlane: the window build is not wired yet; run with --headless\n");
        return 1;
    }
    return app::RunHeadless(parsed.options, session);
}
