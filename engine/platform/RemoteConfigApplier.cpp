/*
 * Overwrites an object's tuning fields with values from a remote config store. The caller's visit
 * function shows the fields to an Applier, which decides by a field's marks whether it may change,
 * builds the key, asks the store with the current value as the default and writes back only an
 * answer that differs. Arrays travel as one separated text, written and parsed by RemoteArrayText.
 * A number outside its range, or an array text that does not parse, is logged and leaves the field
 * as it was.
 */
#include "engine/platform/RemoteConfigApplier.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/platform/RemoteConfigStore.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>
#include <type_traits>

namespace engine {
namespace {

static_assert(RemoteArrayText::ArraySeperatorChar == RemoteConfigStore::kArraySeparator,
              "the store builds array text with the same separator the fields parse");

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Removes white space inside the piece as well as around it, so "1 000" is read as 1000.
std::string WithoutWhiteSpace(std::string_view piece) {
    std::string out;
    out.reserve(piece.size());
    for (char c : piece)
        if (!IsWhiteSpace(c)) out.push_back(c);
    return out;
}

// One number in the invariant culture. The conversions never look at the process locale; they
// refuse a leading '+', which the invariant culture allows, so that is taken off first.
template <typename T>
bool ParseNumber(const std::string& piece, T& out) {
    const char* first = piece.data();
    const char* last = piece.data() + piece.size();
    if (first != last && *first == '+') {
        // Only one sign is allowed: "+5" is read as 5, but "+-5" would reach the conversion as
        // "-5" and pass without the check below.
        ++first;
        if (first != last && *first == '-') return false;
    }
    // Covers an empty piece and a lone "+".
    if (first == last) return false;
    if constexpr (std::is_floating_point_v<T>) {
        // Refuses "inf" and "nan" too: no tuning value means them.
        const std::string_view text(first, static_cast<std::size_t>(last - first));
        std::optional<T> value;
        if constexpr (std::is_same_v<T, float>)
            value = NumberText::ParseFloat(text);
        else
            value = NumberText::ParseDouble(text);
        if (!value) return false;
        out = *value;
        return true;
    } else {
        T value{};
        const std::from_chars_result res = std::from_chars(first, last, value);
        // The whole piece must be consumed: "12a" and "1.5" stop early and are refused, as is
        // 3000000000 for a 32-bit int, which sets ec.
        if (res.ec != std::errc() || res.ptr != last) return false;
        out = value;
        return true;
    }
}

// Splits at each separator and converts piece by piece into a local vector, so `out` stays
// unchanged unless all pieces parse. Empty text means an empty array, but a doubled or trailing
// separator yields an empty piece, which fails the parse.
template <typename T>
bool ParseArray(std::string_view text, std::vector<T>& out, std::string* badPiece) {
    if (text.empty()) {
        out.clear();
        return true;
    }
    std::vector<T> values;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(RemoteArrayText::ArraySeperatorChar, start);
        const std::string_view raw = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const std::string piece = WithoutWhiteSpace(raw);
        T value{};
        if (!ParseNumber(piece, value)) {
            // Reported with its white space, as it stood in the text.
            if (badPiece) *badPiece = std::string(raw);
            return false;
        }
        values.push_back(value);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    out = std::move(values);
    return true;
}

// Puts the separator between elements only, not after the last, since ParseArray would refuse the
// empty piece that follows it. An empty vector gives empty text, which parses back to an empty
// vector.
template <typename T, typename F>
std::string Join(const std::vector<T>& values, F&& format) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out.push_back(RemoteArrayText::ArraySeperatorChar);
        out += format(values[i]);
    }
    return out;
}

// Wording for the warning about a piece that does not parse; a type not tested here is called a
// double.
template <typename T>
const char* ElementName() {
    if constexpr (std::is_same_v<T, int>) return "a 32-bit integer";
    if constexpr (std::is_same_v<T, long long>) return "a 64-bit integer";
    if constexpr (std::is_same_v<T, float>) return "a float";
    return "a double";
}

// Lives for one pass over the visited fields. Numbers without a range are given a default
// FieldRange, so all numeric fields share one path: Takes, Key, the store, then the range check in
// StoreInRange or ApplyArray. Bool and text fields have no range and go straight to Store.
class Applier final : public FieldVisitorBase {
public:
    Applier(const RemoteConfigStore& store, bool autoRemoteConfig, std::string_view prefix)
        : store_(store), auto_(autoRemoteConfig), prefix_(prefix) {}

