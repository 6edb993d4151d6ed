/*
 * Funnels every setter through one helper that stores a value and marks the canvas layout as
 * changed only when it differs. Enabling and disabling the component end in the same Changed call.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/ui/Canvas.h"

namespace engine {

template <typename T>
void LayoutElement::Set(T& field, T value) {
    // Values are compared as they are: going from -1 to -2 still marks the layout, though both
    // mean "not set".
    if (field == value) return;
    field = value;
    Changed();
}

void LayoutElement::Changed() {
    Canvas::MarkLayoutChanged(transform());
}

void LayoutElement::SetIgnoreLayout(bool value) {
    Set(ignoreLayout_, value);
}
void LayoutElement::SetMinWidth(float value) {
    Set(minWidth_, value);
}
void LayoutElement::SetMinHeight(float value) {
    Set(minHeight_, value);
}
void LayoutElement::SetPreferredWidth(float value) {
    Set(preferredWidth_, value);
}
void LayoutElement::SetPreferredHeight(float value) {
    Set(preferredHeight_, value);
}
void LayoutElement::SetFlexibleWidth(float value) {
    Set(flexibleWidth_, value);
}
void LayoutElement::SetFlexibleHeight(float value) {
    Set(flexibleHeight_, value);
}

}  // namespace engine
