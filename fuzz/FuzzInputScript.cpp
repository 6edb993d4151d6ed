/*
 * Parses the bytes as an input script and holds both outcomes to a rule: a refusal needs a message
 * of 1 to 400 bytes, and an accepted script may deliver only finite positions.
 */
#include "FuzzQuiet.h"
#include "FuzzTargets.h"

#include "engine/input/ScriptedInputSource.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

int InputScript(const std::uint8_t* data, std::size_t size) {
    Quiet();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = engine::ScriptedInputSource::FromJson(text, "fuzz.json", error);
    if (!script) {
        if (error.empty() || error.size() > 400) std::abort();  // one short line
        return 0;
    }
    // Everything an accepted script delivers is a finite position.
    std::vector<engine::InputEvent> events;
    // Polls at times 0, 1000000, 2000000 and 3000000, so events due later are not examined.
    for (int frame = 0; frame < 4; ++frame) script->Poll(frame * 1000000, events);
    for (const auto& e : events)
        if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) std::abort();
    return 0;
}

}  // namespace fuzz
