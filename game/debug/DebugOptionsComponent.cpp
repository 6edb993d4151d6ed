/*
 * Builds the options together with the component, lists their container in the world's console on
 * Awake and takes it off again on OnDestroy.
 */
#include "game/debug/DebugOptionsComponent.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DebugConsole.h"
#include "game/debug/DebugOptions.h"

namespace game {

DebugOptionsComponent::DebugOptionsComponent() : options_(std::make_unique<DebugOptions>()) {}

DebugOptionsComponent::~DebugOptionsComponent() = default;

void DebugOptionsComponent::Awake() {
    auto* console = engine::World::Service<engine::DebugConsole>();
    if (!console) {
        engine::Log::Warning("DebugOptionsComponent: the world has no debug console; options not listed");
        return;
    }
    console->AddOptionContainer(options_->Container());
}

void DebugOptionsComponent::OnDestroy() {
    // Asks the container itself for its console, not the world, so with none set there is nothing
    // to undo.
    if (engine::DebugConsole* console = options_->Container().Console())
        console->RemoveOptionContainer(options_->Container());
}

}  // namespace game
