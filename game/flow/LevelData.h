#pragma once
// One entry of the level sequence: the level's id and the template that builds it.

#include <string>

namespace engine {
class FieldVisitor;
}

namespace game {

/// Description of one level, as the level list asset gives it.
struct LevelData {
    /// The level's unique id; analytics receive it as decimal text.
    int ID = 0;
    /// Name of the template that builds the level's scene content.
    std::string LevelPrefab;

    /// Describes the fields for loading and the debug console.
    void VisitFields(engine::FieldVisitor& v);
};

}  // namespace game
