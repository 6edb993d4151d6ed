/*
 * Builds tweens for UI and text components by pairing a plain read function with a plain write
 * function and handing both to Make. The pair converts between the component's property and a
 * glm::vec4: a scalar travels in x, a 2D vector in x and y, a colour in all four. Make checks the
 * component, fills a TweenDef and passes it to Tweens::Create, so the shortcuts differ just in
 * accessors, value kind, end value, mask and snapping.
 */
#include "engine/tween/UITweens.h"

#include "engine/core/Log.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenDef.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// A static_cast from void* adjusts no address, so o must have been stored as exactly a C*; a
// pointer to a base class may point elsewhere in the object.
template <typename C>
C* As(void* o) {
    return static_cast<C*>(o);
}

void ReadGraphicColor(void* o, glm::vec4& v) {
    v = As<Graphic>(o)->color();
}
void WriteGraphicColor(void* o, const glm::vec4& v) {
    As<Graphic>(o)->SetColor(v);
}
void ReadGraphicAlpha(void* o, glm::vec4& v) {
    v = glm::vec4(As<Graphic>(o)->color().w, 0, 0, 0);
}
void WriteGraphicAlpha(void* o, const glm::vec4& v) {
    // Re-reads the colour on each write so that red, green and blue keep their present values: (1,
    // 0.5, 0, 1) with v.x at 0.25 becomes (1, 0.5, 0, 0.25).
    glm::vec4 c = As<Graphic>(o)->color();
    c.w = v.x;
    As<Graphic>(o)->SetColor(c);
}
void ReadGroupAlpha(void* o, glm::vec4& v) {
    v = glm::vec4(As<CanvasGroup>(o)->alpha(), 0, 0, 0);
}
void WriteGroupAlpha(void* o, const glm::vec4& v) {
    As<CanvasGroup>(o)->SetAlpha(v.x);
}
void ReadTextColor(void* o, glm::vec4& v) {
    v = As<TextMesh3D>(o)->color();
}
void WriteTextColor(void* o, const glm::vec4& v) {
    As<TextMesh3D>(o)->SetColor(v);
}
void ReadTextAlpha(void* o, glm::vec4& v) {
    v = glm::vec4(As<TextMesh3D>(o)->alpha(), 0, 0, 0);
}
void WriteTextAlpha(void* o, const glm::vec4& v) {
    As<TextMesh3D>(o)->SetAlpha(v.x);
}
void ReadAnchored(void* o, glm::vec4& v) {
    const glm::vec2 p = As<RectTransform>(o)->anchoredPosition();
    v = glm::vec4(p.x, p.y, 0, 0);
}
void WriteAnchored(void* o, const glm::vec4& v) {
    As<RectTransform>(o)->SetAnchoredPosition(glm::vec2(v.x, v.y));
}
void ReadSize(void* o, glm::vec4& v) {
    const glm::vec2 s = As<RectTransform>(o)->sizeDelta();
    v = glm::vec4(s.x, s.y, 0, 0);
}
void WriteSize(void* o, const glm::vec4& v) {
    As<RectTransform>(o)->SetSizeDelta(glm::vec2(v.x, v.y));
}

// `object` is the component as the exact class the read / write functions cast to; `c` is the
// same component as a Component, for its liveness and its GameObject.
Tween Make(void* object, Component* c, const char* what, TweenValueKind kind, TweenReadFn read,
           TweenWriteFn write, const glm::vec4& endValue, float duration, std::uint8_t mask = 0xF,
           bool snapping = false) {
    // Must come before c->gameObject() below, which would dereference a null c.
    if (!c || c->IsDestroyed()) {
        Log::Error("{}: no component (null or destroyed); nothing is tweened", what);
        return Tween();
    }
    TweenDef def;
    def.kind = kind;
    def.object = object;
    def.read = read;
    def.write = write;
    // object and target are raw pointers and cannot show that the component has died; this Ref
    // can.
    def.guard = Ref<Object>(c);
    def.target = c;
    def.targetOwner = c->gameObject();
    def.endValue = endValue;
    def.duration = duration;
    def.axisMask = mask;
    def.snapping = snapping;
    def.what = what;
    return Tweens::Create(std::move(def));
}

}  // namespace

Tween DOFade(Graphic* graphic, float endAlpha, float duration) {
    // The same pointer goes in twice because the conversions differ: to void* it keeps the Graphic
    // address, to Component* it may be adjusted.
    return Make(graphic, graphic, "DOFade", TweenValueKind::Float, ReadGraphicAlpha,
                WriteGraphicAlpha, glm::vec4(endAlpha, 0, 0, 0), duration);
}

Tween DOColor(Graphic* graphic, const glm::vec4& endColor, float duration) {
    return Make(graphic, graphic, "DOColor", TweenValueKind::Vec4, ReadGraphicColor,
                WriteGraphicColor, endColor, duration);
}

Tween DOFade(CanvasGroup* group, float endAlpha, float duration) {
    return Make(group, group, "DOFade", TweenValueKind::Float, ReadGroupAlpha, WriteGroupAlpha,
                glm::vec4(endAlpha, 0, 0, 0), duration);
}

Tween DOFade(TextMesh3D* text, float endAlpha, float duration) {
    return Make(text, text, "DOFade", TweenValueKind::Float, ReadTextAlpha, WriteTextAlpha,
                glm::vec4(endAlpha, 0, 0, 0), duration);
}

Tween DOColor(TextMesh3D* text, const glm::vec4& endColor, float duration) {
    return Make(text, text, "DOColor", TweenValueKind::Vec4, ReadTextColor, WriteTextColor,
                endColor, duration);
}

Tween DOAnchorPos(RectTransform* rect, const glm::vec2& endValue, float duration, bool snapping) {
    // 0xF repeats the default mask, spelled out just to reach the snapping argument after it.
    return Make(rect, rect, "DOAnchorPos", TweenValueKind::Vec2, ReadAnchored, WriteAnchored,
                glm::vec4(endValue, 0, 0), duration, 0xF, snapping);
}

Tween DOAnchorPosX(RectTransform* rect, float endValue, float duration, bool snapping) {
    // Shares the Vec2 accessors with DOAnchorPos; the 0 for y is filler that mask 0x1 (bit 0, x)
    // leaves out. From (10, 40) with endValue 100 the tween heads for (100, 40), not (100, 0).
    return Make(rect, rect, "DOAnchorPosX", TweenValueKind::Vec2, ReadAnchored, WriteAnchored,
                glm::vec4(endValue, 0, 0, 0), duration, 0x1, snapping);
}

Tween DOAnchorPosY(RectTransform* rect, float endValue, float duration, bool snapping) {
    // Mask 0x2 is bit 1, y, so here the 0 for x is the filler.
    return Make(rect, rect, "DOAnchorPosY", TweenValueKind::Vec2, ReadAnchored, WriteAnchored,
                glm::vec4(0, endValue, 0, 0), duration, 0x2, snapping);
}

Tween DOSizeDelta(RectTransform* rect, const glm::vec2& endValue, float duration, bool snapping) {
    return Make(rect, rect, "DOSizeDelta", TweenValueKind::Vec2, ReadSize, WriteSize,
                glm::vec4(endValue, 0, 0), duration, 0xF, snapping);
}

}  // namespace engine
