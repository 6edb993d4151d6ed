/*
 * Loads scripted pointer input from JSON, writes it back out, and releases it frame by frame.
 * FromFile reads the text and hands it to FromJson, which takes either a bare list of entries or
 * an object with run settings beside its "events". ReadHeader and ReadEntry check the parts and
 * return an empty string or a reason, which FromJson turns into an error prefixed with the
 * source's name. The constructor sorts the entries by frame, and Poll relies on that order as it
 * moves through them once.
 */
#include "engine/input/ScriptedInputSource.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/JsonParse.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using nlohmann::json;

// An entry must have exactly these four keys: ReadEntry refuses a missing one as well as an extra
// one.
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
    // Has to come before the lookups below: operator[] on a const json object is undefined for a
    // missing key.
    for (const char* key : kKnownKeys)
        if (!item.contains(key)) return fmt::format("missing \"{}\"", key);
    for (const auto& entry : item.items()) {
        const std::string& key = entry.key();
        const bool known = std::any_of(std::begin(kKnownKeys), std::end(kKnownKeys),
                                       [&](const char* k) { return key == k; });
        if (!known) return fmt::format("unknown key \"{}\"", key);
    }

    const json& frame = item["frame"];
    // nlohmann stores 5 as unsigned but -5 as signed and 5.0 as floating point, so the last two
    // fail here. The size is compared before the cast to int, so 2147483648 is refused instead of
    // wrapping.
    if (!frame.is_number_unsigned() || frame.get<std::uint64_t>() > INT_MAX)
        return fmt::format("\"frame\" must be a non-negative integer, got {}", Shown(frame));
    entry.frame = static_cast<int>(frame.get<std::uint64_t>());
    if (entry.frame < previousFrame)
        return fmt::format(
            "\"frame\" {} is before the previous entry's frame {}; entries must "
            "be in frame order",
            entry.frame, previousFrame);

    const json& action = item["action"];
    // A non-string action gets a name that matches none of the three, so it ends in the error
    // below instead of making get throw.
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
    // The format has no finger field, so a script drives the pointer shared by the mouse and the
    // first finger.
    entry.event.fingerId = 0;
    return {};
}

/// Reads the keys of a recorded run beside its "events", or returns the reason one is wrong.
std::string ReadHeader(const json& doc, ScriptedInputSource::Header& header) {
    constexpr const char* kHeaderKeys[] = {"seed", "dt", "frames", "screen", "frameTimes", "events"};
    for (const auto& item : doc.items()) {
        const bool known = std::any_of(std::begin(kHeaderKeys), std::end(kHeaderKeys),
                                       [&](const char* k) { return item.key() == k; });
        if (!known) return fmt::format("unknown key \"{}\"", item.key());
    }
    if (!doc.contains("events"))
        return "a recorded run needs its \"events\" (the list of input entries)";
    if (doc.contains("seed")) {
        const json& v = doc["seed"];
        if (!v.is_number_unsigned())
            return fmt::format("\"seed\" must be a non-negative integer, got {}", Shown(v));
        header.seed = v.get<std::uint64_t>();
    }
    if (doc.contains("dt")) {
        const json& v = doc["dt"];
        // The range --dt accepts.
        if (!v.is_number() || !(v.get<double>() >= 1e-4 && v.get<double>() <= 1.0))
            return fmt::format("\"dt\" must be a frame time from 0.0001 to 1 second, got {}",
                               Shown(v));
        header.dt = v.get<double>();
    }
    if (doc.contains("frames")) {
        const json& v = doc["frames"];
        if (!v.is_number_unsigned() || v.get<std::uint64_t>() > INT_MAX)
            return fmt::format("\"frames\" must be a non-negative integer, got {}", Shown(v));
        header.frames = static_cast<int>(v.get<std::uint64_t>());
    }
    if (doc.contains("screen")) {
        const json& screen = doc["screen"];
        if (!screen.is_object())
            return fmt::format("\"screen\" must be an object like {{\"width\": 1080, \"height\": "
                               "1920, \"dpi\": 326}}, got {}",
                               Shown(screen));
        // Width, height and dpi may each be left out; the loop sets those it finds.
        for (const auto& item : screen.items()) {
            const std::string& key = item.key();
            const json& v = item.value();
            if (key == "width" || key == "height") {
                if (!v.is_number_unsigned() || v.get<std::uint64_t>() < 1 ||
                    v.get<std::uint64_t>() > 16384)
                    return fmt::format("\"screen.{}\" must be a whole number of pixels from 1 to "
                                       "16384, got {}",
                                       key, Shown(v));
                (key == "width" ? header.screenWidth : header.screenHeight) =
                    static_cast<int>(v.get<std::uint64_t>());
            } else if (key == "dpi") {
                // Checked as the float it becomes: 1e-60 is positive as a double but turns into
                // zero, so it is refused.
                if (!v.is_number() || !std::isfinite(v.get<float>()) || !(v.get<float>() > 0.0f))
                    return fmt::format("\"screen.dpi\" must be a positive number, got {}",
                                       Shown(v));
                header.dpi = v.get<float>();
            } else {
                return fmt::format("unknown key \"screen.{}\"", key);
            }
        }
    }
    if (doc.contains("frameTimes")) {
        const json& times = doc["frameTimes"];
        if (!times.is_array())
            return fmt::format("\"frameTimes\" must be a list of seconds, got {}", Shown(times));
        header.frameTimes.reserve(times.size());
        for (std::size_t i = 0; i < times.size(); ++i) {
            const json& v = times[i];
            // Zero is a legal frame time here, unlike for "dt", whose lower limit is 0.0001.
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0)
                return fmt::format("\"frameTimes\"[{}] must be seconds, 0 or more, got {}", i,
                                   Shown(v));
            header.frameTimes.push_back(v.get<double>());
        }
    }
    return {};
}

}  // namespace

