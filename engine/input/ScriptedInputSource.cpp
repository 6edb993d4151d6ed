#include "engine/input/ScriptedInputSource.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/JsonParse.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using nlohmann::json;

constexpr const char* kKnownKeys[] = {"frame", "action", "x", "y"};

/// A recorded session of an hour at 60 frames with a move every frame fits in a few MB; beyond
/// this a file is not a script anybody wrote, and reading it would stall the start.
constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;
/// One finger gives at most a down, a few moves and an up per frame.
constexpr int kMaxEntriesPerFrame = 64;

/// A value as JSON text for a message, cut to a short prefix so a huge bad value never
/// floods the log.
std::string Shown(const json& value) {
    constexpr std::size_t kMax = 60;
    std::string text = value.dump();
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

/// Reads one entry, or returns the reason it is wrong (without the file and index prefix).
std::string ReadEntry(const json& item, int previousFrame, ScriptedInputSource::Entry& entry) {
    if (!item.is_object())
        return fmt::format(
            "must be an object like {{\"frame\": 0, \"action\": \"down\", "
            "\"x\": 0, \"y\": 0}}, got {}",
            Shown(item));
    for (const char* key : kKnownKeys)
        if (!item.contains(key)) return fmt::format("missing \"{}\"", key);
    for (const auto& entry : item.items()) {
        const std::string& key = entry.key();
        const bool known = std::any_of(std::begin(kKnownKeys), std::end(kKnownKeys),
                                       [&](const char* k) { return key == k; });
        if (!known) return fmt::format("unknown key \"{}\"", key);
    }

    const json& frame = item["frame"];
    if (!frame.is_number_unsigned() || frame.get<std::uint64_t>() > INT_MAX)
        return fmt::format("\"frame\" must be a non-negative integer, got {}", Shown(frame));
    entry.frame = static_cast<int>(frame.get<std::uint64_t>());
    if (entry.frame < previousFrame)
        return fmt::format(
            "\"frame\" {} is before the previous entry's frame {}; entries must "
            "be in frame order",
            entry.frame, previousFrame);

    const json& action = item["action"];
    const std::string name = action.is_string() ? action.get<std::string>() : std::string();
    if (name == "down") {
        entry.event.type = InputEventType::PointerDown;
    } else if (name == "move") {
        entry.event.type = InputEventType::PointerMove;
    } else if (name == "up") {
        entry.event.type = InputEventType::PointerUp;
    } else {
        return fmt::format("\"action\" must be down, move or up, got {}", Shown(action));
    }

    for (const char* axis : {"x", "y"}) {
        const json& v = item[axis];
        // Checked as the float it becomes: 1e300 is a finite double but an infinite float.
        if (!v.is_number() || !std::isfinite(v.get<float>()))
            return fmt::format("\"{}\" must be a number of pixels, got {}", axis, Shown(v));
    }
    entry.event.position = glm::vec2(item["x"].get<float>(), item["y"].get<float>());
    entry.event.fingerId = 0;
    return {};
}

}  // namespace

std::optional<ScriptedInputSource> ScriptedInputSource::FromFile(const std::string& path,
                                                                 std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = fmt::format("{}: cannot open: {}", path, std::strerror(errno));
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, n);
        if (text.size() > kMaxFileBytes) {
            std::fclose(file);
            error = fmt::format("{}: larger than {} MB; an input script is refused beyond that",
                                path, kMaxFileBytes / (1024 * 1024));
            return std::nullopt;
        }
    }
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed) {
        error = fmt::format("{}: read error", path);
        return std::nullopt;
    }
    return FromJson(text, path, error);
}

std::optional<ScriptedInputSource> ScriptedInputSource::FromJson(std::string_view text,
                                                                 std::string_view name,
                                                                 std::string& error) {
    json doc;
    std::string problem;
    if (!JsonParse::Parse(std::string(text), doc, problem)) {
        error = fmt::format("{}: not valid JSON: {}", name, problem);
        return std::nullopt;
    }
    if (!doc.is_array()) {
        error =
            fmt::format("{}: must be a JSON list of input entries, got {}", name, doc.type_name());
        return std::nullopt;
    }
    std::vector<Entry> entries;
    entries.reserve(doc.size());
    int previousFrame = 0;
    int sameFrame = 0;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        Entry entry;
        if (std::string why = ReadEntry(doc[i], previousFrame, entry); !why.empty()) {
            error = fmt::format("{}: entry {}: {}", name, i, why);
            return std::nullopt;
        }
        sameFrame = i > 0 && entry.frame == previousFrame ? sameFrame + 1 : 1;
        if (sameFrame > kMaxEntriesPerFrame) {
            error = fmt::format("{}: entry {}: more than {} entries for frame {}", name, i,
                                kMaxEntriesPerFrame, entry.frame);
            return std::nullopt;
        }
        previousFrame = entry.frame;
        entries.push_back(entry);
    }
    return ScriptedInputSource(std::move(entries));
}

ScriptedInputSource::ScriptedInputSource(std::vector<Entry> entries)
    : entries_(std::move(entries)) {
    // Scripts built in code may list entries in any order; same-frame entries keep theirs.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
}

void ScriptedInputSource::Poll(int frame, std::vector<InputEvent>& out) {
    while (next_ < entries_.size() && entries_[next_].frame <= frame)
        out.push_back(entries_[next_++].event);
}

}  // namespace engine
