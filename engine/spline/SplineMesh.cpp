/*
 * Keeps a mesh in step with the spline it follows. Rebuild stores a snapshot of the inputs it
 * used, and LateUpdate rebuilds only when NeedsRebuild finds a difference from that snapshot. An
 * input added to one of the two therefore has to be added to the other.
 */
#include "engine/spline/SplineMesh.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineComputer.h"

#include <cmath>

namespace engine {
namespace {

bool NearlyEqual(const glm::mat4& a, const glm::mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(a[c][r] - b[c][r]) > 1e-5f) return false;
    return true;
}

}  // namespace

SplineComputer* SplineMesh::ResolveSpline() const {
    if (SplineComputer* s = spline.Get()) return s;
    return GetComponent<SplineComputer>();
}

// Moving both objects together leaves this product unchanged except for rounding, which the
// tolerance in NearlyEqual absorbs.
glm::mat4 SplineMesh::SplineToLocal(const SplineComputer& computer) const {
    return transform()->worldToLocalMatrix() * computer.transform()->localToWorldMatrix();
}

void SplineMesh::Rebuild() {
    SplineComputer* computer = ResolveSpline();
    // Recorded even without a spline: id 0 then matches at the next check, so the empty build and
    // its warning do not repeat every frame.
    built_ = true;
    builtFromId_ = computer ? computer->GetInstanceID() : 0;
    builtSettings_ = settings;
    if (!computer) {
        Log::Warning("SplineMesh '{}': no spline to follow; the mesh is empty",
                     gameObject()->name());
        output_ = {};
    } else {
        builtPointsVersion_ = computer->pointsVersion();
        builtRelative_ = SplineToLocal(*computer);
        SplineMeshBuilder::Build(computer->worldSpline(), transform()->worldToLocalMatrix(),
                                 settings, output_);
    }
    ++meshVersion_;
    // Comes last so that subscribers already see the new mesh and version.
    OnMeshRebuilt.Invoke();
}

bool SplineMesh::NeedsRebuild() const {
    SplineComputer* computer = ResolveSpline();
    bool stale = !built_ || (computer ? computer->GetInstanceID() : 0) != builtFromId_ ||
                 !(settings == builtSettings_);
    if (!stale && computer) {
        stale = computer->pointsVersion() != builtPointsVersion_;
        // On its own object the spline moves with the mesh; elsewhere the mesh must follow it.
        if (!stale && computer->gameObject() != gameObject())
            stale = !NearlyEqual(SplineToLocal(*computer), builtRelative_);
    }
    return stale;
}

void SplineMesh::LateUpdate() {
    if (autoRebuild && NeedsRebuild()) Rebuild();
}

void SplineMesh::OnDestroy() {
    OnMeshRebuilt.Clear();
}

}  // namespace engine
