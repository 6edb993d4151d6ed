#pragma once
// Fits the game's phone-shaped view into a window of any shape, and maps window points into
// the game's screen pixels.

#include <glm/vec2.hpp>

namespace app {

/// The game's viewport inside the window's drawable area, in drawable pixels with the origin
/// at the bottom-left (GL's convention). Bars fill the rest: left and right when the window is
/// wider than the phone aspect, top and bottom when it is taller.
struct Letterbox {
    /// Drawable size of the whole window, pixels.
    int drawableWidth = 0;
    int drawableHeight = 0;
    /// Lower-left corner of the game view, pixels from the drawable's bottom-left.
    int x = 0;
    int y = 0;
    /// Size of the game view, pixels (at least 1 each once fitted).
    int width = 0;
    int height = 0;

    /// The largest view of aspect (width / height) centred in a drawable of the given size.
    /// A non-positive or non-finite aspect uses the whole drawable.
    static Letterbox Fit(int drawableWidth, int drawableHeight, float aspect);

    /// A point of the drawable measured from its top-left corner with y down (SDL's mouse
    /// convention, in pixels) to game screen pixels: origin at the view's bottom-left, y up.
    glm::vec2 ToGame(glm::vec2 topLeftPixel) const;
    /// Same, clamped onto the view, so a drag that leaves the view keeps steering from its edge.
    glm::vec2 ToGameClamped(glm::vec2 topLeftPixel) const;
    /// True when the top-left-origin point lies on the game view (not on a bar).
    bool Contains(glm::vec2 topLeftPixel) const;
};

}  // namespace app
