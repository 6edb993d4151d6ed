#pragma once
// The stat comparison of a stat offer: the gun level it gives and a before / after row per
// stat (power, rate, range).

#include "engine/core/Object.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {
class Text;
}

namespace game {

struct GunData;
class PopupStatInfoLine;

/// Stat comparison panel.
class PopupStatsInfoPanel final : public engine::UIBehaviour {
public:
    /// Template of the level text; {0} is the offered level + 1.
    static constexpr const char* kLevelTextTemplate = "Level {0}";

    /// Shows the offered level.
    engine::Ref<engine::Text> levelText;
    /// Power row.
    engine::Ref<PopupStatInfoLine> powerStatInfoLine;
    /// Fire-rate row.
    engine::Ref<PopupStatInfoLine> rateStatInfoLine;
    /// Range row.
    engine::Ref<PopupStatInfoLine> rangeStatInfoLine;

    /// Fills the rows from the current and the offered data. With incremental rate the offered
    /// rate is the current one plus the size of the change, so it never shows as a drop. Rows
    /// whose stat is negative in either data are hidden; values are the real ones (times
    /// OfferPopupsRealValueMultiplier) when OfferPopupsDisplayRealValues is on.
    void SetStatValues(const GunData& current, const GunData& offered,
                       bool setRateValueToIncremental);
};

}  // namespace game
