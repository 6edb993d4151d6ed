#pragma once
// The spline road that carries the Plinko stage; it moves the stage onto its second control
// point when it initialises.

#include "game/track/GenericSplineRoad.h"

namespace game {

class PlinkoController;

/// Plinko road piece.
class PlinkoRoad : public GenericSplineRoad {
public:
    /// The Plinko stage's controller, or empty for a road without one.
    engine::Ref<PlinkoController> plinkoController;

    /// Refreshes the shape, moves the Plinko controller to control point 1 and initialises it.
    void OnInitialize() override;
};

}  // namespace game
