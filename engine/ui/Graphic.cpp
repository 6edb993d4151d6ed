/*
 * Holds the state every drawable element shares and turns it into a mesh on request. Colour
 * setters drop non-finite input with an error log, and a real change of the base colour reaches
 * subclasses through OnColorChanged. Changes that can affect layout are reported to the canvas
 * through Canvas::MarkLayoutChanged. PopulateMesh ties the drawing side together: the virtual
 * BuildMesh writes the geometry, then the modifiers on the same object edit it.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/IMeshModifier.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

#include <cmath>

namespace engine {
namespace {

bool Finite(const glm::vec4& c) {
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(c.w);
}

}  // namespace

void Graphic::SetColor(const glm::vec4& c) {
    if (!Finite(c)) {
        Log::Error("Graphic '{}': ignored a non-finite colour", gameObject()->name());
        return;
    }
    if (c == color_) return;
    color_ = c;
    OnColorChanged();
}

void Graphic::SetRaycastTarget(bool value) {
    if (value == raycastTarget_) return;
    raycastTarget_ = value;
    Canvas::MarkLayoutChanged(transform());
}

void Graphic::LayoutSizesChanged() {
    // Only the direct parent is asked for a layout group, and it may be null; without one, a new
    // size leaves the canvas unmarked.
    const RectTransform* parent = rectTransform()->parentRect();
    if (parent && parent->layoutGroup()) Canvas::MarkLayoutChanged(transform());
}

void Graphic::OnEnable() {
    Canvas::MarkLayoutChanged(transform());
}

void Graphic::OnDisable() {
    Canvas::MarkLayoutChanged(transform());
}

void Graphic::SetTintColor(const glm::vec4& c) {
    if (!Finite(c)) {
        Log::Error("Graphic '{}': ignored a non-finite tint", gameObject()->name());
        return;
    }
    tint_ = c;
}

void Graphic::SetMaterialFloat(std::string_view name, float value) {
    for (auto& [key, v] : floats_) {
        if (key == name) {
            v = value;
            return;
        }
    }
    floats_.emplace_back(std::string(name), value);
}

float Graphic::GetMaterialFloat(std::string_view name, float fallback) const {
    for (const auto& [key, v] : floats_)
        if (key == name) return v;
    return fallback;
}

Canvas* Graphic::canvas() const {
    return rectTransform()->canvas();
}

float Graphic::groupAlpha() const {
    return CanvasGroup::Resolve(gameObject()).alpha;
}

void Graphic::BuildMesh(UIMesh& out) const {
    const Rect r = rectTransform()->rect();
    const glm::vec4 c = drawColor();
    // The corners run bottom-left, top-left, top-right, bottom-right, each with its matching uv.
    out.AddQuad({{r.xMin(), r.yMin()}, {0, 0}, c}, {{r.xMin(), r.yMax()}, {0, 1}, c},
                {{r.xMax(), r.yMax()}, {1, 1}, c}, {{r.xMax(), r.yMin()}, {1, 0}, c});
}

void Graphic::PopulateMesh(UIMesh& out) const {
    out.Clear();
    BuildMesh(out);
    // Modifiers work in sequence on one mesh, so a later one sees what the earlier ones added.
    for (const auto& c : gameObject()->components()) {
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* modifier = dynamic_cast<IMeshModifier*>(c.get())) modifier->ModifyMesh(out);
    }
}

}  // namespace engine
