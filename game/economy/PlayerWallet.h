#pragma once
// The player's soft currency. Every change goes through one routine that clamps the amount at
// zero, stores it at once and raises one change event with the applied change. The wallet also
// builds the short money texts with an inline currency icon used all over the UI.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/economy/IncomeData.h"
#include "game/economy/TransactionData.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace game {

/// A float amount of soft currency, never below 0, kept under its data key in the world's
/// key-value store (or in memory when saving is off).
class PlayerWallet final : public engine::Object {
public:
    using TransactionData = game::TransactionData;
    using IncomeData = game::IncomeData;
    using CurrencyAnimation = game::CurrencyAnimation;

    /// Where the currency icon goes in a money text.
    enum class IconPlacement { Before = 0, After = 1 };

    /// Changes smaller than this in size (before or after clamping) are dropped.
    static constexpr float kMinimumChange = 0.000001f;

    /// A wallet under dataPrefKey; a saved wallet reads initialAmount while the key is missing.
    PlayerWallet(std::string dataPrefKey, int initialAmount, int iconIndex,
                 bool isDataSaved = true);

    /// Key of the amount in the store.
    const std::string& DataPrefKey() const { return _dataPrefKey; }
    /// Amount of a saved wallet whose key does not exist yet.
    int InitialAmount() const { return _initialAmount; }
    /// Index of the currency icon in the inline sprite set.
    int IconIndex() const { return _iconIndex; }
    /// Whether the amount lives in the store.
    bool IsDataSaved() const { return _isDataSaved; }

    /// Scales raw income and raw display values (1 at start; not stored).
    float IncomeMultiplier() const { return incomeMultiplier_; }
    /// Sets the multiplier; nothing else happens.
    void SetIncomeMultiplier(float multiplier) { incomeMultiplier_ = multiplier; }

    /// The amount: read from the store at every call when saving is on.
    float CurrencyAmount() const;

    /// Amount x IncomeMultiplier for raw income, else Amount.
    float GetFinalAmount(const IncomeData& income) const;
    /// Adds the income without animation. False when the change could not be stored.
    bool AddCurrency(const IncomeData& income);
    /// Adds the income, flying it to the counter from a world point (projected by the main camera).
    bool AddCurrencyWithBlast(const IncomeData& income, const glm::vec3& worldPosition);
    /// Adds the income, flying it to the counter from a screen point (pixels).
    bool AddCurrencyWithBlast(const IncomeData& income, const glm::vec2& screenPosition);
    /// Adds the income with the light text animation starting at a world point.
    bool AddCurrencyWithSimpleAnim(const IncomeData& income, const glm::vec3& worldPosition);
    /// Adds the income with the light text animation starting at a screen point (pixels).
    bool AddCurrencyWithSimpleAnim(const IncomeData& income, const glm::vec2& screenPosition);

    /// The single change routine: clamps at 0, stores, raises OnCurrencyChanged with the applied
    /// change. True when the change was applied or too small to matter; false (logged, amount
    /// and store unchanged, no event) when it is not a finite number or could not be stored.
    bool ChangeCurrencyInternalScreen(float changeAmount, std::string_view sourceID,
                                      CurrencyAnimation animation,
                                      std::optional<glm::vec2> screenPosition = std::nullopt);
    /// The change routine with the animation's start point in the world (reported as
    /// WorldPosition; the UI turns it into a screen point).
    bool ChangeCurrencyInternalWorld(float changeAmount, std::string_view sourceID,
                                     CurrencyAnimation animation, const glm::vec3& worldPosition);

    /// False for a negative price; otherwise CurrencyAmount >= price.
    bool HaveEnoughBalance(int price) const;
    /// Takes price with the Text animation. False (nothing changes) without enough balance or
    /// when the payment could not be stored.
    bool TryPurchase(int price, std::string_view sourceID);
    /// Sets the amount (no source, no animation). False when it could not be stored.
    bool SetExactCurrency(float amount);
    /// SetExactCurrency(0).
    bool ResetCurrencyAmount() { return SetExactCurrency(0.0f); }

    /// Money text of an integer: optional icon before, the value (x multiplier, rounded down,
    /// when raw) in the kilo format or as plain digits, optional icon after.
    std::string CreateTextWithIcon(int value, bool isRawValue,
                                   IconPlacement iconPlacement = IconPlacement::After,
                                   bool useKiloFormat = true) const;
    /// Money text of a float: optional icon before, "+", the value (x multiplier when raw) with
    /// one decimal, optional icon after.
    std::string CreateTextWithIcon(float value, bool isRawValue,
                                   IconPlacement iconPlacement = IconPlacement::After) const;
    /// The float money text into `out` (replacing what it held, keeping its storage).
    void WriteTextWithIcon(std::string& out, float value, bool isRawValue,
                           IconPlacement iconPlacement = IconPlacement::After) const;

    /// Short number text: "1.23k", "123.5k", "2.5M", "150M"; below 1000 digits with thousands
    /// separators ("999", "-1,234").
    static std::string KiloFormatNumber(int number);

    /// Raised after every applied change with this wallet and the change record.
    engine::Event<PlayerWallet*, const TransactionData&> OnCurrencyChanged;

private:
    bool ApplyChange(float changeAmount, std::string_view sourceID, CurrencyAnimation animation,
                     std::optional<glm::vec2> screenPosition,
                     std::optional<glm::vec3> worldPosition);
    std::string IconTag() const;
    bool StoreAmount(float amount);

    const std::string _dataPrefKey;
    const int _initialAmount;
    const int _iconIndex;
    const bool _isDataSaved;
    float incomeMultiplier_ = 1.0f;
    mutable float _currencyAmount = 0.0f;
};

}  // namespace game