    void Field(std::string_view name, bool& v, unsigned marks) override {
        if (Takes(marks)) Store(name, v, store_.GetBool(Key(name, marks), v));
    }
    void Field(std::string_view name, int& v, unsigned marks) override {
        Field(name, v, {}, marks);
    }
    void Field(std::string_view name, long long& v, unsigned marks) override {
        Field(name, v, {}, marks);
    }
    void Field(std::string_view name, float& v, unsigned marks) override {
        Field(name, v, {}, marks);
    }
    void Field(std::string_view name, double& v, unsigned marks) override {
        Field(name, v, {}, marks);
    }
    void Field(std::string_view name, int& v, FieldRange range, unsigned marks) override {
        if (Takes(marks)) StoreInRange(name, marks, v, store_.GetInt(Key(name, marks), v), range);
    }
    void Field(std::string_view name, long long& v, FieldRange range, unsigned marks) override {
        if (!Takes(marks)) return;
        // std::int64_t may be long rather than long long, hence the casts both ways.
        const auto read = store_.GetLong(Key(name, marks), static_cast<std::int64_t>(v));
        StoreInRange(name, marks, v, static_cast<long long>(read), range);
    }
    void Field(std::string_view name, float& v, FieldRange range, unsigned marks) override {
        if (Takes(marks)) StoreInRange(name, marks, v, store_.GetFloat(Key(name, marks), v), range);
    }
    void Field(std::string_view name, double& v, FieldRange range, unsigned marks) override {
        if (Takes(marks))
            StoreInRange(name, marks, v, store_.GetDouble(Key(name, marks), v), range);
    }
    void Field(std::string_view name, std::string& v, unsigned marks) override {
        // An asset name is a reference, not free text; the remote service cannot supply assets.
        if ((marks & kAssetReference) || !Takes(marks)) return;
        Store(name, v, store_.Get(Key(name, marks), v));
    }
    void Field(std::string_view name, std::vector<int>& v, unsigned marks) override {
        ApplyArray(name, v, {}, marks);
    }
    void Field(std::string_view name, std::vector<long long>& v, unsigned marks) override {
        ApplyArray(name, v, {}, marks);
    }
    void Field(std::string_view name, std::vector<float>& v, unsigned marks) override {
        ApplyArray(name, v, {}, marks);
    }
    void Field(std::string_view name, std::vector<double>& v, unsigned marks) override {
        ApplyArray(name, v, {}, marks);
    }
    void Field(std::string_view name, std::vector<int>& v, FieldRange range,
               unsigned marks) override {
        ApplyArray(name, v, range, marks);
    }
    void Field(std::string_view name, std::vector<long long>& v, FieldRange range,
               unsigned marks) override {
        ApplyArray(name, v, range, marks);
    }
    void Field(std::string_view name, std::vector<float>& v, FieldRange range,
               unsigned marks) override {
        ApplyArray(name, v, range, marks);
    }
    void Field(std::string_view name, std::vector<double>& v, FieldRange range,
               unsigned marks) override {
        ApplyArray(name, v, range, marks);
    }

private:
    // With auto_ set, fields take remote values unless marked kDiscardRemote; without it, only
    // those marked kRemoteParameter do. kDiscardRemote wins when both marks are present.
    bool Takes(unsigned marks) const {
        if (!auto_ && !(marks & kRemoteParameter)) return false;
        return !(marks & kDiscardRemote);
    }

    // Joins prefix and name with nothing between: prefix "boss_" and name "speed" give
    // "boss_speed", or just "speed" without kNamePrefix.
    std::string Key(std::string_view name, unsigned marks) const {
        std::string key;
        if (marks & kNamePrefix) key = prefix_;
        key += name;
        return key;
    }

    template <typename T>
    void Store(std::string_view name, T& field, T value) {
        // An equal value is neither written nor logged, so the log shows real changes only.
        if (value == field) return;
        field = std::move(value);
        Log::Debug("Remote config: {} = {}", name, field);
    }

