#pragma once
// The spline road that carries the Plinko stage; it moves the stage onto its second control
// point when it initialises.

#include "game/track/GenericSplineRoad.h"

namespace game {

/// Plinko road piece.
class PlinkoRoad : public GenericSplineRoad {
public:
    /// The Plinko stage's controller, or empty for a road without one. Seam: this becomes the
    /// Plinko controller component once the Plinko stage lands; until then any component on
    /// the stage's object, whose transform is moved but which is not initialised.
    engine::Ref<engine::Component> plinkoController;

    /// Refreshes the shape, moves the Plinko controller to control point 1 and initialises it.
    void OnInitialize() override;
};

}  // namespace game
