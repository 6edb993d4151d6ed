/*
 * Draws one frame of a scene with OpenGL: meshes, sky, quads, and UI in the world and on the
 * screen. Init sets up the font, atlas, shaders and buffers; Render then gathers the frame through
 * the batchers, sends it with Upload in two shared buffers, clears the view and issues the draws.
 * Order matters there: building batches can add glyphs to the atlas, so textures are synced
 * afterwards, and the draws index into what Upload sent. GL state carries over between draws, so
 * each draw method sets the depth, blend and cull state it needs.
 */
#include "app/gl/GlRenderer.h"

#include "app/gl/Font.h"
#include "app/gl/GlMeshCache.h"
#include "app/gl/GlProgram.h"
#include "app/gl/GlShaders.h"
#include "app/gl/GlTextures.h"
#include "app/gl/SpriteSheet.h"
#include "app/gl/SurfaceState.h"
#include "app/gl/TextLayout.h"
#include "app/gl/TextureAtlas.h"
#include "app/sdl/Letterbox.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

#include "app/gl/GlHeaders.h"
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace app {
namespace {

// Meshes not drawn for this many frames leave the GPU (a finished level's meshes).
constexpr int kMeshEvictFrames = 600;

// Mixes the colour towards its own brightness. The weights add up to 1, so greys stay as they are;
// pure red at amount 1 becomes a grey of 0.299, and at 0.5 it becomes (0.65, 0.15, 0.15).
glm::vec3 Desaturated(glm::vec3 c, float amount) {
    const float l = glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f));
    return glm::mix(c, glm::vec3(l), std::clamp(amount, 0.0f, 1.0f));
}

// Values without a case of their own fall back to GL_LEQUAL. Disabled would too, which is why
// ApplySurface deals with it before calling this.
GLenum DepthFunc(engine::CompareFunction f) {
    using engine::CompareFunction;
    switch (f) {
        case CompareFunction::Never:
            return GL_NEVER;
        case CompareFunction::Less:
            return GL_LESS;
        case CompareFunction::Equal:
            return GL_EQUAL;
        case CompareFunction::Greater:
            return GL_GREATER;
        case CompareFunction::NotEqual:
            return GL_NOTEQUAL;
        case CompareFunction::GreaterEqual:
            return GL_GEQUAL;
        case CompareFunction::Always:
            return GL_ALWAYS;
        default:
            return GL_LEQUAL;
    }
}

// Gives the number sent to the shaders as u_blend. Transparent draws raise a 0 to 1 at the call,
// so they are not treated as opaque.
int BlendIndex(engine::BlendMode mode) {
    switch (mode) {
        case engine::BlendMode::Transparent:
            return 1;
        case engine::BlendMode::Additive:
            return 2;
        default:
            return 0;
    }
}

