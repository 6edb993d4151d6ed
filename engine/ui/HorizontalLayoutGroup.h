#pragma once
// Lays the children of an element out left to right.

#include "engine/ui/LayoutGroup.h"

namespace engine {

/// A row layout (see LayoutGroup).
class HorizontalLayoutGroup final : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

}  // namespace engine
