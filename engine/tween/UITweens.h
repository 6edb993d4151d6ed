#pragma once
// Tween shortcuts on UI and text: fades and colours of graphics (Image, Text), canvas groups and
// 3D text, and the anchored position and size of rect transforms. Each tween's target is the
// component it animates (its GameObject reaches it too), and it never touches the component
// once it is destroyed. A null or destroyed component is logged and gives an inert handle.
// Colours are RGBA 0..1; positions and sizes canvas units; durations seconds.

#include "engine/tween/Tween.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;
class TextMesh3D;

/// Fades a graphic's (Image's, Text's) colour alpha.
Tween DOFade(Graphic* graphic, float endAlpha, float duration);
/// Tweens a graphic's colour (alpha included).
Tween DOColor(Graphic* graphic, const glm::vec4& endColor, float duration);
/// Fades a canvas group's alpha.
Tween DOFade(CanvasGroup* group, float endAlpha, float duration);
/// Fades a 3D text's colour alpha.
Tween DOFade(TextMesh3D* text, float endAlpha, float duration);
/// Tweens a 3D text's colour (alpha included).
Tween DOColor(TextMesh3D* text, const glm::vec4& endColor, float duration);

/// Moves a rect transform's anchored position.
Tween DOAnchorPos(RectTransform* rect, const glm::vec2& endValue, float duration,
                  bool snapping = false);
/// Moves the anchored x only.
Tween DOAnchorPosX(RectTransform* rect, float endValue, float duration, bool snapping = false);
/// Moves the anchored y only.
Tween DOAnchorPosY(RectTransform* rect, float endValue, float duration, bool snapping = false);
/// Tweens a rect transform's size delta.
Tween DOSizeDelta(RectTransform* rect, const glm::vec2& endValue, float duration,
                  bool snapping = false);

}  // namespace engine
