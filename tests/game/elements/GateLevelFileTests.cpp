/*
 * Feeds gate entries through the level-file parser and the level validator and checks how the
 * faulty ones are refused and the odd ones reported. Gate() writes an entry, Check() wraps it in a
 * one-road level and returns the validator's error text, and the tests search that text, or the
 * log, for the file name, the JSON path and the reason. The level is validated but not built, so
 * templates have to be in the world's registry before Check() runs.
 */
#include "game/elements/GateTestWorld.h"

#include "game/content/GameContent.h"

namespace gate_test {
namespace {

class GateLevelFileTest : public GateTestWorld {
protected:
    /// The load error of a level holding one gate entry ("" when it loads).
    std::string Check(const std::string& gateObject) {
        const std::string text =
            R"({"roads": [{"kind": "spline", "width": 6, "points": [[0, 0, 0], [0, 0, 50]]}],)"
            R"( "managers": [{"type": "MathGateManager", "objects": [)" +
            gateObject + "]}]}";
        game::LevelDescription level;
        std::string error;
        EXPECT_TRUE(game::LevelFile::Parse(text, "gates.json", level, error)) << error;
        // Parsing has to succeed for the faulty entries too: they are well-formed level files, and
        // the refusal comes from Validate. Its return value is dropped because the error text
        // already tells the outcome, empty meaning accepted.
        game::LevelBuilder::Validate(level, world.templates(), error);
        return error;
    }
    // `more` is pasted in front of "MathGateDatas", so a non-empty one must end with a comma, as
    // in `"moveSpeed": -1, `. An empty `panels` gives an empty array.
    static std::string Gate(const std::string& panels, const std::string& more = "",
                            const char* templateName = "MathGate") {
        return std::string(R"({"template": ")") + templateName +
               R"(", "distance": 20, "values": {)" + more + R"("MathGateDatas": [)" + panels +
               "]}}";
    }
};

TEST_F(GateLevelFileTest, BadGateEntriesAreRefusedNamingTheFileAndTheEntry) {
    struct Case {
        std::string entry;
        const char* where;
        const char* what;
    };
    const std::string at = "gates.json: $.managers[0].objects[0].values";
    // The paths come in two shapes. `.values: $.MathGateDatas[0]` starts a new path inside the
    // values object, while `.values.MathGateDatas[0]` carries the outer path on, so `where` must
    // match the shape exactly.
    const Case cases[] = {
        {Gate(R"({"Operation": "Times"})"), ".values: $.MathGateDatas[0].Operation", "one of"},
        {Gate(R"({"Operation": "Divide", "OperationNumber": 0})"),
         ".values.MathGateDatas[0].OperationNumber", "divide by 0"},
        {Gate(R"({"OperationNumber": -3})"), ".values.MathGateDatas[0].OperationNumber",
         "cannot be negative"},
        {Gate(R"({"GateType": "PowerGate"})"), ".values.MathGateDatas[0].GateType",
         "unknown gate type \"PowerGate\""},
        {Gate(R"({"GateType": "BombGateType", "SkillTypes": ["Laser"]})", "", "BombGate"),
         ".values.MathGateDatas[0].SkillTypes[0]", "unknown skill type \"Laser\""},
        {Gate(R"({"GateType": "BombGateType", "MaxLevel": -1, "SkillTypes": ["StickySkill"]})", "",
              "BombGate"),
         ".values: $.MathGateDatas[0].MaxLevel", "expected an integer >= 1 (got -1)"},
        {Gate(R"({"GateType": "BombGateType"})", "", "BombGate"),
         ".values.MathGateDatas[0].SkillTypes", "at least one skill"},
        {Gate(R"({"GateType": "PowerMathGateType", "SkillTypes": ["StickySkill"]})"),
         ".values.MathGateDatas[0].SkillTypes", "only bomb panels"},
        {Gate(R"({"GateType": "PowerMathGateType", "Health": -5})", "", "LayeredMathGate"),
         ".values: $.MathGateDatas[0].Health", "expected a number >= 0 (got -5)"},
        {Gate(R"({"GateType": "PowerMathGateType"})", R"("moveSpeed": -1, )"),
         ".values: $.moveSpeed", "expected a number >= 0 (got -1)"},
        {Gate(""), ".values.MathGateDatas", "at least one panel"},
        {Gate(R"({"GateType": "PowerMathGateType", "Colour": 3})"),
         ".values: $.MathGateDatas[0].Colour", "unknown key"},
        {R"({"template": "PreEndingBlock", "distance": 20})", ".template", "places gates"},
    };
    // The fixture registered the gate content; the last case names a template that places no gate,
    // so the whole game content is needed as well.
    game::GameContent::RegisterTemplates(world.templates());
    for (const Case& c : cases) {
        const std::string error = Check(c.entry);
        EXPECT_NE(error.find(std::string("gates.json: $.managers[0].objects[0]") + c.where),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
}

// Both entries are legal, so the error must stay empty and the log alone carries the message.
TEST_F(GateLevelFileTest, AStillMovingGateAndABarThatFillsAtOnceLoadWithAWarning) {
    EXPECT_EQ(Check(Gate(R"({"GateType": "PowerMathGateType"})",
                         R"("IsMoving": true, "moveSpeed": 0, )")),
              "");
    EXPECT_TRUE(log.Contains("gates.json: $.managers[0].objects[0].values.moveSpeed"));
    EXPECT_EQ(
        Check(Gate(
            R"({"GateType": "BombGateType", "TargetProgress": 0, "SkillTypes": ["ScalarSkill"]})",
            "", "BombGate")),
        "");
    EXPECT_TRUE(log.Contains("fills the bar with every hit"));
}

}  // namespace
}  // namespace gate_test
