/*
 * Copies a parameter bag value by value into a new `KestrelParameters`, which shares nothing with
 * its source.
 */
#include "marketing/analytics/KestrelHelper.h"

#include "marketing/Parameters.h"

namespace VornGames::Marketing::Analytics {

std::optional<KestrelParameters> KestrelHelper::ConvertForKestrel(const Parameters* parameters) {
    if (!parameters) return std::nullopt;
    KestrelParameters bag;
    // `Set` is overloaded by value type, so a key used for both a text and an integer survives in
    // both lists.
    for (const auto& [key, value] : parameters->stringVals()) bag.Set(key, value);
    for (const auto& [key, value] : parameters->intVals()) bag.Set(key, value);
    for (const auto& [key, value] : parameters->doubleVals()) bag.Set(key, value);
    bag.SetCustomString(parameters->customData());
    return bag;
}

}  // namespace VornGames::Marketing::Analytics
