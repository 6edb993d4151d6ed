/*
 * Turns a render list into a flat frame: a list of draws, each a range in either the instance
 * array or the quad vertex array. Build handles opaque items first, sorted so that equal state
 * lies side by side, then transparent ones in their given order. Each item either extends the last
 * draw, when Mergeable allows it, or starts a new one. Sprites, texts and billboard particles
 * become world-space triangles here on the CPU, while meshes and mesh particles only add a matrix
 * and a colour. Material keys and text layouts are kept between frames.
 */
#include "app/gl/SceneBatcher.h"

#include "app/gl/Font.h"
#include "app/gl/SpriteSheet.h"
#include "app/gl/SurfaceState.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderList.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh3D.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace app {
namespace {

// Texts not drawn for this many frames are forgotten.
constexpr int kTextCacheFrames = 120;

// Particles count as quads only when they have no mesh; with one they are drawn as instances.
bool IsQuadKind(const engine::DrawItem& item) {
    switch (item.kind) {
        case engine::DrawKind::Sprite:
        case engine::DrawKind::Text:
            return true;
        case engine::DrawKind::Particles:
            return item.mesh == nullptr;
        default:
            return false;
    }
}

// A skinned mesh with active blend shapes has a shape of its own, so it cannot share an instanced
// draw. A null result means the item's mesh can be drawn as it is.
const engine::Renderer* BakeSource(const engine::DrawItem& item) {
    if (item.kind != engine::DrawKind::SkinnedMesh) return nullptr;
    const auto* skinned = static_cast<const engine::SkinnedMeshRenderer*>(item.source);
    return skinned->HasActiveBlendShapes() ? skinned : nullptr;
}

// Writes six vertices without indices, as the triangles bl-tl-tr and bl-tr-br. Callers must pass
// corners in that order, or the image turns and the winding changes.
void PushQuad(std::vector<QuadVertex>& out, const glm::vec3 c[4], glm::vec2 uvMin, glm::vec2 uvMax,
              const glm::vec4& color, const glm::vec4& params) {
    // Corners bottom-left, top-left, top-right, bottom-right; uv v runs down the atlas.
    const QuadVertex bl{c[0], {uvMin.x, uvMax.y}, color, params};
    const QuadVertex tl{c[1], {uvMin.x, uvMin.y}, color, params};
    const QuadVertex tr{c[2], {uvMax.x, uvMin.y}, color, params};
    const QuadVertex br{c[3], {uvMax.x, uvMax.y}, color, params};
    out.insert(out.end(), {bl, tl, tr, bl, tr, br});
}

}  // namespace

// Caches the key per material id and recomputes it when the version changes. Setting the lowest
// bit keeps a real key from being 0, which stands for both no material and an entry not yet
// filled.
std::uint64_t SceneBatcher::MaterialKey(const engine::Material* material) {
    if (!material) return 0;
    auto& entry = materialKeys_[material->id()];
    if (entry.second == 0 || entry.first != material->version())
        entry = {material->version(), BatchKeyOf(*material) | 1u};
    return entry.second;
}

// Keeps a pointer to the item, so the render list must not change while its keys are in use.
SceneBatcher::Keyed SceneBatcher::Key(const engine::DrawItem& item) {
    return {&item, MaterialKey(item.material),
            item.propertyBlock ? BatchKeyOf(*item.propertyBlock) : 0};
}

