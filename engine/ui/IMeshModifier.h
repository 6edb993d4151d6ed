#pragma once
// A component that changes the geometry of the graphic on its object after the graphic built
// it (drop shadows, outlines, extra vertex channels).

namespace engine {

struct UIMesh;

/// Implemented by components next to a Graphic; applied in component order by PopulateMesh.
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    /// Edits the mesh in place (local space of the element).
    virtual void ModifyMesh(UIMesh& mesh) = 0;
};

}  // namespace engine
