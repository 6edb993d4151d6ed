/*
 * Reads a level's JSON text into a LevelDescription, refusing the file at the first problem with a
 * message that names the file and the JSON path of the entry. Load reads the file and hands its
 * text to Parse, which parses the JSON and runs one Reader over the tree. The Reader descends from
 * the level to its road pieces and then its managers with their objects, checking each value
 * before storing it. Its methods return false as soon as something is wrong, and callers pass that
 * straight up, so the first message stands. The caller's description is replaced only after the
 * whole tree has passed.
 */
#include "game/content/LevelFile.h"

#include "engine/core/JsonParse.h"

#include <nlohmann/json.hpp>

#include <glm/geometric.hpp>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string_view>

namespace game {
namespace {

using Json = nlohmann::json;

/// Minimum distance between two consecutive control points, world units: closer points make a
/// piece without a direction there.
constexpr float kMinPointSpacing = 0.001f;
/// Markers closer than this make an ending area without length or direction.
constexpr float kMinMarkerDistance = 0.001f;
/// More blocks per row than this cannot fit any road and is taken as a typo.
constexpr int kMaxRowBreakableCount = 64;
/// Limits no designed level comes near (the longest shipped level is a few hundred units): past
/// them a file is a mistake, and building it would stall the game for minutes (a road's mesh
/// and collider grow with its length and points).
constexpr float kMaxRoadLength = 5000.0f;    // world units along one piece's control points
// Two pieces of the full per-piece length just fit, since the test refuses only what lies above
// the limit.
constexpr float kMaxLevelLength = 10000.0f;  // the same, summed over the level's pieces
constexpr std::size_t kMaxPointsPerRoad = 500;
constexpr std::size_t kMaxRoadsPerLevel = 200;
constexpr std::size_t kMaxObjectsPerLevel = 5000;

// These spellings match the "kind" texts Road accepts, and Level builds default piece names from
// them.
const char* KindName(LevelRoadDescription::Kind kind) {
    switch (kind) {
        case LevelRoadDescription::Kind::Spline:
            return "spline";
        case LevelRoadDescription::Kind::PreEnding:
            return "preEnding";
        case LevelRoadDescription::Kind::Plinko:
            return "plinko";
        case LevelRoadDescription::Kind::CenteredEnding:
            return "centeredEnding";
        case LevelRoadDescription::Kind::MiniGame:
            return "miniGame";
    }
    // Reached only by a value outside the enum, as every kind returns in the switch.
    return "?";
}

/// Reading state: the file name for messages and the first error.
class Reader {
public:
    // Both strings are kept by reference, so they must outlive the Reader. Messages go directly
    // into the caller's error string.
    Reader(const std::string& source, std::string& error) : source_(source), error_(error) {}

    // Returning false lets a check record its message and give up in one statement, as in return
    // Fail(path, ...). With source "a.json" and path "$.roads[2].width" the text reads "a.json:
    // $.roads[2].width: a road width must be greater than 0".
    bool Fail(const std::string& path, const std::string& message) {
        error_ = source_ + ": " + path + ": " + message;
        return false;
    }

    // Refusing unknown keys turns a misspelt optional key into an error; otherwise "ofset" would
    // pass unnoticed and the object would keep offset 0. The object test comes first because the
    // loop and the callers' later key lookups rely on it.
    bool Keys(const Json& object, const std::string& path,
              std::initializer_list<std::string_view> allowed) {
        if (!object.is_object()) return Fail(path, "expected an object");
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool known = false;
            for (std::string_view a : allowed) known |= it.key() == a;
            if (!known)
                return Fail(path + "." + engine::JsonParse::Printable(it.key()), "unknown key");
        }
        return true;
    }

    bool Number(const Json& value, const std::string& path, float& out) {
        if (!value.is_number()) return Fail(path, "expected a number");
        // The range is tested on the double, before narrowing, so the float conversion cannot
        // overflow. The bound of 1e7 applies to both signs; limits such as "not negative" are left
        // to the caller.
        const double d = value.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 1e7)
            return Fail(path, "expected a finite number of sane size");
        out = static_cast<float>(d);
        return true;
    }

    // A missing key succeeds and leaves out untouched, so the caller must have put the default
    // there beforehand. A key that is present but null is not missing: it fails as a non-number.
    bool OptionalNumber(const Json& object, const char* key, const std::string& path, float& out) {
        auto it = object.find(key);
        return it == object.end() || Number(*it, path + "." + key, out);
    }

