/*
 * Builds level objects from named templates of the current world and clears the children of a
 * transform, keeping no state of its own.
 */
#include "game/track/RunnerLevelUtilities.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

engine::GameObject* RunnerLevelUtilities::CreatePrefab(const std::string& templateName,
                                                       engine::Transform* parent) {
    engine::World* world = engine::World::Current();
    if (!world) {
        // Without a world there is neither a template store nor a scene, so the failure is logged
        // with the name that was asked for.
        engine::Log::Error("RunnerLevelUtilities: no world to build template '{}' in",
                           templateName);
        return nullptr;
    }
    return world->templates().Instantiate(world->scene(), templateName, parent);
}

void RunnerLevelUtilities::DestroyAllChildren(engine::Transform* parent) {
    if (!parent) return;
    // Counting down keeps the remaining indexes valid while children leave the list.
    for (int i = parent->childCount() - 1; i >= 0; --i)
        engine::DestroyImmediate(parent->GetChild(i)->gameObject());
}

}  // namespace game
