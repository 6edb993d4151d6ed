#pragma once
// One row of an offer's stat comparison: the value now and the value the offer gives, the
// latter coloured when it is higher.

#include "engine/core/Object.h"
#include "engine/ui/UIBehaviour.h"

#include <glm/vec4.hpp>

namespace engine {
class Text;
}

namespace game {

/// A before / after stat row.
class PopupStatInfoLine final : public engine::UIBehaviour {
public:
    /// The value now.
    engine::Ref<engine::Text> previousValueText;
    /// The value after the offer.
    engine::Ref<engine::Text> nextValueText;
    /// Colour of a next value that is not higher.
    glm::vec4 sameValueColor{0.2f, 0.2f, 0.2f, 1.0f};
    /// Colour of a higher next value.
    glm::vec4 higherValueColor{0.07f, 0.6f, 0.0f, 1.0f};

    /// True after the first SetValues.
    bool IsInitialized() const { return isInitialized_; }

    /// Shows the row (unless hidden) with "0" or the previous value and the next value, the
    /// next coloured higher when there was no previous or it grew.
    void SetValues(bool isHidden, bool isPreviousEmpty, float previous, float next);

private:
    bool isInitialized_ = false;
};

}  // namespace game