    bool Integer(const Json& value, const std::string& path, int& out) {
        // The test is on how the JSON number is written: 3 passes, while 3.0 is held as floating
        // point and is refused.
        if (!value.is_number_integer()) return Fail(path, "expected a whole number");
        // Read at full width and bounded first, so the cast to int cannot cut the value.
        const long long v = value.get<long long>();
        if (v < -1000000 || v > 1000000) return Fail(path, "expected a whole number of sane size");
        out = static_cast<int>(v);
        return true;
    }

    bool Text(const Json& value, const std::string& path, std::string& out) {
        if (!value.is_string()) return Fail(path, "expected a text");
        out = value.get<std::string>();
        return true;
    }

    bool Vector(const Json& value, const std::string& path, glm::vec3& out) {
        // The exact size check makes the indexing below valid and refuses [x, z] as well as four
        // components.
        if (!value.is_array() || value.size() != 3) return Fail(path, "expected [x, y, z]");
        for (int i = 0; i < 3; ++i)
            if (!Number(value[static_cast<std::size_t>(i)], path + "[" + std::to_string(i) + "]",
                        out[i]))
                return false;
        return true;
    }

    // Written as a negated comparison so that a NaN would fail too. Zero is refused along with
    // negative widths.
    bool Width(float width, const std::string& path) {
        if (!(width > 0.0f)) return Fail(path, "a road width must be greater than 0");
        return true;
    }

    // The kind has to be read before the keys can be checked, because each kind allows a different
    // set: "breakable" is fine on a preEnding piece and an unknown key on a spline. That is why
    // the object test stands here on its own instead of being left to Keys.
    bool Road(const Json& json, const std::string& path, LevelRoadDescription& road) {
        if (!json.is_object()) return Fail(path, "expected an object");
        auto kindIt = json.find("kind");
        if (kindIt == json.end()) return Fail(path, "missing key \"kind\"");
        std::string kind;
        if (!Text(*kindIt, path + ".kind", kind)) return false;
        // Kept in the description so that later steps can name the entry when the JSON is gone.
        // Level also uses it for its ending-area message.
        road.path = path;
        if (kind == "spline") {
            road.kind = LevelRoadDescription::Kind::Spline;
            if (!Keys(json, path, {"kind", "name", "points", "width", "interpolation"}))
                return false;
        } else if (kind == "preEnding") {
            road.kind = LevelRoadDescription::Kind::PreEnding;
            if (!Keys(json, path,
                      {"kind", "name", "points", "width", "interpolation", "breakable",
                       "rowBreakableCount"}))
                return false;
        } else if (kind == "plinko") {
            road.kind = LevelRoadDescription::Kind::Plinko;
            if (!Keys(json, path,
                      {"kind", "name", "points", "width", "interpolation", "plinkoController"}))
                return false;
        } else if (kind == "miniGame") {
            road.kind = LevelRoadDescription::Kind::MiniGame;
            if (!Keys(json, path, {"kind", "name", "points", "width", "interpolation"})) return false;
        } else if (kind == "centeredEnding") {
            road.kind = LevelRoadDescription::Kind::CenteredEnding;
            if (!Keys(json, path, {"kind", "name", "start", "finish", "width"})) return false;
        } else {
            return Fail(path + ".kind",
                        "unknown road kind \"" + engine::JsonParse::Printable(kind) +
                            "\" (expected spline, preEnding, plinko, miniGame or centeredEnding)");
        }
        // The name is optional; a missing or empty one stays empty here and Level fills it in.
        if (auto it = json.find("name"); it != json.end() && !Text(*it, path + ".name", road.name))
            return false;

        // An ending area is described by two markers and has no control points, so it takes its
        // own path. The other four kinds share the point reader, and KindValues runs only if that
        // succeeds.
        if (road.kind == LevelRoadDescription::Kind::CenteredEnding)
            return EndingArea(json, path, road);
        return SplinePoints(json, path, road) && KindValues(json, path, road);
    }

