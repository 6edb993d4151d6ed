#pragma once
// Small helpers level content shares for making and clearing objects.

#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// Level helpers.
class RunnerLevelUtilities {
public:
    /// Builds the named template of the current world as a child of parent; null (logged) when
    /// there is no world or no such template.
    static engine::GameObject* CreatePrefab(const std::string& templateName,
                                            engine::Transform* parent);
    /// Destroys every child of parent now, last child first.
    static void DestroyAllChildren(engine::Transform* parent);
};

}  // namespace game
