#pragma once
// Engine-wide logging: levelled lines to a replaceable sink, so tests can capture them.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Severity of a log line, lowest first.
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// Name of a level as printed ("debug", "info", "warning", "error").
const char* LogLevelName(LogLevel level);

/// Receives every line at or above the minimum level.
using LogSink = std::function<void(LogLevel level, std::string_view message)>;

/// Static logging front end. Not thread-safe: the game runs on one thread.
class Log {
public:
    /// Writes one line at the given level.
    static void Write(LogLevel level, std::string_view message);
    /// Replaces the sink; an empty function restores the default stderr sink.
    static void SetSink(LogSink sink);
    /// Lines below this level are dropped before reaching the sink.
    static void SetMinimumLevel(LogLevel level);
    /// Current minimum level.
    static LogLevel MinimumLevel();

    /// Formats with fmt and writes at Debug.
    template <typename... A>
    static void Debug(fmt::format_string<A...> f, A&&... a) {
        if (LogLevel::Debug >= MinimumLevel()) Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...));
    }
    /// Formats with fmt and writes at Info.
    template <typename... A>
    static void Info(fmt::format_string<A...> f, A&&... a) {
        if (LogLevel::Info >= MinimumLevel()) Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    /// Formats with fmt and writes at Warning.
    template <typename... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    /// Formats with fmt and writes at Error.
    template <typename... A>
    static void Error(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }
};

/// One captured log line.
struct LogLine {
    LogLevel level;
    std::string message;
};

/// Captures every log line while alive (restoring the previous sink afterwards). For tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Lines captured so far, oldest first.
    const std::vector<LogLine>& Lines() const { return lines_; }
    /// True when some captured line contains the text (at any level).
    bool Contains(std::string_view text) const;
    /// Number of captured lines at the given level.
    int Count(LogLevel level) const;
    /// Drops the captured lines.
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    LogSink previous_;
    LogLevel previousLevel_;
};

}  // namespace engine
