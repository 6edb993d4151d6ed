/*
 * Parses arbitrary markup at a base size of 36, then aborts if a run's size is negative or not
 * finite, or if the estimated block is not finite.
 */
#include "FuzzQuiet.h"
#include "FuzzTargets.h"

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace fuzz {

int RichText(const std::uint8_t* data, std::size_t size) {
    Quiet();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::TextStyle base;
    base.size = 36.0f;
    const auto runs = engine::RichText::Parse(text, base);
    for (const auto& run : runs)
        if (!(run.style.size >= 0.0f) || !std::isfinite(run.style.size)) std::abort();
    // Checked separately because finite sizes can still overflow once multiplied and summed.
    const auto extent = engine::Text::EstimateSize(runs);
    if (!std::isfinite(extent.x) || !std::isfinite(extent.y)) std::abort();
    return 0;
}

}  // namespace fuzz
