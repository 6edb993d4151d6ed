#pragma once
// The mini-game content built in code: coin items, bomb containers and their burst, and the
// set-up of a mini-game road (entry gate, conveyor belt, consume station, coin holder, finish
// line), all from procedural low-poly meshes.

#include <string>

namespace engine {
class GameObject;
class TemplateRegistry;
}  // namespace engine

namespace game {

class SampleMiniGame;

/// Registry of the mini-game templates.
class MiniGameTemplates {
public:
    /// A coin a player picks up by running past it (placed by levels, dropped by containers).
    static constexpr const char* kCoin = "MiniGameCoin";
    /// A bomb container that bursts into coins.
    static constexpr const char* kContainer = "MiniGameContainer";
    /// The burst played where a bomb lands in a container.
    static constexpr const char* kContainerBurst = "MiniGameContainerBurst";

    /// Registers the templates above (replacing earlier ones of the same names).
    static void RegisterTemplates(engine::TemplateRegistry& templates);
    /// Turns a built road piece into a coin mini-game: adds the SampleMiniGame on it with its
    /// entry gate at the piece's start, and its consume station, coin holder and conveyor belt
    /// beside the track (the belt runs back along the stretch before the piece). roadWidth is
    /// the piece's width at its start.
    static SampleMiniGame* BuildSampleMiniGame(engine::GameObject& road, float roadWidth);
    /// Adds the finish line just past the mini-game's gate, where the runner stops throwing and
    /// steering: for a mini-game whose board ends the level.
    static void AddFinishLine(SampleMiniGame& miniGame);
};

}  // namespace game
