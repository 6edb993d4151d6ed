#pragma once
// GLSL sources of the renderer, in the common subset of GLSL 3.30 core and GLSL ES 3.00
// (GlProgram adds the version line).

namespace app::shaders {

/// Instanced meshes: flat-shaded by one sun and a sky-tinted ambient, fog, desaturation.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
/// Textured, coloured triangles from the atlas: sprites, world texts, particles and the UI.
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;
/// A full-screen gradient sky behind everything.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace app::shaders
