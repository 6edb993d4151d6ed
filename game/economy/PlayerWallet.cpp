/*
 * Keeps a currency amount that changes through one routine, and formats money texts. The add
 * methods first turn an income into a final amount; they, purchases and exact sets then pass
 * through the screen or world entry point into ApplyChange, which checks, clamps at zero, stores
 * and raises OnCurrencyChanged in that order. A saved wallet treats the store as the source of
 * truth and reads it again at each query, while an unsaved one lives in _currencyAmount. The
 * income multiplier affects raw incomes and raw display values, not prices or exact amounts.
 */
#include "game/economy/PlayerWallet.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/flow/PersistentStore.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace game {

PlayerWallet::PlayerWallet(std::string dataPrefKey, int initialAmount, int iconIndex,
                           bool isDataSaved)
    : _dataPrefKey(std::move(dataPrefKey)),
      _initialAmount(initialAmount),
      _iconIndex(iconIndex),
      _isDataSaved(isDataSaved) {}

// For a saved wallet the mutable member is just a copy of the last read or write, refreshed here.
// An unsaved wallet starts at 0, because _initialAmount serves only as the default of the store
// read.
float PlayerWallet::CurrencyAmount() const {
    if (_isDataSaved)
        _currencyAmount =
            PersistentStore::GetFloat(_dataPrefKey, static_cast<float>(_initialAmount));
    return _currencyAmount;
}

bool PlayerWallet::StoreAmount(float amount) {
    // The member changes only after the store accepted the write, so a refusal leaves it at the
    // old amount; an unsaved wallet skips the store and cannot fail here.
    if (_isDataSaved && !PersistentStore::SetFloat(_dataPrefKey, amount)) return false;
    _currencyAmount = amount;
    return true;
}

// With a multiplier of 1.5, an Amount of 10 gives 15 when raw and 10 otherwise. Amounts handed
// straight to the ChangeCurrencyInternal methods are not scaled, so they must already be final.
float PlayerWallet::GetFinalAmount(const IncomeData& income) const {
    return income.IsRawIncome ? income.Amount * incomeMultiplier_ : income.Amount;
}

bool PlayerWallet::AddCurrency(const IncomeData& income) {
    return ChangeCurrencyInternalScreen(GetFinalAmount(income), income.SourceID,
                                        CurrencyAnimation::None);
}

bool PlayerWallet::AddCurrencyWithBlast(const IncomeData& income, const glm::vec3& worldPosition) {
    return ChangeCurrencyInternalWorld(GetFinalAmount(income), income.SourceID,
                                       CurrencyAnimation::Blast, worldPosition);
}

bool PlayerWallet::AddCurrencyWithBlast(const IncomeData& income, const glm::vec2& screenPosition) {
    return ChangeCurrencyInternalScreen(GetFinalAmount(income), income.SourceID,
                                        CurrencyAnimation::Blast, screenPosition);
}

bool PlayerWallet::AddCurrencyWithSimpleAnim(const IncomeData& income,
                                             const glm::vec3& worldPosition) {
    return ChangeCurrencyInternalWorld(GetFinalAmount(income), income.SourceID,
                                       CurrencyAnimation::Text, worldPosition);
}

bool PlayerWallet::AddCurrencyWithSimpleAnim(const IncomeData& income,
                                             const glm::vec2& screenPosition) {
    return ChangeCurrencyInternalScreen(GetFinalAmount(income), income.SourceID,
                                        CurrencyAnimation::Text, screenPosition);
}

bool PlayerWallet::ChangeCurrencyInternalScreen(float changeAmount, std::string_view sourceID,
                                                CurrencyAnimation animation,
                                                std::optional<glm::vec2> screenPosition) {
    return ApplyChange(changeAmount, sourceID, animation, screenPosition, std::nullopt);
}

bool PlayerWallet::ApplyChange(float changeAmount, std::string_view sourceID,
                               CurrencyAnimation animation, std::optional<glm::vec2> screenPosition,
                               std::optional<glm::vec3> worldPosition) {
    // NaN would slip past both the minimum-size test and the clamp, since comparisons with it are
    // false, and would end up in the store.
    if (!std::isfinite(changeAmount)) {
        engine::Log::Error("PlayerWallet '{}': refused a change of {} (source '{}')", _dataPrefKey,
                           changeAmount, sourceID);
        return false;
    }
    if (std::fabs(changeAmount) < kMinimumChange) return true;

    const float start = CurrencyAmount();
    float result = start + changeAmount;
    if (result < 0.0f) result = 0.0f;  // overspending takes what is there, never more
    if (!StoreAmount(result)) {
        // The store still holds the old amount; keep it rather than inventing one, and tell
        // the caller that nothing was paid or charged.
        engine::Log::Error(
            "PlayerWallet '{}': the change of {} (source '{}') was not stored; the "
            "amount stays {}",
            _dataPrefKey, changeAmount, sourceID, start);
        return false;
    }

    // Taken from the clamped result: with 5 in the wallet, a change of -8 stores 0 and reports -5.
    // Charging an empty wallet therefore applies 0, which returns true without an event.
    const float applied = result - start;
    if (std::fabs(applied) < kMinimumChange) return true;

    TransactionData record;
    record.SourceID = std::string(sourceID);
    record.StartAmount = start;
    record.ChangeAmount = applied;
    record.FinalAmount = start + applied;
    record.IsIncremented = applied >= 0.0f;
    record.CurrencyAnimation = animation;
    record.ScreenPosition = screenPosition;
    record.WorldPosition = worldPosition;
    // Raised after the amount is stored, so a listener that asks the wallet gets the new amount.
    // The record is a local, so a listener that wants to keep it must copy it.
    OnCurrencyChanged(this, record);
    return true;
}

