#pragma once
// One way to turn outside JSON text into a document: every failure the JSON library can raise
// (bad syntax, a number too large for a double, bad UTF-8) becomes one problem text with the
// line and column, so no reader of asset, level, remote or input files can be stopped by an
// exception it did not expect.

#include <nlohmann/json.hpp>

#include <string>

namespace engine {

/// Parses JSON text without letting the library's exceptions escape.
class JsonParse {
public:
    /// Parses `text` into `out`. On failure returns false and sets `problem` to one line such
    /// as "line 3, column 14: number 1e999 is too large" (no file name: callers prefix it).
    static bool Parse(const std::string& text, nlohmann::json& out, std::string& problem);

    /// "line L, column C" of a byte offset into `text` (both counted from 1).
    static std::string Position(const std::string& text, std::size_t byteOffset);

    /// Text from a file made safe for a one-line message: control characters become escapes
    /// (\n, \x01) and anything past `maxLength` bytes is cut to "...".
    static std::string Printable(std::string_view text, std::size_t maxLength = 60);
};

}  // namespace engine
