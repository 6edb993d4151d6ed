#pragma once
// A float with a base value and an ordered list of add and multiply modifiers. Holders keep a
// handle to their modifier and change or kill it later; listeners hear only real changes of the
// final value.

#include "engine/core/Event.h"

#include <memory>
#include <optional>
#include <vector>

namespace game {

/// Base value plus ordered modifiers; the final value is republished on every real change.
class ModifierValue {
public:
    /// What a modifier does to the running value.
    enum class Operation { Add = 0, Multiply = 1 };

    /// One modifier. Shared between the value and its holder, so a holder's handle stays valid
    /// after the modifier left the list.
    class ModifierBase {
    public:
        /// Kinds are held through this base.
        virtual ~ModifierBase() = default;

        /// Add or Multiply.
        Operation OperationType() const { return operationType_; }
        /// The operand of the operation.
        float OperationValue() const { return operationValue_; }
        /// True once killed: the modifier no longer counts and leaves the list at the next Update.
        bool KillFlag() const { return killFlag_; }

        /// Per-frame hook, called from ModifierValue::Update; nothing in the base.
        virtual void OnUpdate() {}
        /// Sets the operand; takes effect at the value's next recompute.
        void ChangeOperationValue(float value) { operationValue_ = value; }
        /// Sets the operand to the identity of the operation (0 for Add, 1 for Multiply).
        void ResetOperationValue() { operationValue_ = Identity(operationType_); }
        /// Stops the modifier from counting.
        void Kill() { killFlag_ = true; }
        /// The value after this modifier (unchanged when killed).
        float ApplyModifier(float value) const;

        /// 0 for Add, 1 for Multiply: the operand that changes nothing.
        static float Identity(Operation operation) {
            return operation == Operation::Multiply ? 1.0f : 0.0f;
        }

    protected:
        /// The identity operand when operationValue is absent.
        ModifierBase(Operation operation, std::optional<float> operationValue);

    private:
        Operation operationType_;
        float operationValue_;
        bool killFlag_ = false;
    };

    /// A modifier that stays until killed.
    class StandardModifier final : public ModifierBase {
    public:
        /// The identity operand when operationValue is absent.
        StandardModifier(Operation operation, std::optional<float> operationValue)
            : ModifierBase(operation, operationValue) {}
    };

    /// A modifier that kills itself once the game (scaled) time reaches its end time.
    class TimedModifier final : public ModifierBase {
    public:
        /// Ends durationSeconds of game time from now.
        TimedModifier(Operation operation, std::optional<float> operationValue,
                      float durationSeconds);
        /// Game time at which it ends, seconds.
        double EndTime() const { return _endTime; }
        /// Kills the modifier once the game time is at or past EndTime.
        void OnUpdate() override;

    private:
        double _endTime;
    };

    /// BaseValue = FinalValue = initialValue, no modifiers.
    explicit ModifierValue(float initialValue = 0.0f)
        : baseValue_(initialValue), finalValue_(initialValue) {}
    ModifierValue(const ModifierValue&) = delete;
    ModifierValue& operator=(const ModifierValue&) = delete;

    /// The value before modifiers.
    float BaseValue() const { return baseValue_; }
    /// The value after modifiers, as last published.
    float FinalValue() const { return finalValue_; }
    /// FinalValue rounded down (2.9 -> 2, -0.5 -> -1).
    int FinalValueAsInt() const;
    /// Modifiers in insertion order (killed ones stay until the next Update).
    const std::vector<std::shared_ptr<ModifierBase>>& Modifiers() const { return _modifiers; }

    /// Sets the base and recomputes.
    void SetBaseValue(float value);
    /// Appends a standard modifier (identity operand when none is given), recomputes, returns it.
    std::shared_ptr<ModifierBase> AddModifier(Operation operation,
                                              std::optional<float> operationValue = std::nullopt);
    /// Appends a modifier that ends after durationSeconds of game time, recomputes, returns it.
    std::shared_ptr<ModifierBase> AddTimedModifier(
        Operation operation, float durationSeconds,
        std::optional<float> operationValue = std::nullopt);
    /// Kills and removes every modifier at once, then recomputes.
    void KillAllModifiers();
    /// Per frame: each modifier's OnUpdate, then drop killed ones, then recompute.
    void Update();

    /// Raised with the new final value whenever it really changes.
    engine::Event<float> OnValueChanged;

private:
    void UpdateFinalValue();

    float baseValue_;
    float finalValue_;
    std::vector<std::shared_ptr<ModifierBase>> _modifiers;
};

}  // namespace game
