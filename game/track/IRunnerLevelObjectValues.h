#pragma once
// Per-object values a level file may set on a placed object ("values" of an object entry).

#include <string>

namespace engine {
class FieldVisitor;
}

namespace game {

/// Implemented by components of placed objects whose tuning a level file can set. The level
/// builder reads an entry's "values" through every such component of the object; a value no
/// component names is an error.
struct IRunnerLevelObjectValues {
    virtual ~IRunnerLevelObjectValues() = default;
    /// Describes the fields a level file may set on this component.
    virtual void VisitLevelValues(engine::FieldVisitor& visitor) = 0;
    /// After the values are read: false with a reason when they cannot work (a health of 0, a
    /// row without items). Level files are checked with it when they are loaded.
    virtual bool ValidateLevelValues(std::string& error) const { return true; }
};

}  // namespace game
