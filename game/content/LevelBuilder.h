#pragma once
// Turns a level description into the level's object tree: a RunnerLevel with its road chain and
// managers, every piece and placed object built and placed on the road, ready for the level
// sequence to initialise.

#include "game/content/LevelDescription.h"

#include <functional>
#include <string>

namespace engine {
class GameObject;
class Scene;
class TemplateRegistry;
class Transform;
}  // namespace engine

namespace game {

class RunnerLevelManagerBase;

/// Level object builder.
class LevelBuilder {
public:
    /// Adds the manager component of a kind to the object made for it and returns it.
    using ManagerFactory = std::function<RunnerLevelManagerBase*(engine::GameObject& object)>;

    /// Checks one placed object of a kind when its file is loaded. source names the file for
    /// warnings; on a problem it returns false with error naming the entry ("$.managers[0]...:
    /// what is wrong").
    using ObjectValidator = std::function<bool(const std::string& source,
                                               const LevelObjectDescription& object,
                                               std::string& error)>;

    /// Makes a manager kind known to level files under its type name (replacing an earlier one),
    /// with an optional check of its placed objects at load.
    static void RegisterManagerKind(const std::string& type, ManagerFactory factory,
                                    ObjectValidator validator = {});
    /// True when the kind is known.
    static bool HasManagerKind(const std::string& type);

    /// Checks what a file cannot check alone: every template and manager kind it names exists,
    /// and each kind's own check of its objects passes.
    /// False with one line naming the file and the entry.
    static bool Validate(const LevelDescription& level, const engine::TemplateRegistry& templates,
                         std::string& error);
    /// Builds the level under parent and places its content on the road. A placed object whose
    /// values cannot be applied is logged (file and entry) and keeps its defaults; an object whose
    /// template is missing is logged and left out. Null only when scene has no world.
    static engine::GameObject* Build(const LevelDescription& level, engine::Scene& scene,
                                     engine::Transform* parent = nullptr);
};

}  // namespace game
