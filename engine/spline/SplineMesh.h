#pragma once
// Spline mesh component: keeps a mesh of its object extruded along a spline (road surface,
// conveyor belt, pipe), in the object's local space, ready for a renderer to draw.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/spline/SplineMeshBuilder.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class SplineComputer;

/// Extrudes settings along spline into mesh(). With autoRebuild it rebuilds in LateUpdate
/// whenever the spline's points or settings, these settings, or the placement of the spline
/// relative to this object changed; Rebuild() does it at once.
class SplineMesh : public Component {
public:
    /// The path; when empty, the SplineComputer on this object.
    Ref<SplineComputer> spline;
    /// Profile, size, clip range and texture coordinates.
    SplineMeshSettings settings;
    /// Rebuild by itself when anything the mesh depends on changed.
    bool autoRebuild = true;
    /// Raised after every rebuild.
    Event<> OnMeshRebuilt;

    /// A flat strip following the spline on this object.
    SplineMesh() { SetUpdateEventMask(kUseLateUpdate); }

    /// Rebuilds the mesh now (an empty mesh and a log line without a spline).
    void Rebuild();
    /// True when the mesh was never built or an input changed since the last build: the
    /// spline's points, the spline itself, these settings, or the placement of a spline on
    /// another object relative to this one.
    bool NeedsRebuild() const;

    /// The mesh in this object's local space (empty until the first build).
    const MeshData& mesh() const { return output_.mesh; }
    /// Spline percent of each vertex's ring; see SplineMeshBuilder.h for the layout.
    const std::vector<float>& vertexPercent() const { return output_.vertexPercent; }
    /// Rings along the length.
    int ringCount() const { return output_.ringCount; }
    /// Vertices per ring in the body block.
    int ringVertexCount() const { return output_.ringVertexCount; }
    /// Bounds of the mesh in local space.
    const Bounds& bounds() const { return output_.bounds; }
    /// Incremented at every rebuild, so renderers can tell a fresh mesh.
    std::uint32_t meshVersion() const { return meshVersion_; }

    /// Rebuilds when autoRebuild is on and an input changed, before the frame is drawn.
    void LateUpdate() override;
    /// Drops the subscribers of OnMeshRebuilt.
    void OnDestroy() override;

private:
    SplineComputer* ResolveSpline() const;
    glm::mat4 SplineToLocal(const SplineComputer& computer) const;

    SplineMeshOutput output_;
    std::uint32_t meshVersion_ = 0;
    bool built_ = false;
    int builtFromId_ = 0;  // instance id of the spline of the last build, 0 for none
    std::uint32_t builtPointsVersion_ = 0;
    SplineMeshSettings builtSettings_;
    glm::mat4 builtRelative_{1.0f};
};

}  // namespace engine
