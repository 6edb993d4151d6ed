/*
 * Fills an object from JSON by letting the object's own description drive the read. LoadFile
 * passes text to LoadText, which parses it and passes the value to LoadValue, which hands a Reader
 * to the caller's visit function. For a plain field the Reader looks up the key, checks type and
 * range, and writes the target only when both pass. Nested objects get Readers of their own with
 * longer paths, all sharing one error string that doubles as the stop flag. CheckUnknown has to
 * run after an object's fields are visited, because the visit is what tells it which keys are
 * known.
 */
#include "engine/core/JsonFieldReader.h"

#include "engine/core/JsonParse.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <type_traits>

namespace engine {
namespace {

using nlohmann::json;

// Walks one JSON object; remembers which keys the description asked for so that the rest
// can be reported as unknown. The first error wins; later fields are still visited but
// change nothing.
class Reader final : public FieldVisitor {
public:
    // The node and the error string are held by reference, so both must outlive the Reader. The
    // path says where the node sits in the document, starting from "$" for the root.
    Reader(const json& node, std::string path, std::string& error)
        : node_(node), path_(std::move(path)), error_(error) {}

    void Field(std::string_view name, bool& v, unsigned) override {
        Read(name, "true or false", [&](const json& j) {
            if (!j.is_boolean()) return false;
            v = j.get<bool>();
            return true;
        });
    }
    // The numeric overloads without a range pass a default FieldRange to the ranged ones, so each
    // number type has a single read path.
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
    void Field(std::string_view name, std::string& v, unsigned) override {
        Read(name, "a string", [&](const json& j) {
            if (!j.is_string()) return false;
            v = j.get<std::string>();
            return true;
        });
    }
    void Field(std::string_view name, std::vector<int>& v, unsigned marks) override {
        Field(name, v, {}, marks);
    }
    void Field(std::string_view name, std::vector<long long>& v, unsigned marks) override {
        Field(name, v, {}, marks);
    }
    void Field(std::string_view name, std::vector<float>& v, unsigned marks) override {
        Field(name, v, {}, marks);
    }
    void Field(std::string_view name, std::vector<double>& v, unsigned marks) override {
        Field(name, v, {}, marks);
    }

    // ToInt takes its limits from the type of out, so with a 32-bit int this overload refuses
    // 3000000000 while the long long one accepts it.
    void Field(std::string_view name, int& v, FieldRange range, unsigned) override {
        ReadNumber(name, v, range, "an integer",
                   [](const json& j, int& out) { return ToInt(j, out); });
    }
    void Field(std::string_view name, long long& v, FieldRange range, unsigned) override {
        ReadNumber(name, v, range, "an integer",
                   [](const json& j, long long& out) { return ToInt(j, out); });
    }
    void Field(std::string_view name, float& v, FieldRange range, unsigned) override {
        ReadNumber(name, v, range, "a number",
                   [](const json& j, float& out) { return ToFloat(j, out); });
    }
    void Field(std::string_view name, double& v, FieldRange range, unsigned) override {
        ReadNumber(name, v, range, "a number",
                   [](const json& j, double& out) { return ToFloat(j, out); });
    }
    void Field(std::string_view name, std::vector<int>& v, FieldRange range, unsigned) override {
        ReadArray(name, v, range, "an array of integers", "an integer",
                  [](const json& j, int& out) { return ToInt(j, out); });
    }
    void Field(std::string_view name, std::vector<long long>& v, FieldRange range,
               unsigned) override {
        ReadArray(name, v, range, "an array of integers", "an integer",
                  [](const json& j, long long& out) { return ToInt(j, out); });
    }
    void Field(std::string_view name, std::vector<float>& v, FieldRange range, unsigned) override {
        ReadArray(name, v, range, "an array of numbers", "a number",
                  [](const json& j, float& out) { return ToFloat(j, out); });
    }
    void Field(std::string_view name, std::vector<double>& v, FieldRange range, unsigned) override {
        ReadArray(name, v, range, "an array of numbers", "a number",
                  [](const json& j, double& out) { return ToFloat(j, out); });
    }
    // The range passed here is a mere filler: ReadArray checks ranges only for arithmetic element
    // types.
    void Field(std::string_view name, std::vector<std::string>& v, unsigned) override {
        ReadArray(name, v, {}, "an array of strings", "a string",
                  [](const json& j, std::string& out) {
                      if (!j.is_string()) return false;
                      out = j.get<std::string>();
                      return true;
                  });
    }
    // ReadVec gets the address of x and writes the other components as the floats that follow it,
    // which relies on glm storing them side by side.
    void Field(std::string_view name, glm::vec2& v, unsigned) override { ReadVec(name, &v.x, 2); }
    void Field(std::string_view name, glm::vec3& v, unsigned) override { ReadVec(name, &v.x, 3); }
    void Field(std::string_view name, glm::vec4& v, unsigned) override { ReadVec(name, &v.x, 4); }

