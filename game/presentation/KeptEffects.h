#pragma once
// One-shot particle effects (a money blast over a pickup or a paid enemy) kept once they are
// done, hidden, and shown again for the next play of the same template: a level's stream of
// pickups then makes no new objects after the first few. A kept copy that plays again leaves
// unused the instance ids a new copy would have taken, so every object made later keeps the
// ids (and the id-seeded random streams) it has when each play makes its own copy.

#include "engine/core/Object.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

/// A world's kept one-shot effects, a world service made on first use.
class KeptEffects {
public:
    /// Most copies kept per world; a play beyond them makes a copy that destroys itself.
    static constexpr std::size_t kMaxKept = 8;

    /// The keeper of `world`, made on first use.
    static KeptEffects& Of(engine::World& world);

    /// Plays the effect template `name` at `position`, detached from any parent: a finished
    /// kept copy shown again, or a new copy. Null when the template cannot be made.
    engine::GameObject* Play(engine::World& world, const std::string& name,
                             const glm::vec3& position);

    /// Copies kept now, playing or finished.
    std::size_t KeptCount() const { return kept_.size(); }

private:
    struct Kept {
        engine::Ref<engine::GameObject> object;
        std::string templateName;
        int instanceIds = 0;  // ids a new copy of the template takes
    };
    std::vector<Kept> kept_;
};

}  // namespace game
