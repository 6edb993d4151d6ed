#include "FuzzQuiet.h"
#include "FuzzTargets.h"

#include "game/content/LevelDescription.h"
#include "game/content/LevelFile.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace fuzz {
namespace {

// Stops the run loudly: the fuzzer reports the input that led here.
void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

int LevelFile(const std::uint8_t* data, std::size_t size) {
    Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    game::LevelDescription level;
    std::string error;
    if (!game::LevelFile::Parse(text, "fuzz.json", level, error)) {
        Check(!error.empty() && error.find('\n') == std::string::npos);
        return 0;
    }
    // What the reader accepts, the builder relies on.
    Check(!level.roads.empty());
    for (const auto& road : level.roads) {
        if (road.kind != game::LevelRoadDescription::Kind::CenteredEnding)
            Check(road.points.size() >= 2);
        for (const auto& p : road.points)
            Check(std::isfinite(p.position.x) && std::isfinite(p.position.y) &&
                  std::isfinite(p.position.z) && p.width > 0.0f);
    }
    for (const auto& manager : level.managers)
        for (const auto& object : manager.objects)
            Check(object.distance >= 0.0f && object.offset >= -1.0f && object.offset <= 1.0f);
    // Reading is a function of the text alone.
    game::LevelDescription again;
    Check(game::LevelFile::Parse(text, "fuzz.json", again, error));
    Check(again.roads.size() == level.roads.size() && again.managers.size() == level.managers.size());
    return 0;
}

}  // namespace fuzz