// Rebuilds `out` from nothing. Call it once per frame, because the age of cached texts is counted
// in calls.
void SceneBatcher::Build(const engine::RenderList& list, SceneFrame& out) {
    out.Clear();
    ++frame_;
    const glm::mat4& view = list.camera().view;
    // glm matrices are indexed column first, so these pick rows 0 and 1 of the view rotation: the
    // camera's right and up axes in world space, used for billboards.
    cameraRight_ = glm::vec3(view[0][0], view[1][0], view[2][0]);
    cameraUp_ = glm::vec3(view[0][1], view[1][1], view[2][1]);
    // Dropping the whole cache costs only recomputed keys, and it bounds the memory held for
    // materials that are gone.
    if (materialKeys_.size() > 20000) materialKeys_.clear();  // materials come and go with levels

    // Opaque: any order within a queue is correct, so sort for the longest runs.
    scratch_.clear();
    for (const engine::DrawItem& item : list.opaque()) scratch_.push_back(Key(item));
    // The queue leads, so no sorting by state can cross it. The order field comes last to settle
    // ties, since std::sort does not keep equal elements in place.
    std::sort(scratch_.begin(), scratch_.end(), [](const Keyed& a, const Keyed& b) {
        const engine::DrawItem &x = *a.item, &y = *b.item;
        // Within a batch front to back, so the depth test rejects hidden pixels early.
        return std::tie(x.renderQueue, a.material, a.block, x.meshId, x.meshVersion, x.subMesh,
                        x.depth, x.order) < std::tie(y.renderQueue, b.material, b.block, y.meshId,
                                                     y.meshVersion, y.subMesh, y.depth, y.order);
    });
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        const Keyed& k = scratch_[i];
        // The draw does not store its keys, so the item before this one in sorted order stands in
        // for the contents of the last draw.
        const bool canMerge =
            i > 0 && !out.draws.empty() && Mergeable(out.draws.back(), k, scratch_[i - 1]);
        if (IsQuadKind(*k.item)) {
            AddQuads(k, out, canMerge);
        } else if (k.item->kind == engine::DrawKind::Particles) {
            AddParticleMeshes(k, out, canMerge);
        } else {
            AddMesh(k, out, canMerge);
        }
    }
    // Batches too: nearest first (each batch is as near as its nearest item), queues kept.
    std::stable_sort(out.draws.begin(), out.draws.end(),
                     [](const SceneDraw& a, const SceneDraw& b) {
                         // Only the draw records move. Their first and count still address the
                         // same ranges, because the instance and quad arrays stay as they were.
                         // Merging must be finished by now, as it relies on the last draw being
                         // the newest.
                         return std::tie(a.renderQueue, a.nearestDepth) <
                                std::tie(b.renderQueue, b.nearestDepth);
                     });
    // Transparent: back to front as listed; only neighbours merge.
    const std::size_t opaqueDraws = out.draws.size();
    // Starts without an item, so the first transparent item opens its own draw instead of
    // extending the last opaque one.
    Keyed previous{};
    for (const engine::DrawItem& item : list.transparent()) {
        const Keyed k = Key(item);
        const bool canMerge = previous.item && out.draws.size() > opaqueDraws &&
                              Mergeable(out.draws.back(), k, previous);
        if (IsQuadKind(item)) {
            AddQuads(k, out, canMerge);
        } else if (item.kind == engine::DrawKind::Particles) {
            AddParticleMeshes(k, out, canMerge);
        } else {
            AddMesh(k, out, canMerge);
        }
        // The add methods leave at least one draw behind, even for an item that emits nothing, so
        // back() is valid here.
        out.draws.back().transparent = true;
        previous = k;
    }

    // A text last drawn in frame 100 is dropped in frame 221, when its age first exceeds 120.
    // Erasing returns the next iterator, which is why the loop header does not advance.
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastFrame > kTextCacheFrames) {
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

// Tells whether `next` can join `last`, whose newest member is `previous`. Both lists use it, so
// it must hold without assuming any sort order.
bool SceneBatcher::Mergeable(const SceneDraw& last, const Keyed& next,
                             const Keyed& previous) const {
    const engine::DrawItem& a = *previous.item;
    const engine::DrawItem& b = *next.item;
    if (a.renderQueue != b.renderQueue) return false;
    if (IsQuadKind(a) != IsQuadKind(b)) return false;
    if (IsQuadKind(b)) {
        // Quads share the atlas; only blending and depth testing split them.
        const auto blend = [](const engine::Material* m) {
            // Packs both modes into one number, for example blend 2 with depth test 4 gives 36;
            // this needs depth test values below 16. No material gives -1, which matches only
            // another missing material.
            return m ? static_cast<int>(m->blendMode()) * 16 + static_cast<int>(m->zTest()) : -1;
        };
        return last.kind == SceneDraw::Kind::Quads && blend(a.material) == blend(b.material);
    }
    // A baked item has to stand alone, so neither side of a merge may be one.
    if (BakeSource(a) || BakeSource(b)) return false;
    // Property blocks are compared by key and not by address, so separate blocks with equal keys
    // can share a draw.
    return last.kind == SceneDraw::Kind::Instances && previous.material == next.material &&
           previous.block == next.block && a.meshId == b.meshId && a.meshVersion == b.meshVersion &&
           a.subMesh == b.subMesh && a.mesh == b.mesh;
}

// Adds one instance. Colour and tint travel with the instance, while the draw keeps the material
// and block of its first item for the whole run, which is valid because Mergeable demands equal
// keys.
void SceneBatcher::AddMesh(const Keyed& k, SceneFrame& out, bool canMerge) {
    const engine::DrawItem& item = *k.item;
    glm::vec4 color = InstanceColor(item.material, item.propertyBlock) * item.tint;
    if (!canMerge) {
        SceneDraw d;
        d.kind = SceneDraw::Kind::Instances;
        d.mesh = item.mesh;
        d.meshId = item.meshId;
        d.meshVersion = item.meshVersion;
        d.subMesh = item.subMesh;
        d.bakeSource = BakeSource(item);
        d.material = item.material;
        // A zero key means there is no block to apply, so the draw carries none.
        d.propertyBlock = k.block ? item.propertyBlock : nullptr;
        d.first = static_cast<int>(out.instances.size());
        d.renderQueue = item.renderQueue;
        d.nearestDepth = item.depth;
        out.draws.push_back(d);
    }
    out.instances.push_back({item.world, color});
    SceneDraw& d = out.draws.back();
    ++d.count;
    // Items may join in any depth order, so the minimum is kept; the later sort of opaque batches
    // depends on it.
    d.nearestDepth = std::min(d.nearestDepth, item.depth);
}

// Adds one instance per particle to a single draw. A system without particles still leaves its
// draw, with whatever count it had, which Build relies on.
void SceneBatcher::AddParticleMeshes(const Keyed& k, SceneFrame& out, bool canMerge) {
    const engine::DrawItem& item = *k.item;
    const auto* ps = static_cast<const engine::ParticleSystem*>(item.source);
    if (!canMerge) {
        SceneDraw d;
        d.kind = SceneDraw::Kind::Instances;
        d.mesh = item.mesh;
        d.meshId = item.meshId;
        d.meshVersion = item.meshVersion;
        d.material = item.material;
        d.first = static_cast<int>(out.instances.size());
        d.renderQueue = item.renderQueue;
        d.nearestDepth = item.depth;
        out.draws.push_back(d);
    }
    out.draws.back().nearestDepth = std::min(out.draws.back().nearestDepth, item.depth);
    const glm::vec4 base = InstanceColor(item.material, nullptr);
    for (const engine::Particle& p : ps->particles()) {
        // The calls multiply on the right, so a vertex is scaled first, then turned about local z,
        // then moved to the particle's position, and last taken through the item's world matrix.
        glm::mat4 m = glm::translate(item.world, p.position);
        m = glm::rotate(m, glm::radians(p.rotation), glm::vec3(0.0f, 0.0f, 1.0f));
        m = glm::scale(m, glm::vec3(p.size));
        out.instances.push_back({m, p.color * base});
        ++out.draws.back().count;
    }
}

// Appends the item's triangles to the shared stream. The draw's first and count are in vertices,
// so one sprite adds 6.
void SceneBatcher::AddQuads(const Keyed& k, SceneFrame& out, bool canMerge) {
    const engine::DrawItem& item = *k.item;
    if (!canMerge) {
        SceneDraw d;
        d.kind = SceneDraw::Kind::Quads;
        d.material = item.material;
        d.first = static_cast<int>(out.quads.size());
        d.renderQueue = item.renderQueue;
        d.nearestDepth = item.depth;
        out.draws.push_back(d);
    }
    out.draws.back().nearestDepth = std::min(out.draws.back().nearestDepth, item.depth);
    // The emitters append a varying number of vertices, or none, so the count is taken from the
    // growth of the stream.
    const std::size_t before = out.quads.size();
    switch (item.kind) {
        case engine::DrawKind::Sprite:
            EmitSprite(item, out.quads);
            break;
        case engine::DrawKind::Text:
            EmitText(item, out.quads);
            break;
        default:
            EmitParticles(item, out.quads);
            break;
    }
    out.draws.back().count += static_cast<int>(out.quads.size() - before);
}

// Places a unit square centred on the origin by the item's world matrix, so the sprite's size has
// to come from that matrix.
void SceneBatcher::EmitSprite(const engine::DrawItem& item, std::vector<QuadVertex>& out) {
    const auto* sr = static_cast<const engine::SpriteRenderer*>(item.source);
    const AtlasRegion region = sprites_ ? sprites_->Region(sr->sprite()) : AtlasRegion{};
    glm::vec2 uvMin = region.uvMin, uvMax = region.uvMax;
    // Flipping swaps the uv edges and leaves the corners alone, which keeps the winding unchanged.
    if (sr->flipX) std::swap(uvMin.x, uvMax.x);
    if (sr->flipY) std::swap(uvMin.y, uvMax.y);
    const glm::vec4 color = item.tint * InstanceColor(item.material, item.propertyBlock);
    // Dissolve goes into the vertices because sprites of different materials can share one draw,
    // where a uniform could not differ between them.
    const float dissolve = SurfaceState::From(item.material, item.propertyBlock).dissolve;
    glm::vec3 c[4];
    const glm::vec2 local[4] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
    for (int i = 0; i < 4; ++i) c[i] = glm::vec3(item.world * glm::vec4(local[i], 0.0f, 1.0f));
    PushQuad(out, c, uvMin, uvMax, color, {0.0f, 0.0f, 0.0f, dissolve});
}

// Layout is done in the text's local space and cached by instance id. World matrix and tint are
// applied afterwards on each call, so moving or fading a text does not lay it out again.
void SceneBatcher::EmitText(const engine::DrawItem& item, std::vector<QuadVertex>& out) {
    if (!font_) return;
    const auto* tm = static_cast<const engine::TextMesh3D*>(item.source);
    CachedText& cached = texts_[tm->GetInstanceID()];
    cached.lastFrame = frame_;
    const int anchor = static_cast<int>(tm->anchor), alignment = static_cast<int>(tm->alignment);
    // Any input of the layout must be compared here and stored below, or a change to it would keep
    // showing the old quads. A text that yields no quads is laid out on each call, because an
    // empty cache looks the same as a new one.
    if (cached.quads.empty() || cached.version != tm->version() || cached.anchor != anchor ||
        cached.alignment != alignment || cached.lineSpacing != tm->lineSpacing ||
        cached.maxWidth != tm->maxWidth) {
        cached.quads.clear();
        cached.version = tm->version();
        cached.anchor = anchor;
        cached.alignment = alignment;
        cached.lineSpacing = tm->lineSpacing;
        cached.maxWidth = tm->maxWidth;
        TextBox box;
        // The font size is the height of one line; the layout works in ems.
        box.unitsPerSize = 1.0f / font_->lineHeight();
        // Reads the anchor as a row-by-row 3 by 3 grid: value 5 gives horizontal 2 and vertical 1.
        box.horizontal = anchor % 3;
        box.vertical = anchor / 3;
        box.lineAlignment = alignment;
        box.lineSpacing = tm->lineSpacing;
        const glm::vec2 size = TextLayout::Layout(*font_, sprites_, tm->runs(), box, cached.quads);
        // A maxWidth of 0 or less means no limit. A text 8 wide with a limit of 4 gets half the
        // unit size. The quads are cleared first, since the second layout would otherwise add to
        // the first.
        if (tm->maxWidth > 0.0f && size.x > tm->maxWidth) {
            // Too wide for its place: laid out again smaller, so all of it shows.
            box.unitsPerSize *= tm->maxWidth / size.x;
            cached.quads.clear();
            TextLayout::Layout(*font_, sprites_, tm->runs(), box, cached.quads);
        }
    }
    for (const TextQuad& q : cached.quads) {
        glm::vec3 c[4];
        for (int i = 0; i < 4; ++i)
            c[i] = glm::vec3(item.world * glm::vec4(q.corners[i], 0.0f, 1.0f));
        // Order is glyph flag, bold, outline, dissolve, as the quad shader reads them. The last is
        // 1, so texts do not dissolve.
        const glm::vec4 params(q.distanceField ? 1.0f : 0.0f, q.bold ? 0.06f : 0.0f,
                               q.distanceField ? kWorldTextOutline : 0.0f, 1.0f);
        // Glyphs take the text's colour; inline sprites keep their own and take only its alpha.
        const glm::vec4 color = q.distanceField
                                    ? q.color * item.tint
                                    : glm::vec4(glm::vec3(q.color), q.color.a * item.tint.a);
        PushQuad(out, c, q.uvMin, q.uvMax, color, params);
    }
}

// Emits one quad per particle, facing the camera or lying flat in the world's xz plane.
void SceneBatcher::EmitParticles(const engine::DrawItem& item, std::vector<QuadVertex>& out) {
    const auto* ps = static_cast<const engine::ParticleSystem*>(item.source);
    AtlasRegion region = sprites_ ? sprites_->SoftCircle() : AtlasRegion{};
    if (sprites_ && item.material && !item.material->mainTexture().empty()) {
        const AtlasRegion& named = sprites_->Region(item.material->mainTexture());
        // The soft circle stays when the material's texture is not a sprite, which shows as
        // White's region.
        if (!(named == sprites_->White())) region = named;
    }
    const bool flat =
        ps->renderer.renderMode == engine::ParticleSystemRenderMode::HorizontalBillboard;
    const glm::vec3 right = flat ? glm::vec3(1.0f, 0.0f, 0.0f) : cameraRight_;
    const glm::vec3 up = flat ? glm::vec3(0.0f, 0.0f, 1.0f) : cameraUp_;
    const glm::vec4 base = InstanceColor(item.material, nullptr);
    for (const engine::Particle& p : ps->particles()) {
        // Only the centre goes through the world matrix. The emitter's scale therefore spreads the
        // particles apart but does not enlarge them.
        const glm::vec3 centre(item.world * glm::vec4(p.position, 1.0f));
        const float a = glm::radians(p.rotation), cs = std::cos(a), sn = std::sin(a);
        // Turns the two axes within the quad's plane: at 90 degrees r points along up and u along
        // minus right. Half of p.size on either side of the centre makes p.size the full edge
        // length.
        const glm::vec3 r = (right * cs + up * sn) * (p.size * 0.5f);
        const glm::vec3 u = (up * cs - right * sn) * (p.size * 0.5f);
        const glm::vec3 c[4] = {centre - r - u, centre - r + u, centre + r + u, centre + r - u};
        PushQuad(out, c, region.uvMin, region.uvMax, p.color * base, {0.0f, 0.0f, 0.0f, 1.0f});
    }
}

}  // namespace app