    bool SplinePoints(const Json& json, const std::string& path, LevelRoadDescription& road) {
        // -1 marks "the road gives no width". It cannot be confused with a width from the file,
        // because that has to be above 0 to get past the check below.
        float defaultWidth = -1.0f;
        if (auto it = json.find("width"); it != json.end()) {
            if (!Number(*it, path + ".width", defaultWidth) ||
                !Width(defaultWidth, path + ".width"))
                return false;
        }
        if (auto it = json.find("interpolation"); it != json.end()) {
            std::string mode;
            if (!Text(*it, path + ".interpolation", mode)) return false;
            if (mode != "smooth" && mode != "linear")
                return Fail(path + ".interpolation", "expected \"smooth\" or \"linear\"");
            // Without the key, road.linear keeps its default of false, the smooth curve.
            road.linear = mode == "linear";
        }
        auto pointsIt = json.find("points");
        if (pointsIt == json.end()) return Fail(path, "missing key \"points\"");
        const std::string pointsPath = path + ".points";
        if (!pointsIt->is_array()) return Fail(pointsPath, "expected an array of control points");
        // The lower bound also guarantees that points.front() after the loop has an element to
        // refer to.
        if (pointsIt->size() < 2)
            return Fail(pointsPath, "a road needs at least two control points, found " +
                                        std::to_string(pointsIt->size()));
        if (pointsIt->size() > kMaxPointsPerRoad)
            return Fail(pointsPath, "a road may have at most " + std::to_string(kMaxPointsPerRoad) +
                                        " control points, found " +
                                        std::to_string(pointsIt->size()));
        // Sums the straight distances between neighbouring points, whatever the interpolation.
        // Points at z 0, 10 and 25 give 10 + 15 = 25.
        float length = 0.0f;
        for (std::size_t i = 0; i < pointsIt->size(); ++i) {
            const Json& p = (*pointsIt)[i];
            const std::string pointPath = pointsPath + "[" + std::to_string(i) + "]";
            LevelRoadPointDescription point;
            // The road's width is the starting value and a point's own width replaces it. With a
            // road width of 6, the points [0, 0, 0] and {"position": [0, 0, 10], "width": 8} end
            // up 6 and 8 wide.
            point.width = defaultWidth;
            if (p.is_array()) {
                if (!Vector(p, pointPath, point.position)) return false;
            } else if (p.is_object()) {
                if (!Keys(p, pointPath, {"position", "width"})) return false;
                auto pos = p.find("position");
                if (pos == p.end()) return Fail(pointPath, "missing key \"position\"");
                if (!Vector(*pos, pointPath + ".position", point.position)) return false;
                if (!OptionalNumber(p, "width", pointPath, point.width)) return false;
            } else {
                return Fail(pointPath,
                            "expected [x, y, z] or {\"position\": [x, y, z], \"width\": w}");
            }
            // Looks at the key as well as the marker, so a point that really says "width": -1 is
            // not told its width is missing but fails the check below as not greater than 0. For a
            // point written as an array, contains is simply false.
            if (point.width == -1.0f && !p.contains("width"))
                return Fail(pointPath, "no width: give the road a \"width\" or the point one");
            if (!Width(point.width, pointPath + ".width")) return false;
            // road.points.back() is still the previous point here, since the current one is
            // appended at the end of the loop. The i > 0 test keeps back() from being called on an
            // empty vector.
            if (i > 0 &&
                glm::distance(point.position, road.points.back().position) < kMinPointSpacing)
                return Fail(pointPath, "control point coincides with the one before it");
            if (i > 0) length += glm::distance(point.position, road.points.back().position);
            // Tested inside the loop so that the message names the point where the limit is
            // crossed.
            if (length > kMaxRoadLength)
                return Fail(pointPath, "the road is longer than " +
                                           std::to_string(static_cast<int>(kMaxRoadLength)) +
                                           " units here; split it or shorten it");
            road.points.push_back(point);
        }
        // Added once per piece, after its own limit has passed. Pieces of 4000, 4000 and 3000
        // units are each allowed, but the third brings the sum to 11000 and is refused.
        levelLength_ += length;
        if (levelLength_ > kMaxLevelLength)
            return Fail(pointsPath, "the level's roads are longer than " +
                                        std::to_string(static_cast<int>(kMaxLevelLength)) +
                                        " units in all by here; make it two levels");
        // Compared with a tolerance instead of exactly, so a start within 0.001 units of the
        // origin is accepted.
        if (glm::length(road.points.front().position) > kMinPointSpacing)
            return Fail(pointsPath + "[0]",
                        "the first control point must be [0, 0, 0]: a piece starts where the "
                        "previous one ends");
        return true;
    }

