// blastlane: parses the command line and runs the game headless or in a window.

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "app/DesktopRunner.h"
#include "app/HeadlessRunner.h"
#include "app/tools/LevelMapCommand.h"

int main(int argc, char** argv) {
    app::ParseResult parsed = app::ParseAppOptions(argc, argv);
    if (parsed.exitCode >= 0) return parsed.exitCode;
    if (!parsed.options.mapFile.empty()) return app::RunLevelMap(parsed.options);
    app::GameSession session;
    if (!parsed.options.headless) return app::RunDesktop(parsed.options, session);
    return app::RunHeadless(parsed.options, session);
}
