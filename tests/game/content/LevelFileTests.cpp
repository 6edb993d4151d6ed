/*
 * Takes level JSON through three stages: LevelFile::Parse turns text into a LevelDescription or an
 * error, LevelBuilder::Validate compares the names in it with the registered templates and manager
 * kinds, and LevelBuilder::Build makes scene objects from it. Parse is handed no registry, so an
 * unknown template passes it and is caught by Validate. Small string helpers assemble the level
 * texts, which lets a case spell out just the part under test. Messages have the form file, JSON
 * path, problem, and are compared as text, so rewording one in the parser or builder means
 * changing it here too.
 */
#include "game/track/TrackTestWorld.h"

#include "engine/scene/TemplateRegistry.h"
#include "game/content/GameContent.h"
#include "game/content/LevelBuilder.h"
#include "game/content/LevelFile.h"
#include "game/track/RunnerLevelManagerBase.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include <string>

namespace track_test {
namespace {

using game::LevelDescription;
using game::LevelFile;

/// A level with a road and an ending; cases splice their own parts in.
std::string Level(const std::string& roads, const std::string& extra = "") {
    // The extra text lands between the closing bracket of the roads array and the closing brace of
    // the level, so it has to start with its own comma, as in ', "managers": [...]'. An empty
    // roads string gives a valid file with an empty array, which the "no roads" case uses.
    return R"({"roads": [)" + roads + "]" + extra + "}";
}
// Straight, 20 units long along z and 6 wide. The placement test relies on these numbers: a
// distance along the road equals z, and the edge lies 3 units from the middle.
const char* kRoad = R"({"kind": "spline", "width": 6, "points": [[0,0,0],[0,0,20]]})";
const char* kEnding = R"({"kind": "centeredEnding", "finish": [0,0,10], "width": 6})";

// Strings of many items, for the limits a designed level never reaches.
std::string Points(int count, float step) {
    // Starts at the origin because a road's first control point must be [0, 0, 0]. Points(3, 1.0f)
    // gives [0,0,0],[0,0,1.000000],[0,0,2.000000]; a step of 0 would make the points coincide,
    // which is a different error.
    std::string text = "[0,0,0]";
    for (int i = 1; i < count; ++i) text += ",[0,0," + std::to_string(i * step) + "]";
    return text;
}
std::string Roads(int count) {
    // The first piece is written before the loop so that commas stand only between pieces. The
    // loop therefore starts at 1, and a count below 1 still yields one piece.
    std::string text = kRoad;
    for (int i = 1; i < count; ++i) text += std::string(",") + kRoad;
    return text;
}
std::string Objects(int count) {
    // Same scheme as Roads: one object up front, then count - 1 more, each led by its comma. The
    // template name need not be registered, since this text goes no further than Parse.
    std::string text = R"({"template": "Coin", "distance": 1})";
    for (int i = 1; i < count; ++i) text += R"(,{"template": "Coin", "distance": 1})";
    return text;
}

// Runs a table of faulty texts through Parse. A case should hold a single fault, because the
// expected text pins which problem is reported and where.
TEST(LevelFileTest, BadInputNamesTheFileTheEntryAndTheProblem) {
    struct Case {
        const char* what;
        std::string text;
        // The beginning of the message, not the whole of it, so a case may stop before details
        // such as a column number.
        std::string expected;
    };
    // Limits are crossed by just enough to show them: 501 points, 201 roads, 5001 objects. In
    // "level too long" each road is 4000 units, under the 5000 allowed for one, and the sums run
    // 4000, 8000, 12000, so roads[2] is the piece that passes 10000. In the key "ma\nagers" the
    // raw string keeps backslash and n as two characters; JSON reads them as a newline, and the
    // message must show it escaped again. The number 1e999 is too big for a double and is reported
    // as a JSON error, not as a bad point.
    const Case cases[] = {
        {"syntax", "{\"roads\": [", "bad.json: not valid JSON"},
        {"road too long",
         Level(R"({"kind": "spline", "width": 6, "points": [[0,0,0],[0,0,-100000]]})"),
         "bad.json: $.roads[0].points[1]: the road is longer than 5000 units"},
        {"level too long",
         Level(R"({"kind": "spline", "width": 6, "points": [[0,0,0],[0,0,4000]]},)"
               R"({"kind": "spline", "width": 6, "points": [[0,0,0],[0,0,4000]]},)"
               R"({"kind": "spline", "width": 6, "points": [[0,0,0],[0,0,4000]]})"),
         "bad.json: $.roads[2].points: the level's roads are longer than 10000 units"},
        {"too many points",
         Level(R"({"kind": "spline", "width": 6, "points": [)" + Points(501, 1.0f) + "]}"),
         "bad.json: $.roads[0].points: a road may have at most 500 control points, found 501"},
        {"too many roads", Level(Roads(201)),
         "bad.json: $.roads: a level may have at most 200 road pieces, found 201"},
        {"too many objects",
         Level(kRoad, R"(, "managers": [{"type": "Coins", "objects": [)" + Objects(5001) + "]}]"),
         "bad.json: $.managers[0].objects: a level may place at most 5000 objects"},
        {"control character in a key", Level(kRoad, R"(, "ma\nagers": [])"),
         "bad.json: $.ma\\nagers: unknown key"},
        {"number beyond a double",
         Level(R"({"kind": "spline", "width": 6, "points": [[0,0,0],[0,0,1e999]]})"),
         "bad.json: not valid JSON at line 1, column"},
        {"missing roads", R"({"name": "x"})", "bad.json: $: missing key \"roads\""},
        {"no roads", Level(""), "bad.json: $.roads: a level needs at least one road piece"},
        {"one point", Level(R"({"kind": "spline", "width": 6, "points": [[0,0,0]]})"),
         "bad.json: $.roads[0].points: a road needs at least two control points, found 1"},
        {"zero width", Level(R"({"kind": "spline", "width": 0, "points": [[0,0,0],[0,0,5]]})"),
         "bad.json: $.roads[0].width: a road width must be greater than 0"},
        {"zero point width",
         Level(
             R"({"kind": "spline", "width": 6, "points": [[0,0,0], {"position": [0,0,5], "width": 0}]})"),
         "bad.json: $.roads[0].points[1].width: a road width must be greater than 0"},
        {"no width at all", Level(R"({"kind": "spline", "points": [[0,0,0],[0,0,5]]})"),
         "bad.json: $.roads[0].points[0]: no width"},
        {"coincident points",
         Level(R"({"kind": "spline", "width": 6, "points": [[0,0,0],[0,0,0]]})"),
         "bad.json: $.roads[0].points[1]: control point coincides"},
        {"offset start", Level(R"({"kind": "spline", "width": 6, "points": [[1,0,0],[0,0,5]]})"),
         "bad.json: $.roads[0].points[0]: the first control point must be [0, 0, 0]"},
        {"coincident markers",
         Level(std::string(kRoad) +
               R"(, {"kind": "centeredEnding", "start": [0,0,4], "finish": [0,0,4], "width": 6})"),
         "bad.json: $.roads[1]: the ending markers \"start\" and \"finish\" coincide"},
        {"ending not last", Level(std::string(kEnding) + ", " + kRoad),
         "bad.json: $.roads[0]: an ending area must be the last road piece"},
        {"unknown kind", Level(R"({"kind": "bridge"})"),
         "bad.json: $.roads[0].kind: unknown road kind \"bridge\""},
        {"unknown key", Level(R"({"kind": "spline", "widht": 6, "points": [[0,0,0],[0,0,5]]})"),
         "bad.json: $.roads[0].widht: unknown key"},
        {"pre-ending without blocks",
         Level(R"({"kind": "preEnding", "width": 6, "points": [[0,0,0],[0,0,5]]})"),
         "bad.json: $.roads[0]: missing key \"breakable\""},
        {"no blocks per row",
         Level(
             R"({"kind": "preEnding", "width": 6, "points": [[0,0,0],[0,0,5]], "breakable": "B", "rowBreakableCount": 0})"),
         "bad.json: $.roads[0].rowBreakableCount: expected 1 to 64 blocks per row"},
        {"negative distance",
         Level(kRoad,
               R"(, "managers": [{"type": "M", "objects": [{"template": "T", "distance": -3}]}])"),
         "bad.json: $.managers[0].objects[0].distance: a chain distance cannot be negative"},
        {"offset beyond the edge",
         Level(
             kRoad,
             R"(, "managers": [{"type": "M", "objects": [{"template": "T", "distance": 3, "offset": 1.5}]}])"),
         "bad.json: $.managers[0].objects[0].offset: a lateral offset lies within -1..1"},
        {"object without template",
         Level(kRoad, R"(, "managers": [{"type": "M", "objects": [{"distance": 3}]}])"),
         "bad.json: $.managers[0].objects[0]: missing key \"template\""},
        {"wrong type", Level(R"({"kind": "spline", "width": "wide", "points": [[0,0,0],[0,0,5]]})"),
         "bad.json: $.roads[0].width: expected a number"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure below, since all cases share the same few
        // assertions.
        SCOPED_TRACE(c.what);
        // Fresh for each case, so the check for empty roads below cannot be upset by an earlier
        // case.
        LevelDescription level;
        std::string error;
        EXPECT_FALSE(LevelFile::Parse(c.text, "bad.json", level, error));
        // Searching backwards from position 0 can match only at index 0, so this is a test for a
        // prefix. Any other outcome is npos, and the full message is printed.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
        // A failed Parse must leave no roads behind, even where the fault comes after good ones,
        // as with "too many objects", whose road is fine.
        EXPECT_TRUE(level.roads.empty());
    }
}

// Uses each road kind and the optional parts once, then reads the values back from the
// description. No template or manager kind is registered here, as Parse checks form and not names.
TEST(LevelFileTest, AGoodFileReadsEveryPart) {
    const std::string text = R"({
        "name": "Sample",
        "roads": [
            {"kind": "spline", "name": "A", "width": 6, "interpolation": "linear",
             "points": [[0,0,0], {"position": [0,0,10], "width": 8}]},
            {"kind": "preEnding", "width": 6, "points": [[0,0,0],[0,0,5]], "breakable": "Block", "rowBreakableCount": 4},
            {"kind": "plinko", "width": 6, "points": [[0,0,0],[0,0,5]]},
            {"kind": "centeredEnding", "start": [0,0,1], "finish": [0,0,12], "width": 7}
        ],
        "managers": [{"type": "Props", "objects": [{"template": "Crate", "distance": 12.5, "offset": -0.5,
                                                    "values": {"objectWidth": 2}}]}]
    })";
    LevelDescription level;
    std::string error;
    // Fatal on failure, because the lines below index into the lists that Parse fills.
    ASSERT_TRUE(LevelFile::Parse(text, "good.json", level, error)) << error;
    EXPECT_EQ(level.name, "Sample");
    ASSERT_EQ(level.roads.size(), 4u);
    EXPECT_TRUE(level.roads[0].linear);
    // A point written as an object may carry its own width, here 8, which wins over the road's 6.
    // The plain [0,0,0] point has none and takes the road's width.
    EXPECT_EQ(level.roads[0].points[1].width, 8.0f);
    EXPECT_EQ(level.roads[0].points[0].width, 6.0f);
    EXPECT_EQ(level.roads[1].kind, game::LevelRoadDescription::Kind::PreEnding);
    EXPECT_EQ(level.roads[1].rowBreakableCount, 4);
    EXPECT_EQ(level.roads[1].breakable, "Block");
    EXPECT_EQ(level.roads[2].kind, game::LevelRoadDescription::Kind::Plinko);
    EXPECT_EQ(level.roads[3].finish, glm::vec3(0.0f, 0.0f, 12.0f));
    EXPECT_EQ(level.roads[3].width, 7.0f);
    ASSERT_EQ(level.managers.size(), 1u);
    ASSERT_EQ(level.managers[0].objects.size(), 1u);
    EXPECT_EQ(level.managers[0].objects[0].templateName, "Crate");
    EXPECT_EQ(level.managers[0].objects[0].distance, 12.5f);
    EXPECT_EQ(level.managers[0].objects[0].offset, -0.5f);
    // The description keeps each object's JSON path, so that a later stage can still name the
    // entry after the JSON itself is gone. The Validate and Build errors in the tests below use
    // the same form.
    EXPECT_EQ(level.managers[0].objects[0].path, "$.managers[0].objects[0]");
}

/// A manager kind for placed objects in tests.
struct PropManager : game::RunnerLevelManagerBase {};

// Sets up a world that knows the game's own templates plus one plain template, "Crate", and one
// manager kind, "Props", so a level text can name things that exist and things that do not.
class LevelValidateTest : public TrackTestWorld {
protected:
    LevelValidateTest() {
        game::GameContent::RegisterTemplates(world.templates());
        world.templates().Register("Crate", [](engine::Scene& s, engine::Transform* p) {
            return s.CreateGameObject("Crate", p);
        });
        // Called on the class and not on this world, so the kind is not tied to one fixture. The
        // constructor runs for each test, which means the same name is registered again when both
        // tests share a process.
        game::LevelBuilder::RegisterManagerKind(
            "Props", [](engine::GameObject& go) { return go.AddComponent<PropManager>(); });
    }

