/*
 * Gives typed access to a value that lives elsewhere: reads call the bound getter and writes call
 * the bound setter, so nothing is cached here. Each setter follows the same path: check the kind,
 * check that a setter exists, limit numbers to the range, write, then tell the owning container,
 * which must therefore outlive the option. Hint setters return the option for chaining. WriteBack
 * bypasses this path and calls the binding directly.
 */
#include "engine/platform/DebugOption.h"

#include "engine/core/Log.h"
#include "engine/platform/DebugOptionContainer.h"

#include <algorithm>
#include <cmath>

namespace engine {

const char* DebugOptionKindName(DebugOptionKind kind) {
    switch (kind) {
        case DebugOptionKind::Int:
            return "int";
        case DebugOptionKind::Float:
            return "float";
        case DebugOptionKind::Bool:
            return "bool";
        case DebugOptionKind::Text:
            return "text";
        case DebugOptionKind::Action:
            return "action";
    }
    // Reached only by a value outside the enum; leaving out a default case lets the compiler warn
    // when a new kind is not handled.
    return "?";
}

DebugOption::DebugOption(DebugOptionContainer& owner, std::string name, std::string category,
                         Binding binding)
    : owner_(&owner),
      name_(std::move(name)),
      category_(std::move(category)),
      binding_(std::move(binding)) {}

bool DebugOption::IsReadOnly() const {
    return std::visit(
        [](const auto& b) {
            // ActionBinding has no set member, so the other branch would not compile for it. An
            // action therefore counts as not read-only, and ForceApplies has to test for it
            // separately.
            if constexpr (std::is_same_v<std::decay_t<decltype(b)>, ActionBinding>) {
                return false;
            } else {
                return !b.set;
            }
        },
        binding_);
}

DebugOption& DebugOption::SetDisplayName(std::string displayName) {
    displayName_ = std::move(displayName);
    return *this;
}

DebugOption& DebugOption::SetSortPriority(int priority) {
    sortPriority_ = priority;
    return *this;
}

DebugOption& DebugOption::SetRange(double min, double max) {
    // NaN has no order, so neither the swap below nor later clamping would work with it. Infinity
    // is accepted: [1, infinity] limits only the lower end.
    if (std::isnan(min) || std::isnan(max)) {
        Log::Error("DebugOption '{}': range [{}, {}] refused", name_, min, max);
        return *this;
    }
    // Affects later writes only; the current value is not clamped when the range is set.
    hasRange_ = true;
    rangeMin_ = std::min(min, max);
    rangeMax_ = std::max(min, max);
    return *this;
}

DebugOption& DebugOption::SetIncrement(double increment) {
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    if (!(increment > 0.0) || !std::isfinite(increment)) {
        Log::Error("DebugOption '{}': increment {} refused; keeping {}", name_, increment,
                   increment_);
        return *this;
    }
    increment_ = increment;
    return *this;
}

DebugOption& DebugOption::SetForceApply(bool forceApply) {
    forceApply_ = forceApply;
    return *this;
}

// Guards the std::get calls, which would throw on the wrong alternative. Kind() is the variant's
// index cast to the enum, so DebugOptionKind and Binding must list their entries in the same
// order.
bool DebugOption::CheckKind(DebugOptionKind wanted, const char* operation) const {
    if (Kind() == wanted) return true;
    Log::Error("DebugOption '{}' in '{}': {} on a {} option", name_, owner_->Name(), operation,
               DebugOptionKindName(Kind()));
    return false;
}

bool DebugOption::CheckWritable() const {
    if (!IsReadOnly()) return true;
    Log::Warning("DebugOption '{}' in '{}' is read-only", name_, owner_->Name());
    return false;
}

// An option bound without a getter reads as 0, with no log line; the other getters likewise fall
// back to their type's empty value.
int DebugOption::GetInt() const {
    if (!CheckKind(DebugOptionKind::Int, "GetInt")) return 0;
    const auto& b = std::get<IntBinding>(binding_);
    return b.get ? b.get() : 0;
}

float DebugOption::GetFloat() const {
    if (!CheckKind(DebugOptionKind::Float, "GetFloat")) return 0.0f;
    const auto& b = std::get<FloatBinding>(binding_);
    return b.get ? b.get() : 0.0f;
}

bool DebugOption::GetBool() const {
    if (!CheckKind(DebugOptionKind::Bool, "GetBool")) return false;
    const auto& b = std::get<BoolBinding>(binding_);
    return b.get ? b.get() : false;
}

std::string DebugOption::GetText() const {
    if (!CheckKind(DebugOptionKind::Text, "GetText")) return {};
    const auto& b = std::get<TextBinding>(binding_);
    return b.get ? b.get() : std::string();
}

bool DebugOption::SetInt(int value) {
    // The kind is checked first and the test stops there, so a wrong kind logs one message rather
    // than two.
    if (!CheckKind(DebugOptionKind::Int, "SetInt") || !CheckWritable()) return false;
    // Fractional bounds round inward, so the result stays inside the range: with [0.5, 3.7] the
    // limits are 1 and 3, and writing 5 stores 3.
    if (hasRange_) {
        // Clamp in double so a range wider than int cannot overflow.
        value = static_cast<int>(
            std::clamp(static_cast<double>(value), std::ceil(rangeMin_), std::floor(rangeMax_)));
    }
    std::get<IntBinding>(binding_).set(value);
    // Sent after the write, so a listener that reads the option gets what the setter made of it.
    // It is sent even if the value did not change.
    owner_->NotifyPropertyChanged(name_);
    return true;
}

bool DebugOption::SetFloat(float value) {
    if (!CheckKind(DebugOptionKind::Float, "SetFloat") || !CheckWritable()) return false;
    // Needed because clamping would let NaN through. Infinity is not refused: a range brings it to
    // the nearest bound, and without one it reaches the setter as it is.
    if (std::isnan(value)) {
        Log::Warning("DebugOption '{}' in '{}': NaN refused", name_, owner_->Name());
        return false;
    }
    if (hasRange_)
        value = static_cast<float>(std::clamp(static_cast<double>(value), rangeMin_, rangeMax_));
    std::get<FloatBinding>(binding_).set(value);
    owner_->NotifyPropertyChanged(name_);
    return true;
}

bool DebugOption::SetBool(bool value) {
    if (!CheckKind(DebugOptionKind::Bool, "SetBool") || !CheckWritable()) return false;
    std::get<BoolBinding>(binding_).set(value);
    owner_->NotifyPropertyChanged(name_);
    return true;
}

bool DebugOption::SetText(std::string value) {
    if (!CheckKind(DebugOptionKind::Text, "SetText") || !CheckWritable()) return false;
    std::get<TextBinding>(binding_).set(std::move(value));
    owner_->NotifyPropertyChanged(name_);
    return true;
}

bool DebugOption::Invoke() {
    if (!CheckKind(DebugOptionKind::Action, "Invoke")) return false;
    const auto& b = std::get<ActionBinding>(binding_);
    // An action without a callback returns false silently, unlike a call on the wrong kind.
    if (!b.run) return false;
    // A copy: the action may remove this option's container (a level reload rebuilding the
    // options), which would destroy the function while it runs.
    auto run = b.run;
    // No member may be used after this call, since the option may be gone by then.
    run();
    return true;
}

// Reads through the typed getters, so each call runs the bound getter and the text is current.
std::string DebugOption::ValueText() const {
    switch (Kind()) {
        case DebugOptionKind::Int:
            return fmt::format("{}", GetInt());
        case DebugOptionKind::Float:
            return fmt::format("{}", GetFloat());
        case DebugOptionKind::Bool:
            return GetBool() ? "true" : "false";
        case DebugOptionKind::Text:
            return GetText();
        case DebugOptionKind::Action:
            return {};
    }
    return {};
}

void DebugOption::WriteBack() {
    std::visit(
        [](auto& b) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(b)>, ActionBinding>) {
                // Passes the getter's result straight to the setter, so any side effects of the
                // setter run again for an unchanged value. The owner is not notified from here,
                // and options lacking either function are skipped.
                if (b.get && b.set) b.set(b.get());
            }
        },
        binding_);
}

}  // namespace engine