    // Reads what only one kind has. Spline and miniGame pieces pass through unchanged, and Road's
    // key check has already refused these keys on them.
    bool KindValues(const Json& json, const std::string& path, LevelRoadDescription& road) {
        if (road.kind == LevelRoadDescription::Kind::PreEnding) {
            auto it = json.find("breakable");
            if (it == json.end())
                return Fail(path, "missing key \"breakable\" (the block template)");
            if (!Text(*it, path + ".breakable", road.breakable)) return false;
            if (auto c = json.find("rowBreakableCount"); c != json.end()) {
                // Without the key the description's default of 3 blocks per row stays in place.
                if (!Integer(*c, path + ".rowBreakableCount", road.rowBreakableCount)) return false;
                if (road.rowBreakableCount < 1 || road.rowBreakableCount > kMaxRowBreakableCount)
                    return Fail(path + ".rowBreakableCount",
                                "expected 1 to " + std::to_string(kMaxRowBreakableCount) +
                                    " blocks per row");
            }
        }
        if (road.kind == LevelRoadDescription::Kind::Plinko) {
            // Optional, unlike "breakable": a missing key leaves the template name empty, which
            // means no stage.
            if (auto it = json.find("plinkoController"); it != json.end())
                if (!Text(*it, path + ".plinkoController", road.plinkoController)) return false;
        }
        return true;
    }

    // "start" may be left out and is then the piece's own start, [0, 0, 0]. "finish" and "width"
    // are required, so the defaults the description holds for them are always overwritten on
    // success.
    bool EndingArea(const Json& json, const std::string& path, LevelRoadDescription& road) {
        if (auto it = json.find("start");
            it != json.end() && !Vector(*it, path + ".start", road.start))
            return false;
        auto finish = json.find("finish");
        if (finish == json.end()) return Fail(path, "missing key \"finish\"");
        if (!Vector(*finish, path + ".finish", road.finish)) return false;
        auto width = json.find("width");
        if (width == json.end()) return Fail(path, "missing key \"width\"");
        if (!Number(*width, path + ".width", road.width) || !Width(road.width, path + ".width"))
            return false;
        // Comes last because it needs both markers, including a defaulted start. A finish of [0,
        // 0, 0] without a start is refused here.
        if (glm::distance(road.start, road.finish) < kMinMarkerDistance)
            return Fail(path,
                        "the ending markers \"start\" and \"finish\" coincide; the area would have "
                        "no length");
        return true;
    }

    // Template and distance are required, offset and values optional. Only the form of "values" is
    // checked, as its meaning depends on the manager kind.
    bool Object(const Json& json, const std::string& path, LevelObjectDescription& object) {
        if (!Keys(json, path, {"template", "distance", "offset", "values"})) return false;
        object.path = path;
        auto t = json.find("template");
        if (t == json.end()) return Fail(path, "missing key \"template\"");
        if (!Text(*t, path + ".template", object.templateName)) return false;
        auto d = json.find("distance");
        if (d == json.end()) return Fail(path, "missing key \"distance\"");
        if (!Number(*d, path + ".distance", object.distance)) return false;
        if (object.distance < 0.0f)
            return Fail(path + ".distance", "a chain distance cannot be negative");
        if (!OptionalNumber(json, "offset", path, object.offset)) return false;
        // Both ends are allowed, so -1 and 1 are valid offsets; a missing key leaves 0, which
        // passes.
        if (object.offset < -1.0f || object.offset > 1.0f)
            return Fail(path + ".offset", "a lateral offset lies within -1..1");
        if (auto v = json.find("values"); v != json.end()) {
            if (!v->is_object()) return Fail(path + ".values", "expected an object");
            // Stored both as text and as a tree. The tree is a copy of its own, because the parsed
            // document is gone once Parse returns, and sharing it by pointer keeps copies of the
            // description cheap.
            object.valuesJson = v->dump();
            object.values = std::make_shared<const Json>(*v);
        }
        return true;
    }

    bool Manager(const Json& json, const std::string& path, LevelManagerDescription& manager) {
        if (!Keys(json, path, {"type", "objects"})) return false;
        manager.path = path;
        auto t = json.find("type");
        if (t == json.end()) return Fail(path, "missing key \"type\"");
        if (!Text(*t, path + ".type", manager.type)) return false;
        auto objects = json.find("objects");
        // A manager without "objects" is valid and simply places nothing; an empty array has the
        // same result.
        if (objects == json.end()) return true;
        if (!objects->is_array()) return Fail(path + ".objects", "expected an array");
        for (std::size_t i = 0; i < objects->size(); ++i) {
            LevelObjectDescription object;
            if (!Object((*objects)[i], path + ".objects[" + std::to_string(i) + "]", object))
                return false;
            // Appending in array order keeps the file order and makes the index in each object's
            // path match its position in the vector.
            manager.objects.push_back(std::move(object));
        }
        return true;
    }

