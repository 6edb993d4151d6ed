#pragma once
// Money paid into a wallet, before the wallet's income multiplier.

#include <string>
#include <utility>

namespace game {

/// An income: its source, its amount and whether the income multiplier scales it.
struct IncomeData {
    /// Where the money comes from (analytics source).
    std::string SourceID;
    /// Amount of soft currency.
    float Amount = 0.0f;
    /// When true the wallet multiplies Amount by its income multiplier.
    bool IsRawIncome = false;

    /// No source, amount 0, not raw.
    IncomeData() = default;
    /// An income from sourceID of amount, scaled by the multiplier when isRawIncome.
    IncomeData(std::string sourceID, float amount, bool isRawIncome)
        : SourceID(std::move(sourceID)), Amount(amount), IsRawIncome(isRawIncome) {}

    /// Amount >= 0.
    bool IsValidIncomeData() const { return Amount >= 0.0f; }
};

}  // namespace game
