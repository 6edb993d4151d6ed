#pragma once
// Loads a tuning object from JSON through its field description. A missing key keeps the
// default written in the code; an unknown key or a value of the wrong type is an error
// that names the file, the JSON path and what was expected.

#include "engine/core/FieldVisitor.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>

namespace engine {

/// Reads tuning assets from JSON files or text.
class JsonFieldReader {
public:
    /// Reads the file at path into the object that visit describes. On failure returns false
    /// and sets error to one line such as "configs/audio.json: $.Clips[2].Volume: expected a number".
    static bool LoadFile(const std::string& path, const std::function<void(FieldVisitor&)>& visit,
                         std::string& error);
    /// Same for JSON text; sourceName stands for the file in messages.
    static bool LoadText(const std::string& text, const std::string& sourceName,
                         const std::function<void(FieldVisitor&)>& visit, std::string& error);

    /// Same for an already parsed JSON value (which must be an object).
    static bool LoadValue(const nlohmann::json& value, const std::string& sourceName,
                          const std::function<void(FieldVisitor&)>& visit, std::string& error);

    /// Convenience for objects with a VisitFields(FieldVisitor&) member.
    template <typename T>
    static bool Load(const std::string& path, T& object, std::string& error) {
        return LoadFile(path, [&](FieldVisitor& v) { object.VisitFields(v); }, error);
    }
};

}  // namespace engine