    bool Level(const Json& json, LevelDescription& level) {
        if (!Keys(json, "$", {"name", "roads", "managers"})) return false;
        if (auto it = json.find("name"); it != json.end() && !Text(*it, "$.name", level.name))
            return false;
        auto roads = json.find("roads");
        if (roads == json.end())
            return Fail("$", "missing key \"roads\": a level needs road pieces");
        if (!roads->is_array()) return Fail("$.roads", "expected an array of road pieces");
        if (roads->empty()) return Fail("$.roads", "a level needs at least one road piece");
        if (roads->size() > kMaxRoadsPerLevel)
            return Fail("$.roads", "a level may have at most " + std::to_string(kMaxRoadsPerLevel) +
                                       " road pieces, found " + std::to_string(roads->size()));
        for (std::size_t i = 0; i < roads->size(); ++i) {
            LevelRoadDescription road;
            const std::string path = "$.roads[" + std::to_string(i) + "]";
            if (!Road((*roads)[i], path, road)) return false;
            // An empty name counts as missing. The index is the position among all pieces, not
            // among those of one kind: a spline at index 0 and a plinko at index 1 become
            // "splineRoad0" and "plinkoRoad1".
            if (road.name.empty())
                road.name = std::string(KindName(road.kind)) + "Road" + std::to_string(i);
            level.roads.push_back(std::move(road));
        }
        // Stops before the last piece, the one place where an ending area may stand. Writing i + 1
        // < size avoids subtracting from an unsigned size. It runs after all pieces are read, so
        // an error inside a later piece is reported before a misplaced ending.
        for (std::size_t i = 0; i + 1 < level.roads.size(); ++i)
            if (level.roads[i].kind == LevelRoadDescription::Kind::CenteredEnding)
                return Fail(level.roads[i].path,
                            "an ending area must be the last road piece: nothing can follow it");
        // Counts over all managers together, so splitting objects between managers does not raise
        // the limit.
        std::size_t objectCount = 0;
        if (auto managers = json.find("managers"); managers != json.end()) {
            if (!managers->is_array()) return Fail("$.managers", "expected an array");
            for (std::size_t i = 0; i < managers->size(); ++i) {
                LevelManagerDescription manager;
                if (!Manager((*managers)[i], "$.managers[" + std::to_string(i) + "]", manager))
                    return false;
                // Has to come before the move below, after which the manager's object list can no
                // longer be relied on.
                objectCount += manager.objects.size();
                if (objectCount > kMaxObjectsPerLevel)
                    return Fail("$.managers[" + std::to_string(i) + "].objects",
                                "a level may place at most " + std::to_string(kMaxObjectsPerLevel) +
                                    " objects");
                level.managers.push_back(std::move(manager));
            }
        }
        return true;
    }

private:
    const std::string& source_;
    std::string& error_;
    // Lives in the Reader because it carries over from one piece to the next; a Reader therefore
    // serves a single level.
    float levelLength_ = 0.0f;  // control-point length of the pieces read so far
};

}  // namespace

// On failure out keeps what it held and error has the message. On success error is not touched, so
// callers should go by the return value and not by whether error is empty.
bool LevelFile::Parse(const std::string& text, const std::string& sourceName, LevelDescription& out,
                      std::string& error) {
    Json json;
    std::string problem;
    if (!engine::JsonParse::Parse(text, json, problem)) {
        error = sourceName + ": not valid JSON at " + problem;
        return false;
    }
    // Filled as a local so that a failure halfway through never leaves a partly read level with
    // the caller.
    LevelDescription level;
    level.source = sourceName;
    Reader reader(sourceName, error);
    if (!reader.Level(json, level)) return false;
    out = std::move(level);
    return true;
}

bool LevelFile::Load(const std::string& path, LevelDescription& out, std::string& error) {
    // Binary mode hands the bytes to the parser as they are, without line-end translation on
    // Windows.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open the level file";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // The path doubles as the source name, so messages show the file as the caller gave it.
    if (!LevelFile::Parse(text.str(), path, out, error)) return false;
    // Done here and not in Parse, which gets a source name that need not be a path. For
    // "levels/intro.v2.json" the folder goes first and then the text from the last dot, leaving
    // "intro.v2". Cutting the folder first keeps a dot in a folder name from being taken for the
    // extension.
    if (out.name.empty()) {
        // A level without a name takes its file's base name.
        const std::size_t slash = path.find_last_of("/\\");
        std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        if (const std::size_t dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
        out.name = base;
    }
    return true;
}

}  // namespace game
