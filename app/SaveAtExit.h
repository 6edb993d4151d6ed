#pragma once
// The last word on the save before the program exits.

#include <string>

namespace engine {
class World;
}

namespace app {

/// Writes the save's waiting changes (ones accepted while another program held the file),
/// waiting up to a few seconds for the file. False with a one-line reason when some could not
/// be written: the program then exits non-zero instead of reporting a clean end.
bool WritePendingSave(engine::World& world, std::string& error);

}  // namespace app
