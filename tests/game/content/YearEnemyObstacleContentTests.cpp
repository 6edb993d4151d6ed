// The level-file kinds of year rows, enemies and obstacles: entries are checked when a level is
// loaded, and an entry that cannot work is refused with the file and the entry named.

#include "game/track/TrackTestWorld.h"

#include "game/content/GameContent.h"
#include "game/content/LevelBuilder.h"
#include "game/content/LevelDescription.h"
#include "game/content/LevelFile.h"

#include <string>

namespace track_test {
namespace {

// Wraps one object entry in a level with one manager and one straight road of 60 units, so the
// entry is always managers[0].objects[0]. Parse must accept the text; the returned error comes
// from Validate and is "" for a good entry.
std::string Check(const engine::TemplateRegistry& templates, const std::string& manager,
                  const std::string& object) {
    const std::string text =
        R"({"roads": [{"kind": "spline", "width": 6, "points": [[0,0,0],[0,0,60]]}],
            "managers": [{"type": ")" +
        manager + R"(", "objects": [)" + object + "]}]}";
    game::LevelDescription level;
    std::string error;
    EXPECT_TRUE(game::LevelFile::Parse(text, "level.json", level, error)) << error;
    game::LevelBuilder::Validate(level, templates, error);
    return error;
}

// Registers just the game's own templates; the manager kinds named in the cases are not registered
// here by the test.
class ElementLevelFileTest : public TrackTestWorld {
protected:
    ElementLevelFileTest() { game::GameContent::RegisterTemplates(world.templates()); }
};

// Values inside "values" pass Parse whatever they hold, and are judged by Validate against the
// named template.
TEST_F(ElementLevelFileTest, EntriesThatCannotWorkAreRefusedAtLoad) {
    struct Case {
        const char* manager;
        const char* object;
        const char* error;  // a part of the message; "" for a good entry
    };
    // Good entries stand among the bad ones to show that the checks do not refuse too much. The
    // first has itemCount 3 with two health numbers, so the two need not match in length.
    const Case cases[] = {
        {"YearItemManager",
         R"({"template": "YearItemRow", "distance": 10, "values": {"itemCount": 3, "maxHealthArray": [2, 3]}})",
         ""},
        {"YearItemManager",
         R"({"template": "YearItemRow", "distance": 10, "values": {"itemCount": 0}})",
         "itemCount is 0"},
        {"YearItemManager",
         R"({"template": "YearItemRow", "distance": 10, "values": {"maxHealthArray": [3, 0]}})",
         "health of 0"},
        {"EnemyManager", R"({"template": "Enemy", "distance": 10, "values": {"_maxHealth": 0}})",
         "_maxHealth is 0"},
        {"EnemyManager",
         R"({"template": "EnemyBlock", "distance": 10, "values": {"ease": "Bouncy"}})",
         "\"Bouncy\""},
        {"EnemyManager",
         R"({"template": "Enemy", "distance": 10, "values": {"moveSpeed": 2, "ease": "InOutSine", "moneyReward": 5}})",
         ""},
        {"ObstacleManager",
         R"({"template": "ObstacleSpinner", "distance": 10, "values": {"rotationAxis": "W"}})",
         "rotationAxis"},
        {"ObstacleManager",
         R"({"template": "ObstacleSlider", "distance": 10, "values": {"ease": "Sideways"}})",
         "\"Sideways\""},
        {"ObstacleManager",
         R"({"template": "SpeedBand", "distance": 10, "values": {"slideDirection": "Up"}})",
         "slideDirection"},
        {"ObstacleManager", R"({"template": "SpeedBand", "distance": 10, "values": {"length": 0}})",
         "length and width"},
        {"ObstacleManager",
         R"({"template": "ObstacleBlock", "distance": 10, "values": {"objectWidth": 2.4}})", ""},
    };
    for (const Case& c : cases) {
        const std::string error = Check(world.templates(), c.manager, c.object);
        // Good entries need their own branch: find("") succeeds on any text, so the search below
        // would accept an unwanted error, and the prefix check would fail on an empty one.
        if (std::string(c.error).empty()) {
            EXPECT_EQ(error, "") << c.object;
            continue;
        }
        // The message must begin with the file and the path down to "values"; the search after it
        // looks for the case's own part anywhere in the text.
        EXPECT_EQ(error.rfind("level.json: $.managers[0].objects[0].values: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace track_test