float DesaturationNow() {
    // The property name is turned into an id once, on the first call; the value itself is read
    // anew each time.
    static const int id = engine::Shader::PropertyToID("_BackgroundDesaturation");
    return engine::Shader::GetGlobalFloat(id);
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create(bool gles, std::string& error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    // On failure the half-built renderer is destroyed here, so the destructor has to cope with an
    // Init that stopped early.
    if (!r->Init(gles, error)) return nullptr;
    return r;
}

bool GlRenderer::Init(bool gles, std::string& error) {
    const std::string fontPath = Font::FindDefaultFontPath();
    if (fontPath.empty()) {
        error =
            "no font found: install fonts-dejavu-core (DejaVuSans-Bold.ttf in "
            "/usr/share/fonts/truetype/dejavu) "
            "or point BLASTLANE_FONT at a .ttf file";
        return false;
    }
    // The atlas comes first because the font and the sprite sheet are both built on it and put
    // their images into the same texture.
    atlas_ = std::make_unique<TextureAtlas>(2048);
    font_ = Font::Load(fontPath, *atlas_, error);
    if (!font_) return false;
    sprites_ = std::make_unique<SpriteSheet>(*atlas_);
    // Printable ASCII up front, so the first frames do not rasterise glyphs one by one.
    for (char32_t c = 32; c < 127; ++c) font_->GetGlyph(c);

    meshProgram_ = std::make_unique<GlProgram>();
    quadProgram_ = std::make_unique<GlProgram>();
    skyProgram_ = std::make_unique<GlProgram>();
    // The || chain stops at the first program that fails, so error keeps that program's log.
    if (!meshProgram_->Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, gles, error) ||
        !quadProgram_->Build("quad", shaders::kQuadVertex, shaders::kQuadFragment, gles, error) ||
        !skyProgram_->Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, gles, error))
        return false;

    textures_ = std::make_unique<GlTextures>(*atlas_, *sprites_);
    meshes_ = std::make_unique<GlMeshCache>();
    sceneBatcher_ = std::make_unique<SceneBatcher>(font_.get(), sprites_.get());
    uiBatcher_ = std::make_unique<UiBatcher>(font_.get(), sprites_.get());

    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &quadBuffer_);
    glGenVertexArrays(1, &quadVao_);
    // This VAO gets no attributes. A core profile context refuses to draw without a bound VAO, so
    // DrawSky binds this one for its three vertices.
    glGenVertexArrays(1, &emptyVao_);
    // The attribute pointers remember the buffer's name, not its storage. Upload can therefore
    // reallocate quadBuffer_ each frame without setting up this VAO again.
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, params)));
    glBindVertexArray(0);

    // UI layout groups size texts by this font's real metrics instead of the estimate.
    Font* font = font_.get();
    // The callback holds a bare pointer to the font, so it must be removed before the font goes;
    // the destructor does that.
    engine::Text::SetMeasureFunction([font](const std::vector<engine::TextRun>& runs) {
        return TextLayout::Measure(*font, runs);
    });
    return true;
}

