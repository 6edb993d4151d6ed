#pragma once
// Replaces tuning values with remote configuration values at start-up, without a new build.
// The routine walks an object's field description and asks the remote store for each field,
// with the field's current value as the default, so a key the service does not serve leaves
// the field as it is. Field marks decide which fields take part and under which key.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FieldVisitor;
class RemoteConfigStore;

/// The text form of number arrays in remote configuration: the elements in index order,
/// invariant culture (point as decimal separator, no group separators), joined by "_".
class RemoteArrayText {
public:
    /// Separator between array elements.
    static constexpr char ArraySeperatorChar = '_';

    /// Elements joined by "_" ("" for an empty array).
    static std::string Format(const std::vector<int>& values);
    /// Elements joined by "_" ("" for an empty array).
    static std::string Format(const std::vector<long long>& values);
    /// Elements in the general format with at most 7 significant digits, joined by "_".
    static std::string Format(const std::vector<float>& values);
    /// Elements in the general format with at most 15 significant digits, joined by "_".
    static std::string Format(const std::vector<double>& values);

    /// Parses array text: "" gives an empty array; otherwise the text is split at every "_"
    /// (empty pieces stay), white space is removed from each piece and each piece must be a
    /// whole number in range. On failure returns false, leaves `out` unchanged and, when
    /// `badPiece` is given, stores the offending piece there.
    static bool Parse(std::string_view text, std::vector<int>& out,
                      std::string* badPiece = nullptr);
    /// As above for 64-bit integers.
    static bool Parse(std::string_view text, std::vector<long long>& out,
                      std::string* badPiece = nullptr);
    /// As above for floats: finite numbers inside the float range, optional exponent.
    static bool Parse(std::string_view text, std::vector<float>& out,
                      std::string* badPiece = nullptr);
    /// As above for doubles.
    static bool Parse(std::string_view text, std::vector<double>& out,
                      std::string* badPiece = nullptr);
};

/// Applies remote values to one tuning object through its field description.
///
/// For each field, in description order: with auto mode off only fields marked
/// kRemoteParameter take part; a field marked kDiscardRemote never does. The key is the field
/// name, or `prefix` followed by the field name when the field is marked kNamePrefix. bool,
/// int, 64-bit int, float and double fields use the store's typed reads; text fields use
/// Get (asset references are skipped); int/long/float/double arrays go through their "_"-joined
/// text. Enumerations, vectors, colours, asset references, text arrays and nested objects are
/// skipped. A remote array text that does not parse keeps the field's current value, logs a
/// warning naming the key, and the routine goes on with the next field. So does a remote number
/// (or any element of a remote array) outside the field's range.
class RemoteConfigApplier {
public:
    /// Applies remote values to the object that `visit` describes (it calls the object's
    /// VisitFields with the visitor it is given).
    static void ApplyRemoteConfigForInstance(const std::function<void(FieldVisitor&)>& visit,
                                             const RemoteConfigStore& store, bool autoRemoteConfig,
                                             std::string_view prefix = {});

    /// Convenience for objects with a VisitFields(FieldVisitor&) member.
    template <typename T>
    static void Apply(T& object, const RemoteConfigStore& store, bool autoRemoteConfig,
                      std::string_view prefix = {}) {
        ApplyRemoteConfigForInstance([&](FieldVisitor& v) { object.VisitFields(v); }, store,
                                     autoRemoteConfig, prefix);
    }
};

}  // namespace engine