    // A remote value outside the field's range would drive the game where no asset may; the
    // field keeps what it has, as for a value that does not parse.
    template <typename T>
    void StoreInRange(std::string_view name, unsigned marks, T& field, T value,
                      const FieldRange& range) {
        // Tested before the range, so a field that already holds 12 under a range of 0 to 10
        // causes no warning when the store answers 12.
        if (value == field) return;
        if (!range.Contains(static_cast<double>(value))) {
            Log::Warning("Remote config: key '{}': {} is outside {}; keeping the current value {}",
                         Key(name, marks), value, range.Text(), field);
            return;
        }
        Store(name, field, value);
    }

    // Replaces the whole array or nothing: one bad piece or one element out of range keeps the
    // field. The length may change, since the remote text alone sets it.
    template <typename T>
    void ApplyArray(std::string_view name, std::vector<T>& field, const FieldRange& range,
                    unsigned marks) {
        if (!Takes(marks)) return;
        const std::string key = Key(name, marks);
        const std::string defaultText = RemoteArrayText::Format(field);
        // A float 0.12345678 becomes 0.1234568 in the default text; when that same text comes
        // back, the field must keep its own digits.
        const std::string text = store_.Get(key, defaultText);
        // The general format keeps only 7 (float) or 15 (double) digits; rebuilding the field
        // from its own default text could round values the asset holds more precisely.
        if (text == defaultText) return;
        std::vector<T> parsed;
        std::string badPiece;
        if (!RemoteArrayText::Parse(text, parsed, &badPiece)) {
            Log::Warning(
                "Remote config: key '{}': piece '{}' of \"{}\" is not {}; keeping the current "
                "value \"{}\"",
                key, badPiece, text, ElementName<T>(), defaultText);
            return;
        }
        // With a range of 0 to 10, the values 5, 20, 7 are refused at 20, and the 5 is not applied
        // either.
        for (const T& value : parsed) {
            if (range.Contains(static_cast<double>(value))) continue;
            Log::Warning(
                "Remote config: key '{}': element {} of \"{}\" is outside {}; keeping the current "
                "value \"{}\"",
                key, value, text, range.Text(), defaultText);
            return;
        }
        field = std::move(parsed);
        Log::Debug("Remote config: {} = \"{}\"", key, text);
    }

    const RemoteConfigStore& store_;
    bool auto_;
    std::string prefix_;
};

}  // namespace

// Integers are written in full, so Parse gives back the same values.
std::string RemoteArrayText::Format(const std::vector<int>& values) {
    return Join(values, [](int v) { return fmt::format("{}", v); });
}
std::string RemoteArrayText::Format(const std::vector<long long>& values) {
    return Join(values, [](long long v) { return fmt::format("{}", v); });
}
// The general format may shorten a value, so Format followed by Parse need not give back the same
// number; ApplyArray compares texts for that reason.
std::string RemoteArrayText::Format(const std::vector<float>& values) {
    return Join(values, [](float v) { return engine::Format::Number(v, "G"); });
}
std::string RemoteArrayText::Format(const std::vector<double>& values) {
    return Join(values, [](double v) { return engine::Format::Number(v, "G"); });
}

// The element type of `out` picks the conversion; `badPiece` may be null.
bool RemoteArrayText::Parse(std::string_view text, std::vector<int>& out, std::string* badPiece) {
    return ParseArray(text, out, badPiece);
}
bool RemoteArrayText::Parse(std::string_view text, std::vector<long long>& out,
                            std::string* badPiece) {
    return ParseArray(text, out, badPiece);
}
bool RemoteArrayText::Parse(std::string_view text, std::vector<float>& out, std::string* badPiece) {
    return ParseArray(text, out, badPiece);
}
bool RemoteArrayText::Parse(std::string_view text, std::vector<double>& out,
                            std::string* badPiece) {
    return ParseArray(text, out, badPiece);
}

void RemoteConfigApplier::ApplyRemoteConfigForInstance(
    const std::function<void(FieldVisitor&)>& visit, const RemoteConfigStore& store,
    bool autoRemoteConfig, std::string_view prefix) {
    // Refers to `store` without copying it and ends with this call, so `visit` must not keep the
    // visitor.
    Applier applier(store, autoRemoteConfig, prefix);
    visit(applier);
}

}  // namespace engine
