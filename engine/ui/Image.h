#pragma once
// A UI image: a sprite (or a plain quad) tinted by a colour, optionally filled partly for bars
// and radial timers, with a second colour for two-colour shaders.

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <string_view>

namespace engine {

/// Draws a sprite or a plain rectangle.
class Image : public Graphic {
public:
    /// How the sprite covers the rect.
    enum class Type { Simple = 0, Sliced = 1, Filled = 3 };
    /// Which part a Filled image shows for a fill amount below 1.
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };
    /// fillOrigin values: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1; Radial360
    /// Bottom 0 / Right 1 / Top 2 / Left 3.

    /// Simple, Sliced or Filled; the fill settings apply to Filled only. A Sliced image keeps
    /// its sprite's border corners at their size and stretches only the edges and the middle
    /// (a sprite without a border draws as Simple).
    Type type = Type::Simple;
    /// Sprite pixels per canvas unit of a Sliced image's corners (2: corners half as big).
    float pixelsPerUnitMultiplier = 1.0f;
    /// How a Filled image grows with fillAmount.
    FillMethod fillMethod = FillMethod::Horizontal;
    /// A Horizontal or Vertical fill of a sprite with a border is nine-sliced over the filled
    /// part, so a bar's rounded end stays round as it grows, instead of showing the sprite cut
    /// off. Off: the sprite is cropped at the fill's edge.
    bool fillSliced = false;
    /// The edge (or, for radial, the direction from the centre) the fill starts from.
    int fillOrigin = 0;
    /// Radial fills turn clockwise on screen when true.
    bool fillClockwise = true;
    /// Keeps the sprite's width-to-height ratio inside the rect, centred on the pivot.
    bool preserveAspect = false;

    /// Sprite id in the sprite registry, -1 for none (a plain rectangle).
    int sprite() const { return sprite_; }
    void SetSprite(int id);
    /// Sets the sprite by its name in SpriteRegistry::Default(); an unknown name is logged,
    /// clears the sprite and returns false.
    bool SetSprite(std::string_view name);

    /// Shown fraction of a Filled image, 0..1.
    float fillAmount() const { return fillAmount_; }
    /// Sets the fill fraction, clamped to 0..1; a non-finite value is logged and ignored.
    void SetFillAmount(float amount);

    /// Second colour written to every vertex (uv3) for two-colour shaders, RGBA 0..1.
    glm::vec4 secondColor() const { return secondColor_; }
    void SetSecondColor(const glm::vec4& c) { secondColor_ = c; }

    /// Sizes the rect to the sprite's native size (nothing without a registered sprite).
    void SetNativeSize();
    /// The part of the rect the sprite is drawn in (smaller than the rect with preserveAspect).
    Rect GetDrawingRect() const;

    /// Preferred size: the sprite's native size (0 without a sprite).
    LayoutSizes GetLayoutSizes(int axis) const override;
    /// A quad, or the filled part of it, with the second colour on every vertex.
    void BuildMesh(UIMesh& out) const override;

private:
    void BuildRadial(UIMesh& out, const Rect& r, const glm::vec4& c) const;
    bool BuildSliced(UIMesh& out, const Rect& r, const glm::vec4& c) const;

    int sprite_ = -1;
    float fillAmount_ = 1.0f;
    glm::vec4 secondColor_{1.0f};
};

}  // namespace engine