// On failure `error` is set and nothing is returned; on success `error` keeps whatever it held
// before.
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
        // Checked after each block of up to 4096 bytes, so an oversized file is given up at most
        // one block past the limit instead of being read whole.
        if (text.size() > kMaxFileBytes) {
            std::fclose(file);
            error = fmt::format("{}: larger than {} MB; an input script is refused beyond that",
                                path, kMaxFileBytes / (1024 * 1024));
            return std::nullopt;
        }
    }
    // fread returns 0 both at the end of the file and on an error, so ferror has to tell them
    // apart, and it must be asked before fclose ends the stream.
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
    Header header;
    // Points into doc, at the whole document or at its "events", so doc has to outlive the loop
    // below.
    const json* list = &doc;
    if (doc.is_object()) {
        if (std::string why = ReadHeader(doc, header); !why.empty()) {
            error = fmt::format("{}: {}", name, why);
            return std::nullopt;
        }
        // ReadHeader has made sure the key exists; on a non-const json, operator[] would otherwise
        // add a null one.
        list = &doc["events"];
    }
    if (!list->is_array()) {
        error = fmt::format(
            "{}: must be a JSON list of input entries (or a recorded run: an object with "
            "\"events\"), got {}",
            name, list->type_name());
        return std::nullopt;
    }
    std::vector<Entry> entries;
    entries.reserve(list->size());
    int previousFrame = 0;
    int sameFrame = 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
        Entry entry;
        if (std::string why = ReadEntry((*list)[i], previousFrame, entry); !why.empty()) {
            error = fmt::format("{}: entry {}: {}", name, i, why);
            return std::nullopt;
        }
        // Length of the current run of equal frames: frames 0, 0, 0, 5 give 1, 2, 3, 1. Counting
        // neighbours is enough because ReadEntry has refused any step backwards. The 64th entry of
        // a frame passes and the 65th fails.
        sameFrame = i > 0 && entry.frame == previousFrame ? sameFrame + 1 : 1;
        if (sameFrame > kMaxEntriesPerFrame) {
            error = fmt::format("{}: entry {}: more than {} entries for frame {}", name, i,
                                kMaxEntriesPerFrame, entry.frame);
            return std::nullopt;
        }
        previousFrame = entry.frame;
        entries.push_back(entry);
    }
    return ScriptedInputSource(std::move(entries), std::move(header));
}

// Writes the object form that FromJson reads. Entries go out in the order given and unchecked, so
// they must already be in frame order and within the per-frame limit to load again. Finger ids are
// not written; entries come back as finger 0.
std::string ScriptedInputSource::ToJson(const Header& header, const std::vector<Entry>& entries) {
    // Numbers go out as the doubles they are (a float widened exactly), in the shortest form
    // that reads back to the same value, so a replay sees the very same pixels and seconds.
    std::string out = "{";
    // Tests whether a value is present, not whether it is nonzero, so a seed of 0 is still
    // written. The trailing comma is valid because "events" follows in every case.
    if (header.seed) out += fmt::format("\"seed\": {}, ", *header.seed);
    if (header.dt) out += fmt::format("\"dt\": {}, ", *header.dt);
    if (header.frames) out += fmt::format("\"frames\": {}, ", *header.frames);
    if (header.screenWidth || header.screenHeight || header.dpi) {
        std::vector<std::string> parts;
        if (header.screenWidth) parts.push_back(fmt::format("\"width\": {}", *header.screenWidth));
        if (header.screenHeight)
            parts.push_back(fmt::format("\"height\": {}", *header.screenHeight));
        if (header.dpi) parts.push_back(fmt::format("\"dpi\": {}", static_cast<double>(*header.dpi)));
        // Doubled braces are literal ones in fmt: 1080 by 1920 with no dpi gives "screen":
        // {"width": 1080, "height": 1920}.
        out += fmt::format("\"screen\": {{{}}}, ", fmt::join(parts, ", "));
    }
    if (!header.frameTimes.empty())
        out += fmt::format("\n \"frameTimes\": [{}],", fmt::join(header.frameTimes, ", "));
    out += "\n \"events\": [";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const char* action = e.event.type == InputEventType::PointerDown ? "down"
                             : e.event.type == InputEventType::PointerUp ? "up"
                                                                         : "move";
        // The comma goes before each entry but the first, since JSON allows none after the last. A
        // coordinate of 0.1f is written as 0.10000000149011612, which narrows to the same float
        // when read.
        out += fmt::format("{}\n  {{\"frame\": {}, \"action\": \"{}\", \"x\": {}, \"y\": {}}}",
                           i > 0 ? "," : "", e.frame, action,
                           static_cast<double>(e.event.position.x),
                           static_cast<double>(e.event.position.y));
    }
    out += "\n ]}\n";
    return out;
}

// Sorting is what lets Poll stop at the first later frame; in an unsorted list, a late entry would
// hold back earlier ones behind it.
ScriptedInputSource::ScriptedInputSource(std::vector<Entry> entries, Header header)
    : entries_(std::move(entries)), header_(std::move(header)) {
    // Scripts built in code may list entries in any order; same-frame entries keep theirs.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
}

// Hands over what is due up to and including `frame`, so skipped frames are caught up: with
// entries at 2 and 3, a first call for frame 5 delivers both. next_ only moves forward here, so an
// entry is given out once and asking for an earlier frame afterwards adds nothing.
void ScriptedInputSource::Poll(int frame, std::vector<InputEvent>& out) {
    while (next_ < entries_.size() && entries_[next_].frame <= frame)
        out.push_back(entries_[next_++].event);
}

}  // namespace engine