GlRenderer::~GlRenderer() {
    // Done first, while font_ still exists: members are destroyed only after this body, and a
    // later text measurement would otherwise use a freed font.
    engine::Text::SetMeasureFunction({});
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (quadBuffer_) glDeleteBuffers(1, &quadBuffer_);
    if (quadVao_) glDeleteVertexArrays(1, &quadVao_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

const engine::Camera* GlRenderer::FindCamera(const engine::Scene& scene) const {
    // The main camera counts only if it belongs to the scene being drawn; one from another scene
    // is passed over.
    if (const engine::Camera* main = engine::Camera::main();
        main && main->gameObject()->scene() == &scene)
        return main;
    // Without a camera tagged MainCamera, draw through the first enabled one of the scene.
    for (const engine::Camera* c : engine::RenderRegistry::cameras())
        if (c->isActiveAndEnabled() && c->gameObject()->scene() == &scene) return c;
    return nullptr;
}

void GlRenderer::Render(const engine::Scene& scene, const Letterbox& view) {
    ++frame_;
    // The counters cover a single frame and are added to by the draw methods below.
    stats_ = {};
    sprites_->Sync();

    const engine::Camera* camera = FindCamera(scene);
    hasCamera_ = camera != nullptr;
    if (camera) {
        list_.Build(scene, *camera);
        sceneBatcher_->Build(list_, scene_);
        viewProj_ = list_.camera().viewProjection;
        cameraPos_ = list_.camera().position;
        stats_.culled = list_.culledCount();
    } else {
        // Emptying the batch keeps Upload and the triangle count from using scene data of an
        // earlier frame.
        scene_.Clear();
    }
    uiBatcher_->Build(scene, ui_);
    textures_->SyncAtlas();  // glyphs first used this frame are in the atlas now
    Upload();

    // glClear obeys the scissor box, so the test must be off for the bars around the view to be
    // cleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, view.drawableWidth, view.drawableHeight);
    // Bars exist only when the view is smaller than the drawable, as with a 1920x1080 view in a
    // 1920x1200 one; otherwise this clear is skipped.
    if (view.width != view.drawableWidth || view.height != view.drawableHeight) {
        glClearColor(lighting.letterbox.r, lighting.letterbox.g, lighting.letterbox.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glViewport(view.x, view.y, view.width, view.height);
    // The viewport does not limit glClear, so the scissor box is what keeps ClearView from
    // painting over the bars.
    glScissor(view.x, view.y, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);
    glFrontFace(GL_CW);  // meshes wind clockwise seen from the front
    ClearView(camera);

    if (hasCamera_) {
        for (const SceneDraw& d : scene_.draws) {
            // The sky goes in just before the first transparent draw. Transparent surfaces write
            // no depth, so a sky drawn after them would cover them, and they need it behind them
            // to blend with. This relies on the draw list having its opaque entries first.
            if (skyPending_ && d.transparent) DrawSky();
            if (d.kind == SceneDraw::Kind::Instances) {
                DrawInstances(d);
            } else {
                DrawQuads(d, 0);
            }
        }
        // Reached with the sky still pending when the list had no transparent draw.
        if (skyPending_) DrawSky();
        // World UI comes after the scene's transparent draws and is tested against the depth the
        // opaque ones left. It needs a camera, since viewProj_ is set only when there is one.
        if (!ui_.world.empty())
            DrawTriangles(worldUiBase_, static_cast<int>(ui_.world.size()), viewProj_, true, true);
    }
    // Overlay UI is drawn even without a camera, because its projection comes from the canvas
    // size: (0, 0) is the lower-left corner and y goes up.
    if (!ui_.overlay.empty()) {
        const glm::vec2 screen = engine::Canvas::ScreenSize();
        const glm::mat4 ortho = glm::ortho(0.0f, screen.x, 0.0f, screen.y, -10000.0f, 10000.0f);
        DrawTriangles(overlayUiBase_, static_cast<int>(ui_.overlay.size()), ortho, false, false);
    }

    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    // Blended draws leave depth writes off, and a depth clear obeys that mask, so it is switched
    // back on.
    glDepthMask(GL_TRUE);
    stats_.uiGraphics = ui_.graphics;
    // The sizes count vertices, three to a triangle.
    stats_.quadTriangles =
        static_cast<int>((scene_.quads.size() + ui_.world.size() + ui_.overlay.size()) / 3);
    // Sweeping only every 120 frames means a mesh leaves between 601 and 720 frames after it was
    // last drawn.
    if (frame_ % 120 == 0) meshes_->Evict(frame_, kMeshEvictFrames);
}

// Sends the frame's instances and quad vertices, reallocating both buffers every time so that the
// GPU can finish reading the old storage. It must run after the batches are built and before the
// first draw.
void GlRenderer::Upload() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t instanceBytes = scene_.instances.size() * sizeof(InstanceData);
    if (instanceBytes > instanceCapacity_) {
        // Half as much again is reserved so that slow growth does not resize each frame: 100000
        // bytes needed reserves 150000, and small scenes get 64 KiB.
        instanceCapacity_ = std::max(instanceBytes * 3 / 2, std::size_t{64 * 1024});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
    } else {
        // Orphan last frame's storage so the driver need not wait for it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    if (instanceBytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceBytes),
                        scene_.instances.data());

    // The three vertex lists share one buffer, so each needs its starting vertex: with 600 scene
    // vertices and 300 of world UI, world UI starts at 600 and overlay at 900.
    worldUiBase_ = static_cast<int>(scene_.quads.size());
    overlayUiBase_ = worldUiBase_ + static_cast<int>(ui_.world.size());
    const std::size_t vertices = scene_.quads.size() + ui_.world.size() + ui_.overlay.size();
    const std::size_t quadBytes = vertices * sizeof(QuadVertex);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    if (quadBytes > quadCapacity_)
        quadCapacity_ = std::max(quadBytes * 3 / 2, std::size_t{64 * 1024});
    // One call serves both cases: it grows the buffer when the capacity was raised and otherwise
    // replaces last frame's storage.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity_), nullptr, GL_STREAM_DRAW);
    std::size_t offset = 0;
    // The order of the lists must match the bases computed above.
    for (const auto* part : {&scene_.quads, &ui_.world, &ui_.overlay}) {
        const std::size_t bytes = part->size() * sizeof(QuadVertex);
        if (bytes)
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                            static_cast<GLsizeiptr>(bytes), part->data());
        offset += bytes;
    }
}

// Clears as the camera asks and decides whether a sky is due. The scissor box must already be set
// to the view.
void GlRenderer::ClearView(const engine::Camera* camera) {
    const float desaturation = DesaturationNow();
    skyPending_ = false;
    // Without a camera the flags are Skybox, so the SolidColor case can use camera without a null
    // test.
    const engine::CameraClearFlags flags =
        camera ? camera->clearFlags : engine::CameraClearFlags::Skybox;
    // With depth writes off, the depth clears below would do nothing.
    glDepthMask(GL_TRUE);
    switch (flags) {
        case engine::CameraClearFlags::SolidColor: {
            const glm::vec3 c = Desaturated(glm::vec3(camera->backgroundColor), desaturation);
            glClearColor(c.r, c.g, c.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            return;
        }
        case engine::CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            return;
        case engine::CameraClearFlags::Nothing:
            return;
        case engine::CameraClearFlags::Skybox:
            break;
    }
    glClear(GL_DEPTH_BUFFER_BIT);
    // There is no view matrix to draw a sky with, so the horizon colour fills the view instead.
    if (!camera) {
        const glm::vec3 c = Desaturated(lighting.skyHorizon, desaturation);
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // Colour is left uncleared here; DrawSky later fills the pixels that opaque geometry did not
    // cover.
    skyPending_ = true;
}

void GlRenderer::DrawSky() {
    // Cleared at once, so the sky is drawn at most one time per frame.
    skyPending_ = false;
    // Drawn after the opaque geometry at the far plane: only pixels nothing covers are shaded.
    glEnable(GL_DEPTH_TEST);
    // The depth buffer was cleared to the far value, and the sky lies exactly there, so a plain
    // GL_LESS would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    GlProgram& p = *skyProgram_;
    p.Use();
    SetFrameUniforms(p, true);
    const glm::mat4 inverse = glm::inverse(viewProj_);
    glUniformMatrix4fv(p.Uniform("u_invViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
    // With fog on, the horizon takes the fog's colour so distant fogged ground meets the sky.
    const glm::vec3 horizon = engine::RenderSettings::fog()
                                  ? glm::vec3(engine::RenderSettings::fogColor())
                                  : lighting.skyHorizon;
    glUniform3fv(p.Uniform("u_horizon"), 1, glm::value_ptr(horizon));
    glUniform3fv(p.Uniform("u_zenith"), 1, glm::value_ptr(lighting.skyZenith));
    glUniform3fv(p.Uniform("u_ground"), 1, glm::value_ptr(lighting.skyGround));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
}

// Sets the uniforms shared by the programs. glUniform calls act on the current program, so p.Use()
// must come first. With sceneEffects false, fog and desaturation are switched off, as the overlay
// UI needs.
void GlRenderer::SetFrameUniforms(GlProgram& p, bool sceneEffects) {
    glUniformMatrix4fv(p.Uniform("u_viewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniform3fv(p.Uniform("u_cameraPos"), 1, glm::value_ptr(cameraPos_));
    const bool fog = sceneEffects && engine::RenderSettings::fog();
    // Mode 0 stands for no fog, so a disabled fog needs no flag of its own.
    int mode = 0;
    if (fog) {
        switch (engine::RenderSettings::fogMode()) {
            case engine::FogMode::Linear:
                mode = 1;
                break;
            case engine::FogMode::Exponential:
                mode = 2;
                break;
            case engine::FogMode::ExponentialSquared:
                mode = 3;
                break;
        }
    }
    glUniform1i(p.Uniform("u_fogMode"), mode);
    const glm::vec4 fc = engine::RenderSettings::fogColor();
    glUniform3f(p.Uniform("u_fogColor"), fc.r, fc.g, fc.b);
    glUniform3f(p.Uniform("u_fogParams"), engine::RenderSettings::fogStartDistance(),
                engine::RenderSettings::fogEndDistance(), engine::RenderSettings::fogDensity());
    glUniform1f(p.Uniform("u_desaturation"), sceneEffects ? DesaturationNow() : 0.0f);
}

// Sets depth test, culling, blending and depth writes in both directions, since the previous draw
// may have left any of them the other way.
void GlRenderer::ApplySurface(const SurfaceState& s, bool transparent, bool quads) {
    if (s.zTest == engine::CompareFunction::Disabled) {
        // With the depth test off GL writes no depth either, whatever the mask says.
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(DepthFunc(s.zTest));
    }
    if (quads || s.doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    // A draw listed as transparent is blended even if its surface says Opaque; a surface with its
    // own blend mode keeps it.
    const engine::BlendMode blend = transparent && s.blend == engine::BlendMode::Opaque
                                        ? engine::BlendMode::Transparent
                                        : s.blend;
    if (blend == engine::BlendMode::Opaque && !transparent) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    } else {
        // Premultiplied colour is added as it is: 0.8 at alpha 0.5 arrives as 0.4 and is added to
        // half of the background. Additive keeps the whole background.
        glEnable(GL_BLEND);
        // Colours are premultiplied by alpha in the shaders.
        glBlendFunc(GL_ONE, blend == engine::BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces leave the depth buffer alone, so they do not hide what is drawn behind
        // them later.
        glDepthMask(GL_FALSE);
    }
}

// Draws one submesh for a run of consecutive entries in the instance buffer. Empty or out-of-range
// draws return before any draw state is set.
void GlRenderer::DrawInstances(const SceneDraw& d) {
    if (!d.mesh || d.count <= 0) return;
    const GpuMesh* gpu = nullptr;
    if (d.bakeSource) {
        const auto* skinned = static_cast<const engine::SkinnedMeshRenderer*>(d.bakeSource);
        // The mesh is baked on every draw, but the cache uploads it only when the version below
        // changes.
        engine::MeshData baked;
        skinned->BakeMesh(baked);
        // Mixes both counters into one number so that a change in either shows: with mesh version
        // 3, weights version 0 gives 3 and weights version 1 gives 2654435762.
        const std::uint32_t version = skinned->weightsVersion() * 2654435761u ^ d.meshVersion;
        gpu = meshes_->GetBaked(static_cast<std::uint64_t>(skinned->GetInstanceID()), version,
                                baked, baked.subMeshes, frame_);
    } else {
        gpu = meshes_->Get(*d.mesh, frame_);
    }
    if (!gpu || d.subMesh < 0 || d.subMesh >= static_cast<int>(gpu->subMeshes.size())) return;
    // count is the number of indices in the submesh, while d.count is the number of instances.
    const auto [start, count] = gpu->subMeshes[static_cast<std::size_t>(d.subMesh)];
    if (count == 0) return;

    const SurfaceState s = SurfaceState::From(d.material, d.propertyBlock);
    GlProgram& p = *meshProgram_;
    p.Use();
    SetFrameUniforms(p, true);
    ApplySurface(s, d.transparent, false);
    const glm::vec3 sun = glm::normalize(lighting.sunDirection);
    glUniform3fv(p.Uniform("u_sunDir"), 1, glm::value_ptr(sun));
    glUniform3fv(p.Uniform("u_sunColor"), 1, glm::value_ptr(lighting.sunColor));
    const glm::vec4 ambient = engine::RenderSettings::ambientLight();
    glUniform3f(p.Uniform("u_ambient"), ambient.r, ambient.g, ambient.b);
    glUniform1i(p.Uniform("u_shading"), static_cast<int>(s.shading));
    // An Opaque surface in a transparent draw has index 0 and is raised to 1, matching the blend
    // mode ApplySurface picks for it.
    glUniform1i(p.Uniform("u_blend"), d.transparent ? std::max(1, BlendIndex(s.blend)) : 0);
    glUniform4fv(p.Uniform("u_secondColor"), 1, glm::value_ptr(s.secondColor));
    glUniform3f(p.Uniform("u_emission"), s.emission.r, s.emission.g, s.emission.b);
    glUniform1f(p.Uniform("u_dissolve"), s.dissolve);
    // Resolve is given these local copies, and they are sent to the shader only after both calls,
    // so the uniforms carry what it leaves in them.
    glm::vec4 mainST = s.mainScaleOffset, doubleST = s.doubleScaleOffset;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_->Resolve(s.mainTexture, "White", mainST));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures_->Resolve(s.doubleColorMap, "Chevron", doubleST));
    glUniform1i(p.Uniform("u_mainTex"), 0);
    glUniform1i(p.Uniform("u_doubleMap"), 1);
    glUniform4fv(p.Uniform("u_mainST"), 1, glm::value_ptr(mainST));
    glUniform4fv(p.Uniform("u_doubleST"), 1, glm::value_ptr(doubleST));

    glBindVertexArray(gpu->vao);
    // glVertexAttribPointer records the buffer bound at that moment, so the instance buffer must
    // be bound before the pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // OpenGL 3.3 and ES 3.0 cannot start at a given instance, so the pointers are moved to the
    // first one instead. They stay in the mesh's VAO and are set again for each draw. InstanceData
    // must hold four 16-byte matrix columns and then the colour at byte 64.
    const std::size_t base = static_cast<std::size_t>(d.first) * sizeof(InstanceData);
    const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(MeshAttrib::World0 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + 16 * i));
    glVertexAttribPointer(MeshAttrib::InstanceColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + 64));
    // The start is counted in indices but GL wants bytes: 36 becomes 144.
    glDrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::size_t>(start) * sizeof(std::uint32_t)), d.count);
    ++stats_.drawCalls;
    stats_.instances += d.count;
}

// Draws a range of the quad buffer, where d.first and d.count are vertices. Render passes 0 as
// baseVertex because the scene's quads come first in that buffer.
void GlRenderer::DrawQuads(const SceneDraw& d, int baseVertex) {
    if (d.count <= 0) return;
    SurfaceState s = SurfaceState::From(d.material, nullptr);
    // Quads without a material are alpha blended, whatever the default surface says.
    if (!d.material) s.blend = engine::BlendMode::Transparent;
    GlProgram& p = *quadProgram_;
    p.Use();
    SetFrameUniforms(p, true);
    ApplySurface(s, d.transparent, true);
    glUniform1i(p.Uniform("u_sceneEffects"), 1);
    glUniform1i(p.Uniform("u_blend"), d.transparent ? std::max(1, BlendIndex(s.blend)) : 0);
    glActiveTexture(GL_TEXTURE0);
    // Every quad samples the one atlas, so no texture has to be resolved per material.
    glBindTexture(GL_TEXTURE_2D, textures_->Atlas());
    glUniform1i(p.Uniform("u_atlas"), 0);
    glBindVertexArray(quadVao_);
    glDrawArrays(GL_TRIANGLES, baseVertex + d.first, d.count);
    ++stats_.drawCalls;
}

// Draws UI vertices with a given projection and fixed alpha blending. No material is involved, so
// the state is set here and not through ApplySurface.
void GlRenderer::DrawTriangles(int first, int count, const glm::mat4& viewProj, bool sceneEffects,
                               bool depthTest) {
    GlProgram& p = *quadProgram_;
    p.Use();
    SetFrameUniforms(p, sceneEffects);
    // Must follow SetFrameUniforms, which has just written the camera's matrix to the same
    // uniform.
    glUniformMatrix4fv(p.Uniform("u_viewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(p.Uniform("u_sceneEffects"), sceneEffects ? 1 : 0);
    glUniform1i(p.Uniform("u_blend"), 1);
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // UI writes no depth, so overlapping elements are layered by their order in the buffer.
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_->Atlas());
    glUniform1i(p.Uniform("u_atlas"), 0);
    glBindVertexArray(quadVao_);
    glDrawArrays(GL_TRIANGLES, first, count);
    ++stats_.drawCalls;
}

}  // namespace app
