#pragma once
// A mini-game item with no behaviour of its own: something a designer can place and the player
// collects by coming close to it.

#include "game/minigames/MiniGameItemBase.h"

namespace game {

/// Plain mini-game item.
class SampleMiniGameItem final : public MiniGameItemBase {
protected:
    /// Nothing.
    void OnInitialize() override;
    /// Nothing.
    void OnProgressChanged(float progress) override;
};

}  // namespace game
