/*
 * Folds an ordered list of add and multiply modifiers over a base value and publishes the result
 * when it changes. Setting the base, adding a modifier, killing all and the per-frame Update each
 * end in UpdateFinalValue, which compares, stores and announces the new value. Changing or killing
 * a modifier through its handle starts no recompute, so the final value follows at the next of
 * those calls.
 */
#include "game/economy/ModifierValue.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"

#include <cmath>
#include <limits>

namespace game {

ModifierValue::ModifierBase::ModifierBase(Operation operation, std::optional<float> operationValue)
    : operationType_(operation), operationValue_(operationValue.value_or(Identity(operation))) {}

float ModifierValue::ModifierBase::ApplyModifier(float value) const {
    if (killFlag_) return value;
    return operationType_ == Operation::Multiply ? operationValue_ * value
                                                 : operationValue_ + value;
}

ModifierValue::TimedModifier::TimedModifier(Operation operation,
                                            std::optional<float> operationValue,
                                            float durationSeconds)
    : ModifierBase(operation, operationValue),
      _endTime(engine::Time::Current().time + static_cast<double>(durationSeconds)) {
    // This is reported, not corrected: with a NaN or positive infinite end time the test in
    // OnUpdate stays false, so the modifier lasts until something else kills it.
    if (!std::isfinite(durationSeconds))
        engine::Log::Warning("TimedModifier: non-finite duration {}", durationSeconds);
}

void ModifierValue::TimedModifier::OnUpdate() {
    if (engine::Time::Current().time >= _endTime) Kill();
}

int ModifierValue::FinalValueAsInt() const {
    const double floored = std::floor(static_cast<double>(finalValue_));
    if (std::isnan(floored)) return 0;
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined; 3e9 gives 2147483647.
    if (floored >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (floored <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(floored);
}

void ModifierValue::SetBaseValue(float value) {
    baseValue_ = value;
    UpdateFinalValue();
}

std::shared_ptr<ModifierValue::ModifierBase> ModifierValue::AddModifier(
    Operation operation, std::optional<float> operationValue) {
    auto modifier = std::make_shared<StandardModifier>(operation, operationValue);
    _modifiers.push_back(modifier);
    UpdateFinalValue();
    return modifier;
}

std::shared_ptr<ModifierValue::ModifierBase> ModifierValue::AddTimedModifier(
    Operation operation, float durationSeconds, std::optional<float> operationValue) {
    auto modifier = std::make_shared<TimedModifier>(operation, operationValue, durationSeconds);
    _modifiers.push_back(modifier);
    UpdateFinalValue();
    return modifier;
}

void ModifierValue::KillAllModifiers() {
    // Holders may still keep handles: mark them killed so the handles tell the truth.
    for (auto& modifier : _modifiers) modifier->Kill();
    _modifiers.clear();
    UpdateFinalValue();
}

void ModifierValue::Update() {
    // Index loop: an OnUpdate may add modifiers to this value.
    for (std::size_t i = 0; i < _modifiers.size(); ++i) {
        // The copied pointer keeps the modifier alive while its OnUpdate runs, even if that call
        // changes the list.
        auto keep = _modifiers[i];
        keep->OnUpdate();
    }
    // Walking backwards keeps the indices still to be visited valid after an erase.
    for (std::size_t i = _modifiers.size(); i-- > 0;)
        if (_modifiers[i]->KillFlag()) _modifiers.erase(_modifiers.begin() + static_cast<long>(i));
    UpdateFinalValue();
}

void ModifierValue::UpdateFinalValue() {
    float value = baseValue_;
    // Insertion order matters: base 10 with Add 5 then Multiply 2 gives 30, while the reverse
    // order gives 25.
    for (const auto& modifier : _modifiers) value = modifier->ApplyModifier(value);
    if (engine::Format::Approximately(value, finalValue_)) return;
    // Set before the event, so a listener that reads FinalValue sees the new value.
    finalValue_ = value;
    OnValueChanged(value);
}

}  // namespace game
