#pragma once
// Draws a scene through its main camera, then its UI canvases, with OpenGL 3.3 core (staying
// inside the OpenGL ES 3.0 feature set). One directional sun plus ambient light, fog and the
// global "_BackgroundDesaturation" from the engine's render settings; opaque meshes instanced,
// transparent draws back to front; everything from the atlas (sprites, glyphs, particles)
// through one quad stream.

#include "app/gl/SceneBatcher.h"
#include "app/gl/UiBatcher.h"
#include "engine/render/RenderList.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>

namespace engine {
class Camera;
class Scene;
}  // namespace engine

namespace app {

class Font;
class GlMeshCache;
class GlProgram;
class GlTextures;
class SpriteSheet;
class TextureAtlas;
struct Letterbox;

/// What one frame cost.
struct RenderStats {
    /// GL draw calls issued by the renderer (and added by others through AddDrawCalls).
    int drawCalls = 0;
    /// Mesh instances drawn.
    int instances = 0;
    /// Triangles of the quad stream (scene quads and UI).
    int quadTriangles = 0;
    /// Renderers skipped by frustum culling.
    int culled = 0;
    /// UI graphics drawn.
    int uiGraphics = 0;
};

/// The look of the frame that the scene does not set: the sun and the sky.
struct LightingDef {
    /// Direction the sunlight travels (normalised on use).
    glm::vec3 sunDirection{0.45f, -0.75f, 0.5f};
    glm::vec3 sunColor{0.64f, 0.62f, 0.58f};
    glm::vec3 skyZenith{0.38f, 0.64f, 0.93f};
    glm::vec3 skyHorizon{0.80f, 0.91f, 0.99f};
    glm::vec3 skyGround{0.70f, 0.80f, 0.86f};
    /// Colour of the bars beside the phone-shaped view.
    glm::vec3 letterbox{0.05f, 0.06f, 0.08f};
};

/// The GL renderer. Needs a current GL context for its whole life.
class GlRenderer {
public:
    /// Builds shaders, the atlas, sprites and the font. nullptr with a one-line reason in
    /// `error` when a shader does not compile or no font can be found.
    static std::unique_ptr<GlRenderer> Create(bool gles, std::string& error);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Renders the scene into the letterbox's view and clears the bars around it.
    void Render(const engine::Scene& scene, const Letterbox& view);
    /// Counts draw calls made by others this frame (the debug console).
    void AddDrawCalls(int count) { stats_.drawCalls += count; }
    /// Costs of the last frame.
    const RenderStats& Stats() const { return stats_; }

    /// The sun and sky; change freely between frames.
    LightingDef lighting;

    /// The font texts are drawn with.
    Font& font() { return *font_; }
    /// The UI sprites.
    SpriteSheet& sprites() { return *sprites_; }

private:
    GlRenderer() = default;
    bool Init(bool gles, std::string& error);
    const engine::Camera* FindCamera(const engine::Scene& scene) const;
    void ClearView(const engine::Camera* camera);
    void DrawSky();
    void SetFrameUniforms(GlProgram& program, bool sceneEffects);
    void DrawInstances(const SceneDraw& draw);
    void DrawQuads(const SceneDraw& draw, int baseVertex);
    void DrawTriangles(int first, int count, const glm::mat4& viewProj, bool sceneEffects,
                       bool depthTest);
    void ApplySurface(const struct SurfaceState& s, bool transparent, bool quads);
    void Upload();

    std::unique_ptr<TextureAtlas> atlas_;
    std::unique_ptr<SpriteSheet> sprites_;
    std::unique_ptr<Font> font_;
    std::unique_ptr<GlTextures> textures_;
    std::unique_ptr<GlMeshCache> meshes_;
    std::unique_ptr<GlProgram> meshProgram_;
    std::unique_ptr<GlProgram> quadProgram_;
    std::unique_ptr<GlProgram> skyProgram_;
    std::unique_ptr<SceneBatcher> sceneBatcher_;
    std::unique_ptr<UiBatcher> uiBatcher_;

    engine::RenderList list_;
    SceneFrame scene_;
    UiFrame ui_;
    RenderStats stats_;
    glm::mat4 viewProj_{1.0f};
    glm::vec3 cameraPos_{0.0f};
    bool hasCamera_ = false;
    bool skyPending_ = false;
    int frame_ = 0;

    std::uint32_t instanceBuffer_ = 0;
    std::uint32_t quadBuffer_ = 0;
    std::uint32_t quadVao_ = 0;
    std::uint32_t emptyVao_ = 0;
    std::size_t instanceCapacity_ = 0;
    std::size_t quadCapacity_ = 0;
    int worldUiBase_ = 0;
    int overlayUiBase_ = 0;
};

}  // namespace app
