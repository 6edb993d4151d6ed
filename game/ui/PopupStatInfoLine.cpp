/*
 * Fills one before / after stat row and picks its visibility, texts and next-value colour from the
 * arguments alone.
 */
#include "game/ui/PopupStatInfoLine.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ui/RewardedMoneyMultiplierWidget.h"

#include <limits>

namespace game {

void PopupStatInfoLine::SetValues(bool isHidden, bool isPreviousEmpty, float previous, float next) {
    isInitialized_ = true;
    gameObject()->SetActive(!isHidden);
    if (engine::Text* text = previousValueText.Get())
        text->SetText(isPreviousEmpty ? std::string("0")
                                      : RewardedMoneyMultiplierWidget::ShortNumber(previous));
    if (engine::Text* text = nextValueText.Get()) {
        text->SetText(RewardedMoneyMultiplierWidget::ShortNumber(next));
        // The threshold is the smallest normal positive float, so practically any rise counts: 10
        // to 10.5 is higher, 10 to 10 or to 9 is not.
        const bool higher = isPreviousEmpty || next - previous > std::numeric_limits<float>::min();
        text->SetColor(higher ? higherValueColor : sameValueColor);
    }
}

}  // namespace game
