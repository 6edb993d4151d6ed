#pragma once
// Turns a camera's RenderList into few draw calls, without touching the GPU: opaque meshes that
// share a mesh and an equivalent material become one instanced draw; transparent draws keep
// their back-to-front order and merge only when neighbours match; sprites, world texts and
// billboard particles become quads in one vertex stream that share the atlas texture.

#include "app/gl/TextLayout.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {
class Material;
class MaterialPropertyBlock;
class Mesh;
class Renderer;
class RenderList;
struct DrawItem;
}  // namespace engine

namespace app {

class Font;
class SpriteSheet;

/// Per-instance values of an instanced mesh draw (the layout the GPU reads: 80 bytes).
struct InstanceData {
    glm::mat4 world{1.0f};
    glm::vec4 color{1.0f};
};

/// One vertex of the quad stream, world space.
struct QuadVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};  ///< straight RGBA
    /// x: 1 for a distance-field glyph, 0 for a picture; y: extra weight (bold); z: outline
    /// width (distance-field units); w: dissolve threshold (1 intact).
    glm::vec4 params{0.0f, 0.0f, 0.0f, 1.0f};
};

/// One draw call of the scene.
struct SceneDraw {
    enum class Kind {
        Instances,  ///< `count` instances of a mesh's sub-mesh from `first` in the instance list
        Quads,      ///< `count` vertices (6 per quad) from `first` in the quad stream
    };
    Kind kind = Kind::Instances;
    const engine::Mesh* mesh = nullptr;
    std::uint32_t meshId = 0;
    std::uint32_t meshVersion = 0;
    int subMesh = 0;
    /// A skinned renderer whose blend shapes must be baked before drawing, or nullptr.
    const engine::Renderer* bakeSource = nullptr;
    const engine::Material* material = nullptr;
    const engine::MaterialPropertyBlock* propertyBlock = nullptr;
    bool transparent = false;
    int first = 0;
    int count = 0;
    /// Render queue of the items.
    int renderQueue = 2000;
    /// Depth in front of the camera of the nearest item, world units (orders opaque batches).
    float nearestDepth = 0.0f;
};

/// Everything one camera draws this frame, ready for upload.
struct SceneFrame {
    std::vector<InstanceData> instances;
    std::vector<QuadVertex> quads;
    std::vector<SceneDraw> draws;
    void Clear() {
        instances.clear();
        quads.clear();
        draws.clear();
    }
};

/// Builds SceneFrames. Keeps caches between frames (material keys, laid-out world texts).
class SceneBatcher {
public:
    /// Outline width of world texts, distance-field units: health numbers stay readable on
    /// any surface.
    static constexpr float kWorldTextOutline = 0.16f;

    SceneBatcher(Font* font, const SpriteSheet* sprites) : font_(font), sprites_(sprites) {}

    /// Fills `out` from the list (cleared first).
    void Build(const engine::RenderList& list, SceneFrame& out);

private:
    struct Keyed {
        const engine::DrawItem* item;
        std::uint64_t material;
        std::uint64_t block;
    };
    struct CachedText {
        // The text's version covers its string and size; its layout fields are public, so
        // they are compared too.
        std::uint32_t version = 0;
        int anchor = -1;
        int alignment = -1;
        float lineSpacing = 0.0f;
        float maxWidth = 0.0f;
        int lastFrame = 0;
        std::vector<TextQuad> quads;
    };

    std::uint64_t MaterialKey(const engine::Material* material);
    Keyed Key(const engine::DrawItem& item);
    bool Mergeable(const SceneDraw& last, const Keyed& next, const Keyed& previous) const;
    void AddMesh(const Keyed& k, SceneFrame& out, bool canMerge);
    void AddQuads(const Keyed& k, SceneFrame& out, bool canMerge);
    void AddParticleMeshes(const Keyed& k, SceneFrame& out, bool canMerge);
    void EmitSprite(const engine::DrawItem& item, std::vector<QuadVertex>& out);
    void EmitText(const engine::DrawItem& item, std::vector<QuadVertex>& out);
    void EmitParticles(const engine::DrawItem& item, std::vector<QuadVertex>& out);

    Font* font_;
    const SpriteSheet* sprites_;
    std::unordered_map<std::uint32_t, std::pair<std::uint32_t, std::uint64_t>> materialKeys_;
    std::unordered_map<int, CachedText> texts_;
    std::vector<Keyed> scratch_;
    glm::vec3 cameraRight_{1.0f, 0.0f, 0.0f};
    glm::vec3 cameraUp_{0.0f, 1.0f, 0.0f};
    int frame_ = 0;
};

}  // namespace app
