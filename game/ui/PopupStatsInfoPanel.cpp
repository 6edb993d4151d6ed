/*
 * Turns the current and offered gun data into three stat rows and a level label. The offered data
 * is copied first so its rate can be adjusted, then one lambda applies the same hiding rule and
 * the same choice of base or real values to each row.
 */
#include "game/ui/PopupStatsInfoPanel.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/flow/GameConfigs.h"
#include "game/player/GunData.h"
#include "game/ui/PopupStatInfoLine.h"

#include <fmt/format.h>

#include <cmath>

namespace game {
void PopupStatsInfoPanel::SetStatValues(const GunData& current, const GunData& offeredIn,
                                        bool setRateValueToIncremental) {
    GunData offered = offeredIn;
    // A negative level index stands for no current gun, so the rows show "0" as the previous
    // value.
    const bool previousEmpty = current.levelIndex < 0;
    if (setRateValueToIncremental) {
        // With a current rate of 5, an offered 3 becomes 5 + 2 = 7, while an offered 8 stays 8.
        offered.rate = current.rate + std::abs(offered.rate - current.rate);
        offered.rateProjectileCount =
            current.rateProjectileCount +
            std::abs(offered.rateProjectileCount - current.rateProjectileCount);
    }
    const GameConfigs& c = GameConfigs::Live();
    const bool real = c.OfferPopupsDisplayRealValues;
    const float m = c.OfferPopupsRealValueMultiplier;
    auto fill = [&](const engine::Ref<PopupStatInfoLine>& line, float curBase, float offBase,
                    float curReal, float offReal) {
        // Hiding looks at the base stats even when the real values are the ones displayed.
        if (PopupStatInfoLine* row = line.Get())
            row->SetValues(curBase < 0.0f || offBase < 0.0f, previousEmpty,
                           real ? m * curReal : curBase, real ? m * offReal : offBase);
    };
    fill(powerStatInfoLine, current.power, offered.power, current.powerDamage, offered.powerDamage);
    fill(rateStatInfoLine, current.rate, offered.rate, current.rateProjectileCount,
         offered.rateProjectileCount);
    fill(rangeStatInfoLine, current.range, offered.range, current.rangeDistance,
         offered.rangeDistance);
    if (engine::Text* text = levelText.Get()) {
        text->gameObject()->SetActive(true);
        // Level indices start at 0, so index 4 reads "Level 5".
        text->SetText(fmt::format(kLevelTextTemplate, offered.levelIndex + 1));
    }
}

}  // namespace game
