#pragma once
// A level as its file describes it, in road terms: the ordered road pieces and, per manager,
// the objects placed along the chain. LevelFile reads it, LevelBuilder turns it into objects.

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace game {

/// One control point of a spline road piece.
struct LevelRoadPointDescription {
    /// Position relative to the piece's start (the piece is placed where the previous one ends,
    /// turned to its end direction), world units.
    glm::vec3 position{0.0f};
    /// Full road width at this point, world units.
    float width = 6.0f;
};

/// One road piece.
struct LevelRoadDescription {
    /// The kinds of piece.
    enum class Kind { Spline, PreEnding, Plinko, CenteredEnding, MiniGame };

    /// What the piece is.
    Kind kind = Kind::Spline;
    /// Object name (defaults to the kind and index).
    std::string name;
    /// Where the piece is in its file, as a JSON path ("$.roads[2]"), for messages.
    std::string path;
    /// Control points of spline kinds (at least two).
    std::vector<LevelRoadPointDescription> points;
    /// Straight segments between the points instead of a smooth curve.
    bool linear = false;
    /// Pre-ending road: template of its blocks.
    std::string breakable;
    /// Pre-ending road: blocks per row.
    int rowBreakableCount = 3;
    /// Plinko road: template of the Plinko stage (empty: none).
    std::string plinkoController;
    /// Ending area: start and finish markers relative to the piece's start, and its width.
    glm::vec3 start{0.0f};
    glm::vec3 finish{0.0f, 0.0f, 10.0f};
    float width = 6.0f;
};

/// One object placed on the road by a manager.
struct LevelObjectDescription {
    /// Template the object is built from.
    std::string templateName;
    /// Chain distance, world units (not negative).
    float distance = 0.0f;
    /// Lateral offset, -1..1.
    float offset = 0.0f;
    /// The entry's "values" object as JSON text ("" when it has none).
    std::string valuesJson;
    /// The same object as parsed when the file was read (null when it has none, or when only
    /// the text was given), so building a level does not parse it again.
    std::shared_ptr<const nlohmann::json> values;
    /// Where the entry is in its file ("$.managers[0].objects[3]").
    std::string path;
};

/// One level manager with its objects.
struct LevelManagerDescription {
    /// Registered manager kind ("MathGateManager", ...).
    std::string type;
    /// Where the entry is in its file.
    std::string path;
    /// The placed objects, in file order.
    std::vector<LevelObjectDescription> objects;
};

/// A whole level file.
struct LevelDescription {
    /// The file it came from, for messages.
    std::string source;
    /// Name of the level's root object.
    std::string name;
    /// Road pieces in chain order.
    std::vector<LevelRoadDescription> roads;
    /// Managers in file order (they are initialised in this order, after the roads).
    std::vector<LevelManagerDescription> managers;
};

}  // namespace game
