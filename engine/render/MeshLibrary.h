#pragma once
// Named meshes that templates share, plus one cached unit mesh per primitive type, so a
// hundred coins draw from one GPU buffer.

#include "engine/render/Mesh.h"

#include <string>
#include <unordered_map>

namespace engine {

/// Built-in unit primitives.
enum class PrimitiveType {
    Cube,      ///< 1 × 1 × 1
    Sphere,    ///< diameter 1
    Cylinder,  ///< diameter 1, height 1, along Y
    Capsule,   ///< diameter 1, height 2, along Y
    Plane,     ///< 1 × 1 in XZ facing +Y
    Quad,      ///< 1 × 1 in XY facing -Z
    Disc,      ///< diameter 1 in XZ facing +Y
    Cone,      ///< base diameter 1, height 1, apex up
};

/// Meshes by name.
class MeshLibrary {
public:
    /// The shared unit mesh of a primitive type, built on first use. Shared by every caller:
    /// Clone() it before editing.
    static MeshPtr Primitive(PrimitiveType type);

    /// Registers a mesh under a name, replacing (with a warning) an earlier one.
    void Add(const std::string& name, MeshPtr mesh);
    /// The mesh of a name, or nullptr.
    MeshPtr Find(const std::string& name) const;
    /// Forgets a name; true when it was registered.
    bool Remove(const std::string& name);
    /// Number of registered names.
    std::size_t size() const { return meshes_.size(); }

private:
    std::unordered_map<std::string, MeshPtr> meshes_;
};

}  // namespace engine
