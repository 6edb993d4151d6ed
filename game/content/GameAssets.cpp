/*
 * Defined where GameConfigs is complete, because unique_ptr must delete it.
 */
#include "game/content/GameAssets.h"

#include "game/flow/GameConfigs.h"

namespace game {

GameAssets::GameAssets() = default;
GameAssets::~GameAssets() = default;

}  // namespace game