    // Stores the position of the matching name, so the order of names must agree with the
    // numbering the caller expects. With the names Linear and Step, "Step" gives 1, while "step"
    // fails with "expected one of Linear, Step" because the comparison is exact. On failure index
    // keeps its value.
    void EnumField(std::string_view name, int& index, std::span<const char* const> names,
                   unsigned) override {
        std::string expected = "one of";
        for (std::size_t i = 0; i < names.size(); ++i)
            expected += (i ? ", " : " ") + std::string(names[i]);
        Read(name, expected, [&](const json& j) {
            if (!j.is_string()) return false;
            const auto text = j.get<std::string>();
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (text != names[i]) continue;
                index = static_cast<int>(i);
                return true;
            }
            return false;
        });
    }

    // A missing key skips visitFields altogether, so the nested object keeps its defaults. A
    // failure inside lands in the shared error string and so also stops the outer fields that
    // follow.
    void Object(std::string_view name, const std::function<void(FieldVisitor&)>& visitFields,
                unsigned) override {
        const json* j = Take(name);
        if (!j || Failed()) return;
        if (!j->is_object()) return Fail(Child(name), "an object");
        Reader inner(*j, Child(name), error_);
        visitFields(inner);
        // The outer Reader sees only this object's own key, so unknown keys inside it have to be
        // caught here.
        inner.CheckUnknown();
    }

    // A missing key leaves the target's size alone, while an empty array resizes it to 0. The loop
    // ends at the first failure, and by then the target already has its new size and the earlier
    // elements their new values.
    void ObjectArray(std::string_view name, std::size_t,
                     const std::function<void(std::size_t)>& resize,
                     const std::function<void(std::size_t, FieldVisitor&)>& visitElement,
                     unsigned) override {
        const json* j = Take(name);
        if (!j || Failed()) return;
        if (!j->is_array()) return Fail(Child(name), "an array of objects");
        // Must come before the loop, so that element i exists when visitElement is asked to fill
        // it.
        resize(j->size());
        for (std::size_t i = 0; i < j->size() && !Failed(); ++i) {
            const std::string at = Child(name) + "[" + std::to_string(i) + "]";
            if (!(*j)[i].is_object()) return Fail(at, "an object");
            Reader inner((*j)[i], at, error_);
            visitElement(i, inner);
            inner.CheckUnknown();
        }
    }

    // Reports one key at most, the first in the library's key order, which is sorted by name: with
    // Zoom and Alpha both unknown, Alpha is named. The key goes through Printable because it comes
    // from the file and may hold line breaks or be very long.
    void CheckUnknown() {
        if (Failed() || !node_.is_object()) return;
        for (auto it = node_.begin(); it != node_.end(); ++it) {
            if (seen_.count(it.key())) continue;
            error_ = path_ + "." + JsonParse::Printable(it.key()) + ": unknown key";
            return;
        }
    }

private:
    bool Failed() const { return !error_.empty(); }
    std::string Child(std::string_view name) const { return path_ + "." + std::string(name); }
    void Fail(const std::string& at, const std::string& expected) {
        if (!Failed()) error_ = at + ": expected " + expected;
    }

    // The key is recorded whether or not it is present. A null pointer means absent, so the
    // default stays; a JSON null is found as a value and then fails the caller's type check. The
    // pointer refers into node_ and is not owned.
    const json* Take(std::string_view name) {
        std::string key(name);
        seen_.insert(key);
        auto it = node_.find(key);
        return it == node_.end() ? nullptr : &*it;
    }

    // convert must leave its target alone when it returns false, since nothing here restores it.
    // The expected text completes the message after the word "expected".
    template <typename F>
    void Read(std::string_view name, const std::string& expected, F&& convert) {
        const json* j = Take(name);
        if (!j || Failed()) return;
        if (!convert(*j)) Fail(Child(name), expected);
    }

    // A number read whole, then held against its range; the message names the range and the
    // value found, so a designer sees at once what to change.
    template <typename T, typename F>
    void ReadNumber(std::string_view name, T& out, const FieldRange& range, const char* expected,
                    F&& convert) {
        const json* j = Take(name);
        if (!j || Failed()) return;
        // Conversion and range check work on this local, so out keeps its default unless both
        // succeed.
        T value{};
        if (!convert(*j, value)) return Fail(Child(name), expected);
        if (!InRange(Child(name), value, *j, range, expected)) return;
        out = value;
    }