    // Returns the text left by Validate, with "" meaning that it found nothing to refuse. The text
    // must parse first; a parse error is recorded as a test failure, so that it is not mistaken
    // for a Validate error. EXPECT is used because gtest's ASSERT macros need a function returning
    // void.
    std::string Check(const std::string& text) {
        LevelDescription level;
        std::string error;
        EXPECT_TRUE(LevelFile::Parse(text, "level.json", level, error)) << error;
        game::LevelBuilder::Validate(level, world.templates(), error);
        return error;
    }
};

// Covers the three places where a level names something registered elsewhere: a pre-ending road's
// breakable, a manager's type and an object's template. The last check is the counterpart, a level
// whose names are all known.
TEST_F(LevelValidateTest, UnknownTemplatesAndManagerKindsAreErrors) {
    EXPECT_EQ(
        Check(Level(
            R"({"kind": "preEnding", "width": 6, "points": [[0,0,0],[0,0,5]], "breakable": "Nope"})")),
        "level.json: $.roads[0].breakable: unknown template \"Nope\"");
    // The object list is empty, so the kind has to be checked for the manager itself and not only
    // when an object is placed.
    EXPECT_EQ(Check(Level(kRoad, R"(, "managers": [{"type": "Ghosts", "objects": []}])")),
              "level.json: $.managers[0].type: unknown manager kind \"Ghosts\"");
    // The first object is good and the second is not, which shows that the path counts to the
    // faulty entry, objects[1], and does not just name the manager.
    EXPECT_EQ(
        Check(Level(
            kRoad,
            R"(, "managers": [{"type": "Props", "objects": [{"template": "Crate", "distance": 1},
                                                                                  {"template": "Vase", "distance": 2}]}])")),
        "level.json: $.managers[0].objects[1].template: unknown template \"Vase\"");
    EXPECT_EQ(
        Check(Level(
            kRoad,
            R"(, "managers": [{"type": "Props", "objects": [{"template": "Crate", "distance": 1}]}])")),
        "");
}

