/*
 * Seats the Plinko stage on its road: the mesh is refreshed, the controller is moved, and only
 * then is it initialised, so its set-up runs at the final place.
 */
#include "game/track/PlinkoRoad.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineComputer.h"
#include "game/plinko/PlinkoController.h"

namespace game {

void PlinkoRoad::OnInitialize() {
    RefreshMesh();
    PlinkoController* controller = plinkoController.Get();
    if (!controller) return;
    engine::SplineComputer* spline = RoadSpline();
    if (!spline || spline->pointCount() < 2) {
        engine::Log::Error(
            "PlinkoRoad '{}': the Plinko stage needs a second control point to stand on",
            gameObject()->name());
        return;
    }
    // Indices start at 0, so 1 is the second point.
    controller->transform()->SetPosition(spline->GetPointPosition(1));
    controller->Initialize();
}

}  // namespace game
