/*
 * Answers whether a tween is running, asking IsPlaying only when IsActive holds.
 */
#include "game/presentation/TweenUtilities.h"

#include "engine/tween/Tween.h"

namespace game {

bool TweenUtilities::IsActiveAndPlaying(const engine::TweenHandle& tween) {
    return tween.IsActive() && tween.IsPlaying();
}

}  // namespace game
