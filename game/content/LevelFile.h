#pragma once
// Reads level files (assets/levels/*.json; the format is described in assets/levels/README.md).
// Every problem is reported as one line naming the file, the JSON path of the entry and what
// is wrong; nothing is built from a file that has one.

#include "game/content/LevelDescription.h"

#include <string>

namespace game {

/// Level file reader.
class LevelFile {
public:
    /// Parses JSON text; sourceName stands for the file in messages. False with error set on
    /// the first problem (syntax, unknown key, wrong type, missing roads, a road with fewer
    /// than two points, a width of 0 or less, a negative distance, an offset outside -1..1,
    /// coincident ending markers, an ending area that is not the last piece).
    static bool Parse(const std::string& text, const std::string& sourceName, LevelDescription& out,
                      std::string& error);
    /// Reads and parses the file at path.
    static bool Load(const std::string& path, LevelDescription& out, std::string& error);
};

}  // namespace game
