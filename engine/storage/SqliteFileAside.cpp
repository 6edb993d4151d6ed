/*
 * Gives a database and its companion files a new, unused name built from the current UTC second.
 * MoveAside renames the database first and then each companion, stopping at the first failure
 * without undoing earlier renames.
 */
#include "engine/storage/SqliteFileAside.h"

#include <chrono>
#include <ctime>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

fs::path SqliteFileAside::WithSuffix(const fs::path& path, const std::string& suffix) {
    fs::path p = path;
    // Appends raw text, where the / operator would start a new path component.
    p += suffix;
    return p;
}

std::string SqliteFileAside::UtcNow(const char* format) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The formatted text must fit in 31 characters plus the terminator.
    char buf[32];
    std::strftime(buf, sizeof buf, format, &utc);
    return buf;
}

bool SqliteFileAside::MoveAside(const fs::path& path, fs::path& target, std::string& error) {
    const std::string base = ".corrupt-" + UtcNow("%Y%m%dT%H%M%SZ");
    target = WithSuffix(path, base);
    std::error_code ec;
    // A second move within the same second gets "-2". The -wal name is checked too, since a lone
    // log may already have taken this one.
    for (int n = 2; fs::exists(target, ec) || fs::exists(WithSuffix(target, "-wal"), ec); ++n)
        target = WithSuffix(path, base + "-" + std::to_string(n));
    // A log with no database beside it moves on its own.
    if (fs::exists(path, ec)) fs::rename(path, target, ec);
    if (ec) {
        error = "could not move it to '" + target.string() + "': " + ec.message();
        return false;
    }
    for (const char* sidecar : {"-wal", "-shm", "-journal"}) {
        const fs::path from = WithSuffix(path, sidecar);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, WithSuffix(target, sidecar), ec);
        // Removal is the fallback when the rename fails; only if that fails as well does the move
        // fail.
        if (ec && !fs::remove(from, ec)) {
            error = "could not move '" + from.string() + "' aside: " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace engine
