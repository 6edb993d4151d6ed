#pragma once
// Tuning objects describe their fields once, by calling a visitor with each field. The same
// description serves loading from JSON, remote overrides and the debug console.
//
//   struct AudioConfigs {
//       float GlobalVolume = 1;
//       void VisitFields(engine::FieldVisitor& v) { v.Field("GlobalVolume", GlobalVolume); }
//   };
//
// A number whose meaning implies limits carries its valid range in the same call, e.g.
// v.Field("Price", Price, engine::AtLeast(0)); the reader refuses an asset value outside it and
// the remote routine keeps the current value.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Marks a field can carry (bit flags).
enum FieldMark : unsigned {
    kNoMarks = 0,
    /// Never takes a remote value.
    kDiscardRemote = 1u << 0,
    /// Takes part in remote overrides even when the object is applied with auto mode off.
    kRemoteParameter = 1u << 1,
    /// Remote key is the applied object's prefix followed by the field name.
    kNamePrefix = 1u << 2,
    /// The text names an asset (template, sprite, material, clip), not free text.
    kAssetReference = 1u << 3,
};

/// Valid values of a number field (of every element of a number array): min..max, both ends
/// included unless minExclusive.
struct FieldRange {
    /// Smallest valid value.
    double min = -std::numeric_limits<double>::infinity();
    /// Largest valid value.
    double max = std::numeric_limits<double>::infinity();
    /// True when min itself is not valid (durations and speeds that must be above 0).
    bool minExclusive = false;

    /// True when value is finite and lies inside the range.
    bool Contains(double value) const;
    /// Short text for messages: ">= 0", "> 0", "<= 1" or "0..1".
    std::string Text() const;
};

/// Range min and above (counts, sizes, prices: AtLeast(0)).
constexpr FieldRange AtLeast(double min) {
    return {min, std::numeric_limits<double>::infinity(), false};
}
/// Range above min, min excluded (durations, speeds that must move: Above(0)).
constexpr FieldRange Above(double min) {
    return {min, std::numeric_limits<double>::infinity(), true};
}
/// Range min..max, both included (fractions: Between(0, 1)).
constexpr FieldRange Between(double min, double max) {
    return {min, max, false};
}

/// Counts, sizes, distances, prices: 0 and above.
inline constexpr FieldRange kNonNegative = AtLeast(0);
/// Durations, intervals and speeds where 0 would stall the game: above 0.
inline constexpr FieldRange kPositive = Above(0);
/// Fractions and volumes: 0..1.
inline constexpr FieldRange kFraction = Between(0, 1);

