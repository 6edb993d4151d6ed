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

void Write(engine::LogLevel sink, std::string_view levelText, std::string_view message) {
    engine::Log::Write(sink,
                       SDKLog::FormatLine(levelText, engine::Time::Current().frameCount, message));
}

}  // namespace

Utilities::LogLevel SDKLog::LogLevel() {
    return Threshold();
}

void SDKLog::SetLogLevel(Utilities::LogLevel level, bool /*force*/) {
    Threshold() = level;
}

bool SDKLog::IsEnabled(Utilities::LogLevel level) {
    return static_cast<std::int32_t>(Threshold()) >= static_cast<std::int32_t>(level);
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
