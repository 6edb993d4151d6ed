#pragma once
// The marketing library's logger: every line carries the library's tag, its level and the
// frame it was written in, so marketing decisions can be picked out of the game's log.

#include "marketing/LogLevel.h"

#include <fmt/format.h>

#include <exception>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace VornGames::Marketing::Utilities {

/// Static logger of the marketing library. A line has the form "[Vorn-INFO][120] | message "
/// (tag, level text, frame count, message and one trailing blank). Debug, Info and Editor lines
/// go to the engine's ordinary log, Warning lines to its warning log, Error lines to its error
/// log. Never fails; a filtered message is dropped before it is formatted.
class SDKLog {
public:
    /// Current threshold; Error until set otherwise.
    static Utilities::LogLevel LogLevel();
    /// Sets the threshold. `force` is accepted for callers that pass it and changes nothing.
    static void SetLogLevel(Utilities::LogLevel level, bool force = false);
    /// True when a message of this level would print: under the current threshold, and at a
    /// level the engine's log keeps.
    static bool IsEnabled(Utilities::LogLevel level);

    /// Writes a Debug line when the threshold is 8 or more.
    static void Debug(std::string_view message);
    /// Writes an Info line when the threshold is 4 or more.
    static void Info(std::string_view message);
    /// Writes a Warning line when the threshold is 2 or more.
    static void Warning(std::string_view message);
    /// Writes an Error line when the threshold is 1 or more.
    static void Error(std::string_view message);
    /// Always writes a line with the level text "EDITOR" to the ordinary log.
    static void Editor(std::string_view message);
    /// Hands the exception's text to the engine's error log, unformatted, when the threshold is
    /// 1 or more.
    static void Exception(const std::exception& e);

    /// Debug line from an fmt template ("{0}" positional fields); formats only when it prints.
    template <typename A0, typename... A>
    static void Debug(fmt::format_string<A0, A...> f, A0&& a0, A&&... a) {
        if (IsEnabled(Utilities::LogLevel::Debug))
            Debug(Formatted(f, std::forward<A0>(a0), std::forward<A>(a)...));
    }
    /// Info line from an fmt template; formats only when it prints.
    template <typename A0, typename... A>
    static void Info(fmt::format_string<A0, A...> f, A0&& a0, A&&... a) {
        if (IsEnabled(Utilities::LogLevel::Info))
            Info(Formatted(f, std::forward<A0>(a0), std::forward<A>(a)...));
    }
    /// Warning line from an fmt template; formats only when it prints.
    template <typename A0, typename... A>
    static void Warning(fmt::format_string<A0, A...> f, A0&& a0, A&&... a) {
        if (IsEnabled(Utilities::LogLevel::Warning))
            Warning(Formatted(f, std::forward<A0>(a0), std::forward<A>(a)...));
    }
    /// Error line from an fmt template; formats only when it prints.
    template <typename A0, typename... A>
    static void Error(fmt::format_string<A0, A...> f, A0&& a0, A&&... a) {
        if (IsEnabled(Utilities::LogLevel::Error))
            Error(Formatted(f, std::forward<A0>(a0), std::forward<A>(a)...));
    }
    /// Editor line from an fmt template.
    template <typename A0, typename... A>
    static void Editor(fmt::format_string<A0, A...> f, A0&& a0, A&&... a) {
        Editor(Formatted(f, std::forward<A0>(a0), std::forward<A>(a)...));
    }

    /// The full line for a message: "[Vorn-{levelText}][{frame}] | {message} ".
    static std::string FormatLine(std::string_view levelText, int frameCount,
                                  std::string_view message);

private:
    /// The buffer a templated line is formatted into; it keeps its capacity, so a line of a
    /// length seen before allocates nothing.
    static fmt::memory_buffer& MessageBuffer();

    // Formats into MessageBuffer; the view is valid until the next message is formatted.
    template <typename... A>
    static std::string_view Formatted(fmt::format_string<A...> f, A&&... a) {
        fmt::memory_buffer& buffer = MessageBuffer();
        buffer.clear();
        fmt::format_to(std::back_inserter(buffer), f, std::forward<A>(a)...);
        return {buffer.data(), buffer.size()};
    }
};

}  // namespace VornGames::Marketing::Utilities
