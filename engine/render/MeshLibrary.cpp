/*
 * Builds the unit primitives on first request and keeps a table of named meshes. Primitive() turns
 * a type into vertex data through a switch, wraps it in a Mesh and stores it in a function-level
 * static cache, so it is shared by all libraries, while Add, Find and Remove work on one library's
 * own map. Both hand out shared pointers, so a mesh dropped from the table lives on while a
 * renderer still holds it.
 */
#include "engine/render/MeshLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/MeshPrimitives.h"

#include <array>

namespace engine {
namespace {

MeshData Build(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return MeshPrimitives::Box();
        case PrimitiveType::Sphere:
            return MeshPrimitives::Sphere(0.5f, 12);
        case PrimitiveType::Cylinder:
            return MeshPrimitives::Cylinder(0.5f, 1.0f, 12);
        case PrimitiveType::Capsule:
            return MeshPrimitives::Capsule(0.5f, 2.0f, 12);
        case PrimitiveType::Plane:
            return MeshPrimitives::Plane();
        case PrimitiveType::Quad:
            return MeshPrimitives::Quad();
        case PrimitiveType::Disc:
            return MeshPrimitives::Disc(0.5f, 16);
        case PrimitiveType::Cone:
            return MeshPrimitives::Cone(0.5f, 1.0f, 8);
    }
    return {};
}

const char* Name(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return "Cube";
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Cylinder:
            return "Cylinder";
        case PrimitiveType::Capsule:
            return "Capsule";
        case PrimitiveType::Plane:
            return "Plane";
        case PrimitiveType::Quad:
            return "Quad";
        case PrimitiveType::Disc:
            return "Disc";
        case PrimitiveType::Cone:
            return "Cone";
    }
    return "Primitive";
}

}  // namespace

MeshPtr MeshLibrary::Primitive(PrimitiveType type) {
    // One slot per enumerator, Cube at 0 to Cone at 7. A ninth type would get nullptr from the
    // range check below until this size grows.
    static std::array<MeshPtr, 8> cache;
    const auto index = static_cast<std::size_t>(type);
    if (index >= cache.size()) return nullptr;
    if (!cache[index]) cache[index] = Mesh::Create(Build(type), Name(type));
    return cache[index];
}

void MeshLibrary::Add(const std::string& name, MeshPtr mesh) {
    if (!mesh) {
        Log::Error("MeshLibrary::Add('{}'): no mesh given", name);
        return;
    }
    // Passes mesh as a copy, not moved, because the replace branch below still needs it when the
    // name is taken.
    auto [it, inserted] = meshes_.try_emplace(name, mesh);
    if (!inserted) {
        Log::Warning("MeshLibrary::Add('{}'): replaced an earlier mesh of that name", name);
        it->second = std::move(mesh);
    }
}

MeshPtr MeshLibrary::Find(const std::string& name) const {
    auto it = meshes_.find(name);
    return it == meshes_.end() ? nullptr : it->second;
}

bool MeshLibrary::Remove(const std::string& name) {
    return meshes_.erase(name) > 0;
}

}  // namespace engine