    // The elements are built aside and moved in at the end, so one bad element leaves the old
    // contents whole. The result replaces the default instead of adding to it: a default of three
    // values and a JSON array of one gives one value.
    template <typename T, typename F>
    void ReadArray(std::string_view name, std::vector<T>& out, const FieldRange& range,
                   const char* expected, const char* element, F&& convert) {
        const json* j = Take(name);
        if (!j || Failed()) return;
        if (!j->is_array()) return Fail(Child(name), expected);
        std::vector<T> values(j->size());
        for (std::size_t i = 0; i < j->size(); ++i) {
            const std::string at = Child(name) + "[" + std::to_string(i) + "]";
            if (!convert((*j)[i], values[i])) return Fail(at, expected);
            if constexpr (std::is_arithmetic_v<T>) {
                if (!InRange(at, values[i], (*j)[i], range, element)) return;
            }
        }
        out = std::move(values);
    }

    // The message quotes the JSON value, not the converted one, so 0.1 read into a float is shown
    // as 0.1 and not as the nearest float.
    template <typename T>
    bool InRange(const std::string& at, T value, const json& found, const FieldRange& range,
                 const char* expected) {
        if (range.Contains(static_cast<double>(value))) return true;
        Fail(at, std::string(expected) + " " + range.Text() + " (got " + found.dump() + ")");
        return false;
    }

    // n can be at most 4, the size of the local buffer, and the array length must equal it: [1, 2]
    // for a vec3 fails. A bad component is reported against the whole array, and out is written
    // only after all components convert.
    void ReadVec(std::string_view name, float* out, int n) {
        const json* j = Take(name);
        if (!j || Failed()) return;
        const std::string expected = "an array of " + std::to_string(n) + " numbers";
        if (!j->is_array() || static_cast<int>(j->size()) != n) return Fail(Child(name), expected);
        float values[4] = {};
        for (int i = 0; i < n; ++i)
            if (!ToFloat((*j)[i], values[i])) return Fail(Child(name), expected);
        for (int i = 0; i < n; ++i) out[i] = values[i];
    }

    // The library types a number by how it is written, so 3 is an integer but 3.0 is a float and
    // is refused. The limits are compared before the cast, because a narrowed value could no
    // longer show that it had been out of range.
    template <typename T>
    static bool ToInt(const json& j, T& out) {
        if (j.is_number_integer()) {
            const auto v = j.get<long long>();
            if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
                v > static_cast<long long>(std::numeric_limits<T>::max()))
                return false;
            out = static_cast<T>(v);
            return true;
        }
        if (j.is_number_unsigned()) return false;  // beyond long long
        return false;
    }
    // Whole numbers are accepted as well, so 5 reads as 5.0.
    template <typename T>
    static bool ToFloat(const json& j, T& out) {
        if (!j.is_number()) return false;
        const double v = j.get<double>();
        // Checked after narrowing too: 1e300 is a fine double but an infinite float.
        if (!std::isfinite(v) || !std::isfinite(static_cast<T>(v))) return false;
        out = static_cast<T>(v);
        return true;
    }

    const json& node_;
    std::string path_;
    std::string& error_;
    std::set<std::string> seen_;
};

}  // namespace

bool JsonFieldReader::LoadText(const std::string& text, const std::string& sourceName,
                               const std::function<void(FieldVisitor&)>& visit,
                               std::string& error) {
    json root;
    std::string problem;
    if (!JsonParse::Parse(text, root, problem)) {
        error = sourceName + ": malformed JSON at " + problem;
        return false;
    }
    return LoadValue(root, sourceName, visit, error);
}

// Fields read before the first error keep their new values, so after a false return the object may
// mix defaults and loaded values. On success error is left as it was.
bool JsonFieldReader::LoadValue(const json& root, const std::string& sourceName,
                                const std::function<void(FieldVisitor&)>& visit,
                                std::string& error) {
    if (!root.is_object()) {
        error = sourceName + ": $: expected an object";
        return false;
    }
    // The Reader takes any text in its error string as a failure, so it gets a fresh one; a
    // message left in the caller's error would otherwise make it skip every field.
    std::string inner;
    Reader reader(root, "$", inner);
    visit(reader);
    reader.CheckUnknown();
    if (!inner.empty()) {
        error = sourceName + ": " + inner;
        return false;
    }
    return true;
}

bool JsonFieldReader::LoadFile(const std::string& path,
                               const std::function<void(FieldVisitor&)>& visit,
                               std::string& error) {
    // Binary mode keeps line endings as stored, so reported positions count the file's real bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return LoadText(buffer.str(), path, visit, error);
}

}  // namespace engine