bool PlayerWallet::ChangeCurrencyInternalWorld(float changeAmount, std::string_view sourceID,
                                               CurrencyAnimation animation,
                                               const glm::vec3& worldPosition) {
    return ApplyChange(changeAmount, sourceID, animation, std::nullopt, worldPosition);
}

bool PlayerWallet::HaveEnoughBalance(int price) const {
    if (price < 0) return false;
    return CurrencyAmount() >= static_cast<float>(price);
}

bool PlayerWallet::TryPurchase(int price, std::string_view sourceID) {
    // The balance test has to come first, because ApplyChange would clamp a price that is too high
    // and still report success. A price of 0 succeeds without an event, its change being below
    // kMinimumChange.
    if (!HaveEnoughBalance(price)) return false;
    return ChangeCurrencyInternalScreen(-static_cast<float>(price), sourceID,
                                        CurrencyAnimation::Text);
}

bool PlayerWallet::SetExactCurrency(float amount) {
    // Expressed as a difference so that it takes the common path: going from 250 to 100 applies
    // -150. The empty source makes IsValidTransactionData false for the record.
    return ChangeCurrencyInternalScreen(amount - CurrencyAmount(), {}, CurrencyAnimation::None);
}

std::string PlayerWallet::IconTag() const {
    return "<sprite=" + std::to_string(_iconIndex) + ">";
}

std::string PlayerWallet::CreateTextWithIcon(int value, bool isRawValue,
                                             IconPlacement iconPlacement,
                                             bool useKiloFormat) const {
    std::string text;
    if (iconPlacement == IconPlacement::Before) text += IconTag() + " ";
    int shown = value;
    if (isRawValue) {
        // The product is floored and clamped in double before the cast, which would be undefined
        // outside the range of int; 7 at a multiplier of 1.5 gives 10.5 and shows 10.
        const double scaled =
            std::floor(static_cast<double>(value) * static_cast<double>(incomeMultiplier_));
        if (std::isnan(scaled))
            shown = 0;
        else if (scaled >= static_cast<double>(std::numeric_limits<int>::max()))
            shown = std::numeric_limits<int>::max();
        else if (scaled <= static_cast<double>(std::numeric_limits<int>::min()))
            shown = std::numeric_limits<int>::min();
        else
            shown = static_cast<int>(scaled);
    }
    text += useKiloFormat ? KiloFormatNumber(shown) : engine::Format::Number(shown, "0");
    if (iconPlacement == IconPlacement::After) text += " " + IconTag();
    return text;
}

std::string PlayerWallet::CreateTextWithIcon(float value, bool isRawValue,
                                             IconPlacement iconPlacement) const {
    std::string text;
    WriteTextWithIcon(text, value, isRawValue, iconPlacement);
    return text;
}

void PlayerWallet::WriteTextWithIcon(std::string& out, float value, bool isRawValue,
                                     IconPlacement iconPlacement) const {
    // The pieces are short (the icon tag and the number fit a string's inline buffer), so a
    // kept `out` makes a pickup's text without allocating.
    out.clear();
    if (iconPlacement == IconPlacement::Before) {
        out += IconTag();
        out += ' ';
    }
    out += '+';
    out += engine::Format::Number(isRawValue ? value * incomeMultiplier_ : value, "F1");
    if (iconPlacement == IconPlacement::After) {
        out += ' ';
        out += IconTag();
    }
}

std::string PlayerWallet::KiloFormatNumber(int number) {
    const double n = number;
    // Tested from the largest threshold down, so the first match picks the unit and the decimals:
    // 123456 gives "123.5k" and 2500000 gives "2.5M". Negative numbers match none of these.
    if (number >= 100'000'000) return engine::Format::Number(n / 1'000'000.0, "0.#M");
    if (number >= 1'000'000) return engine::Format::Number(n / 1'000'000.0, "0.##M");
    if (number >= 100'000) return engine::Format::Number(n / 1000.0, "0.#k");
    if (number >= 1000) return engine::Format::Number(n / 1000.0, "0.##k");
    // Below a thousand either way there is no group separator: the plain digits, written
    // without the general formatter's working strings (the coin counter shows every step).
    if (number > -1000) {
        // The longest text here is "-999", four characters, so the buffer is large enough.
        // to_chars writes no terminator, hence the end taken from written.ptr.
        char digits[8];
        const auto written = std::to_chars(digits, digits + sizeof digits, number);
        return std::string(digits, written.ptr);
    }
    return engine::Format::Number(number, "#,0");
}

}  // namespace game
