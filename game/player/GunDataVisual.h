#pragma once
// Marks a gun visual template and carries its icon.

#include "engine/scene/Component.h"

#include <string>

namespace game {

/// Scene component on a gun visual.
class GunDataVisual : public engine::Component {
public:
    /// Sprite name of the icon.
    std::string visualIcon;

    /// Marks the visual initialised.
    void Initialize() { isInitialized_ = true; }
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }

private:
    bool isInitialized_ = false;
};

}  // namespace game
