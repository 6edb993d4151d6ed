#pragma once
// Where content sits inside a rectangle or text block: text alignment, layout-group child
// alignment and the anchor of world-space text.

namespace engine {

/// Nine anchor points, row by row from the top. The value / 3 is the row (0 top, 2 bottom) and
/// the value % 3 the column (0 left, 2 right).
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

}  // namespace engine