/// Receives the fields of a tuning object, in declaration order.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Field(std::string_view name, bool& value, unsigned marks = kNoMarks) = 0;
    virtual void Field(std::string_view name, int& value, unsigned marks = kNoMarks) = 0;
    virtual void Field(std::string_view name, long long& value, unsigned marks = kNoMarks) = 0;
    virtual void Field(std::string_view name, float& value, unsigned marks = kNoMarks) = 0;
    virtual void Field(std::string_view name, double& value, unsigned marks = kNoMarks) = 0;
    virtual void Field(std::string_view name, std::string& value, unsigned marks = kNoMarks) = 0;
    virtual void Field(std::string_view name, std::vector<int>& value, unsigned marks = kNoMarks) = 0;
    virtual void Field(std::string_view name, std::vector<long long>& value, unsigned marks = kNoMarks) = 0;
    virtual void Field(std::string_view name, std::vector<float>& value, unsigned marks = kNoMarks) = 0;
    virtual void Field(std::string_view name, std::vector<double>& value, unsigned marks = kNoMarks) = 0;
    /// Text arrays, or asset-name arrays with kAssetReference.
    virtual void Field(std::string_view name, std::vector<std::string>& value, unsigned marks = kNoMarks) = 0;
    virtual void Field(std::string_view name, glm::vec2& value, unsigned marks = kNoMarks) = 0;
    virtual void Field(std::string_view name, glm::vec3& value, unsigned marks = kNoMarks) = 0;
    /// Four components; colours are stored as {r, g, b, a} in 0..1.
    virtual void Field(std::string_view name, glm::vec4& value, unsigned marks = kNoMarks) = 0;

    // Number fields with a valid range. A visitor that does not check ranges sees them as the
    // plain fields above.
    /// An integer that must lie in range.
    virtual void Field(std::string_view name, int& value, FieldRange range,
                       unsigned marks = kNoMarks) {
        (void)range;
        Field(name, value, marks);
    }
    /// A 64-bit integer that must lie in range.
    virtual void Field(std::string_view name, long long& value, FieldRange range,
                       unsigned marks = kNoMarks) {
        (void)range;
        Field(name, value, marks);
    }
    /// A float that must lie in range.
    virtual void Field(std::string_view name, float& value, FieldRange range,
                       unsigned marks = kNoMarks) {
        (void)range;
        Field(name, value, marks);
    }
    /// A double that must lie in range.
    virtual void Field(std::string_view name, double& value, FieldRange range,
                       unsigned marks = kNoMarks) {
        (void)range;
        Field(name, value, marks);
    }
    /// Integers that must each lie in range.
    virtual void Field(std::string_view name, std::vector<int>& value, FieldRange range,
                       unsigned marks = kNoMarks) {
        (void)range;
        Field(name, value, marks);
    }
    /// 64-bit integers that must each lie in range.
    virtual void Field(std::string_view name, std::vector<long long>& value, FieldRange range,
                       unsigned marks = kNoMarks) {
        (void)range;
        Field(name, value, marks);
    }
    /// Floats that must each lie in range.
    virtual void Field(std::string_view name, std::vector<float>& value, FieldRange range,
                       unsigned marks = kNoMarks) {
        (void)range;
        Field(name, value, marks);
    }
    /// Doubles that must each lie in range.
    virtual void Field(std::string_view name, std::vector<double>& value, FieldRange range,
                       unsigned marks = kNoMarks) {
        (void)range;
        Field(name, value, marks);
    }

    /// An enumeration stored by name; names[i] is the name of the value at index i.
    virtual void EnumField(std::string_view name, int& index, std::span<const char* const> names,
                           unsigned marks = kNoMarks) = 0;
    /// A nested object whose fields visitFields describes.
    virtual void Object(std::string_view name, const std::function<void(FieldVisitor&)>& visitFields,
                        unsigned marks = kNoMarks) = 0;
    /// An array of nested objects: count is the current size, resize changes it, and
    /// visitElement describes element i.
    virtual void ObjectArray(std::string_view name, std::size_t count,
                             const std::function<void(std::size_t)>& resize,
                             const std::function<void(std::size_t, FieldVisitor&)>& visitElement,
                             unsigned marks = kNoMarks) = 0;

    /// Enumeration helper for an enum class whose values are 0..names.size()-1.
    template <typename E>
    void Enum(std::string_view name, E& value, std::span<const char* const> names, unsigned marks = kNoMarks) {
        int index = static_cast<int>(value);
        EnumField(name, index, names, marks);
        value = static_cast<E>(index);
    }
    /// Nested object with a VisitFields(FieldVisitor&) member.
    template <typename T>
    void Nested(std::string_view name, T& object, unsigned marks = kNoMarks) {
        Object(name, [&](FieldVisitor& v) { object.VisitFields(v); }, marks);
    }
    /// Array of objects with a VisitFields(FieldVisitor&) member.
    template <typename T>
    void Objects(std::string_view name, std::vector<T>& items, unsigned marks = kNoMarks) {
        ObjectArray(
            name, items.size(), [&](std::size_t n) { items.resize(n); },
            [&](std::size_t i, FieldVisitor& v) { items[i].VisitFields(v); }, marks);
    }
};

/// A visitor that ignores every field; derive and override only what you need.
class FieldVisitorBase : public FieldVisitor {
public:
    void Field(std::string_view, bool&, unsigned) override {}
    void Field(std::string_view, int&, unsigned) override {}
    void Field(std::string_view, long long&, unsigned) override {}
    void Field(std::string_view, float&, unsigned) override {}
    void Field(std::string_view, double&, unsigned) override {}
    void Field(std::string_view, std::string&, unsigned) override {}
    void Field(std::string_view, std::vector<int>&, unsigned) override {}
    void Field(std::string_view, std::vector<long long>&, unsigned) override {}
    void Field(std::string_view, std::vector<float>&, unsigned) override {}
    void Field(std::string_view, std::vector<double>&, unsigned) override {}
    void Field(std::string_view, std::vector<std::string>&, unsigned) override {}
    void Field(std::string_view, glm::vec2&, unsigned) override {}
    void Field(std::string_view, glm::vec3&, unsigned) override {}
    void Field(std::string_view, glm::vec4&, unsigned) override {}
    void EnumField(std::string_view, int&, std::span<const char* const>, unsigned) override {}
    void Object(std::string_view, const std::function<void(FieldVisitor&)>&, unsigned) override {}
    void ObjectArray(std::string_view, std::size_t, const std::function<void(std::size_t)>&,
                     const std::function<void(std::size_t, FieldVisitor&)>&, unsigned) override {}
};

}  // namespace engine
