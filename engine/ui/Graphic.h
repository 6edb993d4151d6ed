#pragma once
// Base of everything a canvas draws (images, texts): a colour, a tint set by selectable state
// transitions, whether it takes pointer hits, and named shader values for custom UI materials.

#include "engine/ui/UIBehaviour.h"

#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Canvas;
struct UIMesh;

/// Sizes a UI element asks a layout group for along one axis, canvas units.
struct LayoutSizes {
    float min = 0.0f;        ///< never smaller than this
    float preferred = 0.0f;  ///< the size it would like
    float flexible = -1.0f;  ///< share of leftover space; negative means "no opinion"
};

/// A drawable UI element.
class Graphic : public UIBehaviour {
public:
    /// Base colour, RGBA 0..1.
    glm::vec4 color() const { return color_; }
    /// Sets the base colour; non-finite values are logged and ignored.
    void SetColor(const glm::vec4& c);
    /// Sets only the colour's alpha (0..1), keeping red, green and blue.
    void SetAlpha(float alpha) {
        glm::vec4 c = color_;
        c.a = alpha;
        SetColor(c);
    }
    /// Multiplier set by selectable transitions and toggles, RGBA 0..1. It is kept apart from
    /// the colour so that a colour tween and a pressed-state tint never overwrite each other.
    glm::vec4 tintColor() const { return tint_; }
    void SetTintColor(const glm::vec4& c);
    /// Colour the renderer uses: color() times tintColor().
    glm::vec4 drawColor() const { return color_ * tint_; }

    /// Whether the graphic takes pointer hits (and so blocks what is behind it).
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value);
    /// Name of a custom UI material ("" for the default one).
    std::string material;

    /// Sets a named shader value of this graphic's material (for example "_ShineLocation").
    void SetMaterialFloat(std::string_view name, float value);
    /// A named shader value, or `fallback` when it was never set.
    float GetMaterialFloat(std::string_view name, float fallback = 0.0f) const;
    /// Every named shader value set so far.
    const std::vector<std::pair<std::string, float>>& materialFloats() const { return floats_; }

    /// Nearest canvas above this graphic, or nullptr.
    Canvas* canvas() const;
    /// Alpha of every canvas group above this graphic, 0..1.
    float groupAlpha() const;

    /// Sizes for layout groups along axis 0 (width) or 1 (height); none by default.
    virtual LayoutSizes GetLayoutSizes(int axis) const { return {}; }
    /// Appends this graphic's geometry in local space; a plain quad of the rect by default.
    virtual void BuildMesh(UIMesh& out) const;
    /// The mesh to draw: clears `out`, builds the geometry, then lets every active, enabled
    /// IMeshModifier on this object change it, in component order.
    void PopulateMesh(UIMesh& out) const;

protected:
    /// Called after the colour changed.
    virtual void OnColorChanged() {}
    /// Subclasses call this when what GetLayoutSizes returns changed: the canvas lays out
    /// again when a layout group above uses the sizes.
    void LayoutSizesChanged();
    void OnEnable() override;
    void OnDisable() override;

private:
    bool raycastTarget_ = true;
    glm::vec4 color_{1.0f};
    glm::vec4 tint_{1.0f};
    std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace engine
