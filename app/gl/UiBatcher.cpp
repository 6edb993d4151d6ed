/*
 * Walks the draw list of each root canvas and turns every visible graphic into a flat run of
 * triangle vertices, appended to the overlay or world list by the canvas's render mode. Texts go
 * through TextLayout, other graphics through their own mesh, and both end as world-transformed
 * vertices with atlas coordinates. The canvas list, mesh and quad list are members reused as
 * scratch space between calls, so one batcher must not build two frames at once.
 */
#include "app/gl/UiBatcher.h"

#include "app/gl/Font.h"
#include "app/gl/SpriteSheet.h"
#include "app/gl/TextLayout.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace app {
namespace {

QuadVertex Vertex(const glm::mat4& world, glm::vec2 local, glm::vec2 uv, const glm::vec4& color,
                  const glm::vec4& params) {
    return {glm::vec3(world * glm::vec4(local, 0.0f, 1.0f)), uv, color, params};
}

}  // namespace

void UiBatcher::Build(const engine::Scene& scene, UiFrame& out) {
    out.Clear();
    engine::Canvas::CollectRootCanvases(scene, canvases_);
    for (engine::Canvas* canvas : canvases_) {
        canvas->UpdateLayout();
        auto& target =
            canvas->renderMode == engine::Canvas::RenderMode::WorldSpace ? out.world : out.overlay;
        for (const engine::Canvas::DrawItem& item : canvas->drawList()) {
            // Fully faded items are left out here, so they cost no vertices and are not counted.
            if (!item.graphic || item.groupAlpha <= 0.0f) continue;
            AddGraphic(*item.graphic, item.groupAlpha, target);
            ++out.graphics;
        }
    }
}

void UiBatcher::AddGraphic(const engine::Graphic& graphic, float groupAlpha,
                           std::vector<QuadVertex>& out) {
    if (const auto* text = dynamic_cast<const engine::Text*>(&graphic)) {
        AddText(*text, groupAlpha, out);
    } else if (const auto* image = dynamic_cast<const engine::Image*>(&graphic)) {
        AddImageLike(graphic, image->sprite(), groupAlpha, out);
    } else {
        // A graphic that is neither text nor image has no sprite of its own and passes -1 as the
        // id.
        AddImageLike(graphic, -1, groupAlpha, out);
    }
}

void UiBatcher::AddImageLike(const engine::Graphic& graphic, int spriteId, float groupAlpha,
                             std::vector<QuadVertex>& out) {
    mesh_.Clear();
    graphic.BuildMesh(mesh_);
    if (mesh_.indices.empty()) return;
    // Without a sheet the default region has both uv corners at zero, so every vertex samples (0,
    // 0).
    const AtlasRegion region = sprites_ ? sprites_->Region(spriteId) : AtlasRegion{};
    const glm::mat4& world = graphic.transform()->localToWorldMatrix();
    const glm::vec4 params(0.0f, 0.0f, 0.0f, 1.0f);
    // The output has no index list, so a vertex shared by several triangles is written once per
    // use.
    for (const std::uint32_t index : mesh_.indices) {
        if (index >= mesh_.vertices.size()) continue;
        const engine::UIVertex& v = mesh_.vertices[index];
        glm::vec4 color = v.color;
        color.a *= groupAlpha;
        // UI uvs run up the sprite; the atlas runs down.
        out.push_back(Vertex(world, v.position, region.Uv({v.uv.x, 1.0f - v.uv.y}), color, params));
    }
}

void UiBatcher::AddText(const engine::Text& text, float groupAlpha, std::vector<QuadVertex>& out) {
    if (!font_ || text.text().empty()) return;
    const engine::Rect r = text.rectTransform()->rect();
    const int anchor = static_cast<int>(text.alignment);
    TextBox box;
    box.origin = {r.x, r.y};
    box.size = {r.width, r.height};
    // The alignment value counts row by row from the top left, three to a row: 5 gives 5 % 3 = 2
    // (right) and 5 / 3 = 1 (middle).
    box.horizontal = anchor % 3;
    box.vertical = anchor / 3;
    box.wrapWidth = r.width;
    box.alphaLimit = text.color().a;
    quads_.clear();
    glm::vec2 size = TextLayout::Layout(*font_, sprites_, text.runs(), box, quads_);
    if (text.fitToRect && r.width > 0.0f && r.height > 0.0f && text.fontSize() > 0.0f) {
        // Shrink until the block fits (a smaller size may wrap into fewer lines), down to the
        // smallest size allowed.
        const float minScale = std::min(1.0f, text.minFontSize / text.fontSize());
        constexpr float kSlack = 0.5f;  // canvas units of rounding a fit may overshoot by
        for (int i = 0; i < 8 && box.unitsPerSize > minScale &&
                        (size.x > r.width + kSlack || size.y > r.height + kSlack);
             ++i) {
            // The tighter side decides: a 200 x 30 block in a 100 x 40 area gives 0.5. Capping the
            // factor at 0.97 makes each pass shrink by at least 3% until minScale stops it, so a
            // near fit cannot stall. After eight passes the last layout is kept, even if it still
            // overflows.
            const float fit = std::min(r.width / size.x, r.height / size.y);
            box.unitsPerSize = std::max(minScale, box.unitsPerSize * std::min(fit, 0.97f));
            // Layout appends, so the quads of the larger attempt must go first.
            quads_.clear();
            size = TextLayout::Layout(*font_, sprites_, text.runs(), box, quads_);
        }
    }

    const glm::mat4& world = text.transform()->localToWorldMatrix();
    const glm::vec4 tint = text.tintColor();
    for (const TextQuad& q : quads_) {
        glm::vec4 color = q.color * tint;
        color.a *= groupAlpha;
        // The first value is 1 for distance-field glyphs and 0 for pictures; the second is the
        // extra weight for bold, set by either the run or the whole text.
        const glm::vec4 params(q.distanceField ? 1.0f : 0.0f, q.bold || text.bold() ? 0.06f : 0.0f,
                               0.0f, 1.0f);
        // Positions run up while atlas v runs down, so the bottom corners take uvMax.y.
        const QuadVertex bl = Vertex(world, q.corners[0], {q.uvMin.x, q.uvMax.y}, color, params);
        const QuadVertex tl = Vertex(world, q.corners[1], {q.uvMin.x, q.uvMin.y}, color, params);
        const QuadVertex tr = Vertex(world, q.corners[2], {q.uvMax.x, q.uvMin.y}, color, params);
        const QuadVertex br = Vertex(world, q.corners[3], {q.uvMax.x, q.uvMax.y}, color, params);
        // Two triangles share the diagonal from bottom left to top right.
        out.insert(out.end(), {bl, tl, tr, bl, tr, br});
    }
}

}  // namespace app
