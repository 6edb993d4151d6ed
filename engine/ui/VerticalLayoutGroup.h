#pragma once
// Lays the children of an element out top to bottom.

#include "engine/ui/LayoutGroup.h"

namespace engine {

/// A column layout (see LayoutGroup).
class VerticalLayoutGroup final : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

}  // namespace engine