// Follows two crates from text to scene. The first has a value its components take and an offset
// that must be limited; the second has a value that nothing takes.
TEST_F(LevelValidateTest, PlacedObjectsAreBuiltPlacedAndGivenTheirValues) {
    LevelDescription level;
    std::string error;
    ASSERT_TRUE(LevelFile::Parse(Level(std::string(kRoad) + ", " + kEnding,
                                       R"(, "managers": [{"type": "Props", "objects": [
                    {"template": "Crate", "distance": 8, "offset": 1, "values": {"objectWidth": 3}},
                    {"template": "Crate", "distance": 12, "values": {"colour": "red"}}]}])"),
                                 "props.json", level, error))
        << error;
    engine::GameObject* root = game::LevelBuilder::Build(level, world.scene());
    ASSERT_NE(root, nullptr);
    auto* runnerLevel = root->GetComponent<game::RunnerLevel>();
    PropManager* props = runnerLevel->GetManager<PropManager>();
    ASSERT_NE(props, nullptr);
    // Both crates must be there, the one with the bad value included. The count also guards the
    // GetChild calls below.
    ASSERT_EQ(props->transform()->childCount(), 2);
    auto* first = props->transform()
                      ->GetChild(0)
                      ->gameObject()
                      ->GetComponent<game::RunnerLevelObjectTransform>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectWidth, 3.0f);
    // The entry asks for offset 1, the road's edge. Half the road is 3 and half the object 1.5, so
    // its centre may lie at most 1.5 from the middle, and 1.5 / 3 = 0.5.
    EXPECT_NEAR(first->RoadOffset(), 0.5f, 1e-5f);  // held in: half of 3 on a road of 6
    // Offset 0.5 of the half width 3 gives x = 1.5, and distance 8 on the straight road gives z =
    // 8.
    EXPECT_TRUE(Near(first->transform()->position(), glm::vec3(1.5f, 0.0f, 8.0f)));
    // A value no component takes is an error naming the file and the entry; the object stays.
    EXPECT_TRUE(log.Contains("props.json: $.managers[0].objects[1].values"));
    EXPECT_TRUE(log.Contains("colour"));
    // No offset was given, so this crate stands on the centre line at its distance of 12.
    EXPECT_TRUE(Near(props->transform()->GetChild(1)->position(), glm::vec3(0.0f, 0.0f, 12.0f)));
}

}  // namespace
}  // namespace track_test
