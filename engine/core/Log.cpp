/*
 * Filters log lines by one process-wide minimum level and passes the rest to one process-wide
 * sink, both of which a LogCapture replaces while it lives.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {

void StderrSink(LogLevel level, std::string_view message) {
    // A string_view need not end in a null byte, so its length is passed as the precision, which
    // printf takes as an int.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                 message.data());
}

// Created on first use, so logging during static initialisation already finds a sink.
LogSink& Sink() {
    static LogSink sink = StderrSink;
    return sink;
}

LogLevel& MinLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    if (level < MinLevel()) return;
    Sink()(level, message);
}

// Calling an empty std::function would throw, hence the fallback.
void Log::SetSink(LogSink sink) { Sink() = sink ? std::move(sink) : LogSink(StderrSink); }
void Log::SetMinimumLevel(LogLevel level) { MinLevel() = level; }
LogLevel Log::MinimumLevel() { return MinLevel(); }

LogCapture::LogCapture() : previous_(Sink()), previousLevel_(MinLevel()) {
    MinLevel() = LogLevel::Debug;
    Sink() = [this](LogLevel level, std::string_view message) {
        lines_.push_back({level, std::string(message)});
    };
}

// Nested captures must end in reverse order, since each puts back the sink it found.
LogCapture::~LogCapture() {
    Sink() = previous_;
    MinLevel() = previousLevel_;
}

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& line : lines_)
        if (line.message.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& line : lines_) n += line.level == level ? 1 : 0;
    return n;
}

}  // namespace engine
