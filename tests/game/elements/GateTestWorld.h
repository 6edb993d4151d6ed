#pragma once
// A headless world for the gate tests: the player's world with the gate templates, and levels
// built from level-file text on one straight road, so gates arrive as the game builds them.

#include "game/player/PlayerTestWorld.h"

#include "engine/scene/TemplateRegistry.h"
#include "game/content/GateContent.h"
#include "game/content/LevelBuilder.h"
#include "game/content/LevelDescription.h"
#include "game/content/LevelFile.h"
#include "game/elements/MathGate.h"
#include "game/elements/MathGateManager.h"
#include "game/elements/MathGateSub.h"
#include "game/track/RunnerLevel.h"

#include <string>

namespace gate_test {

class GateTestWorld : public player_test::PlayerTestWorld {
protected:
    GateTestWorld() { game::GateContent::Register(world.templates()); }

    /// A level of one straight road (6 wide, 200 long) with the objects of a MathGateManager
    /// (a JSON array text), built and initialised.
    game::RunnerLevel* BuildLevel(const std::string& gateObjects, bool initialize = true) {
        const std::string text =
            R"({"roads": [{"kind": "spline", "width": 6, "interpolation": "linear",)"
            R"( "points": [[0, 0, 0], [0, 0, 200]]}],)"
            R"( "managers": [{"type": "MathGateManager", "objects": )" +
            gateObjects + "}]}";
        game::LevelDescription level;
        std::string error;
        EXPECT_TRUE(game::LevelFile::Parse(text, "test.json", level, error)) << error;
        EXPECT_TRUE(game::LevelBuilder::Validate(level, world.templates(), error)) << error;
        engine::GameObject* root = game::LevelBuilder::Build(level, world.scene());
        auto* runner = root ? root->GetComponent<game::RunnerLevel>() : nullptr;
        if (runner && initialize) runner->Initialize();
        return runner;
    }

    /// The first gate of a level.
    static game::MathGate* FirstGate(game::RunnerLevel* level) {
        auto* manager = level ? level->GetManager<game::MathGateManager>() : nullptr;
        return manager && !manager->MathGates().empty() ? manager->MathGates().front().Get()
                                                        : nullptr;
    }

    /// Panel i of a gate.
    static game::MathGateSub* Panel(game::MathGate* gate, std::size_t i) {
        return gate && i < gate->MathGateSubs().size() ? gate->MathGateSubs()[i].Get() : nullptr;
    }

    /// A one-gate level: one panel description (JSON object text) at distance 30.
    game::MathGateSub* OnePanel(const std::string& panel, const char* gateTemplate = "MathGate") {
        game::RunnerLevel* level = BuildLevel(std::string(R"([{"template": ")") + gateTemplate +
                                              R"(", "distance": 30, "values": {"GateWidth": 3,)"
                                              R"( "MathGateDatas": [)" +
                                              panel + "]}}]");
        return Panel(FirstGate(level), 0);
    }
};

}  // namespace gate_test
