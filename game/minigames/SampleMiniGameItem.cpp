/*
 * Implements the item base's two hooks with empty bodies.
 */
#include "game/minigames/SampleMiniGameItem.h"

namespace game {

void SampleMiniGameItem::OnInitialize() {}

void SampleMiniGameItem::OnProgressChanged(float) {}

}  // namespace game
