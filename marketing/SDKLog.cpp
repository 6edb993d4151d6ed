#include "marketing/SDKLog.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace VornGames::Marketing::Utilities {
namespace {

constexpr std::string_view kTag = "Vorn";

// Quiet by default: a shipped build prints only the library's errors until the marketing
// configuration asks for more.
Utilities::LogLevel& Threshold() {
    static Utilities::LogLevel level = Utilities::LogLevel::Error;
    return level;
}

// What the engine's log would drop is not formatted; a line that prints is built in a kept
// buffer, so logging the same kinds of line again allocates nothing.
void Write(engine::LogLevel sink, std::string_view levelText, std::string_view message) {
    if (sink < engine::Log::MinimumLevel()) return;
    static thread_local fmt::memory_buffer line;
    line.clear();
    fmt::format_to(std::back_inserter(line), "[{0}-{1}][{2}] | {3} ", kTag, levelText,
                   engine::Time::Current().frameCount, message);
    engine::Log::Write(sink, std::string_view(line.data(), line.size()));
}

// The engine's level a line of this marketing level goes to.
engine::LogLevel SinkOf(Utilities::LogLevel level) {
    if (level == Utilities::LogLevel::Error) return engine::LogLevel::Error;
    if (level == Utilities::LogLevel::Warning) return engine::LogLevel::Warning;
    return engine::LogLevel::Info;
}

}  // namespace

Utilities::LogLevel SDKLog::LogLevel() {
    return Threshold();
}

void SDKLog::SetLogLevel(Utilities::LogLevel level, bool /*force*/) {
    Threshold() = level;
}

bool SDKLog::IsEnabled(Utilities::LogLevel level) {
    return static_cast<std::int32_t>(Threshold()) >= static_cast<std::int32_t>(level) &&
           SinkOf(level) >= engine::Log::MinimumLevel();
}

fmt::memory_buffer& SDKLog::MessageBuffer() {
    static thread_local fmt::memory_buffer buffer;
    return buffer;
}

std::string SDKLog::FormatLine(std::string_view levelText, int frameCount,
                               std::string_view message) {
    return fmt::format("[{0}-{1}][{2}] | {3} ", kTag, levelText, frameCount, message);
}

void SDKLog::Debug(std::string_view message) {
    if (IsEnabled(Utilities::LogLevel::Debug)) Write(engine::LogLevel::Info, "DEBUG", message);
}

void SDKLog::Info(std::string_view message) {
    if (IsEnabled(Utilities::LogLevel::Info)) Write(engine::LogLevel::Info, "INFO", message);
}

void SDKLog::Warning(std::string_view message) {
    if (IsEnabled(Utilities::LogLevel::Warning))
        Write(engine::LogLevel::Warning, "WARNING", message);
}

void SDKLog::Error(std::string_view message) {
    if (IsEnabled(Utilities::LogLevel::Error)) Write(engine::LogLevel::Error, "ERROR", message);
}

void SDKLog::Editor(std::string_view message) {
    Write(engine::LogLevel::Info, "EDITOR", message);
}

void SDKLog::Exception(const std::exception& e) {
    if (IsEnabled(Utilities::LogLevel::Error))
        engine::Log::Write(engine::LogLevel::Error, e.what());
}

}  // namespace VornGames::Marketing::Utilities
