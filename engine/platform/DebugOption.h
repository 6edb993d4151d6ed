#pragma once
// One entry of the debug console: a value bound to a game object's getter and setter, or an
// action button, with the hints the panel uses to show it.

#include <functional>
#include <string>
#include <variant>

namespace engine {

class DebugOptionContainer;

/// What an option holds, and so which widget the panel shows.
enum class DebugOptionKind { Int, Float, Bool, Text, Action };

/// Name of a kind ("int", "float", "bool", "text", "action").
const char* DebugOptionKindName(DebugOptionKind kind);

/// A value option reads and writes through the functions it was bound to, so the console
/// always shows the live value of its owner; an action option runs a callback. Made by
/// DebugOptionContainer's Add functions, which return it for hint setters:
/// `options.AddInt("JumpToLevel", "Level", get, set).SetRange(1, 999)`.
class DebugOption {
public:
    /// Reads and writes of an int option.
    struct IntBinding {
        std::function<int()> get;
        std::function<void(int)> set;
    };
    /// Reads and writes of a float option.
    struct FloatBinding {
        std::function<float()> get;
        std::function<void(float)> set;
    };
    /// Reads and writes of a bool option.
    struct BoolBinding {
        std::function<bool()> get;
        std::function<void(bool)> set;
    };
    /// Reads and writes of a text option; without `set` it is read-only information.
    struct TextBinding {
        std::function<std::string()> get;
        std::function<void(std::string)> set;
    };
    /// The callback of an action button.
    struct ActionBinding {
        std::function<void()> run;
    };
    /// Any of the bindings.
    using Binding = std::variant<IntBinding, FloatBinding, BoolBinding, TextBinding, ActionBinding>;

    /// An option named `name` (the property name notifications carry) in `category`.
    DebugOption(DebugOptionContainer& owner, std::string name, std::string category,
                Binding binding);

    /// Property name; notifications and Find use it.
    const std::string& Name() const { return name_; }
    /// Label shown by the panel: the display-name hint, else Name().
    const std::string& DisplayName() const { return displayName_.empty() ? name_ : displayName_; }
    /// Console category the option is listed under.
    const std::string& Category() const { return category_; }
    /// Kind of value (or Action).
    DebugOptionKind Kind() const { return static_cast<DebugOptionKind>(binding_.index()); }
    /// The container that owns this option.
    DebugOptionContainer& Owner() const { return *owner_; }

    /// Order within the category: lower first; ties keep the order of adding.
    int SortPriority() const { return sortPriority_; }
    /// True when a number range was given.
    bool HasRange() const { return hasRange_; }
    /// Smallest value an int or float option accepts (with HasRange).
    double RangeMin() const { return rangeMin_; }
    /// Largest value an int or float option accepts (with HasRange).
    double RangeMax() const { return rangeMax_; }
    /// Step of the panel's +/- buttons and drag for numbers.
    double Increment() const { return increment_; }
    /// True for a value option without a setter (shown, not editable).
    bool IsReadOnly() const;
    /// True when ForceApply writes this option back (value options with a setter).
    bool ForceApplies() const {
        return forceApply_ && !IsReadOnly() && Kind() != DebugOptionKind::Action;
    }

    /// Sets the label the panel shows instead of Name().
    DebugOption& SetDisplayName(std::string displayName);
    /// Sets the order within the category (lower first).
    DebugOption& SetSortPriority(int priority);
    /// Limits written numbers to [min, max] (swapped if given the wrong way round).
    DebugOption& SetRange(double min, double max);
    /// Sets the step of the panel's number widgets (must be above 0).
    DebugOption& SetIncrement(double increment);
    /// Excludes the option from ForceApply (false) or includes it again (true, the default).
    DebugOption& SetForceApply(bool forceApply);

    /// Current value of an int option (0 with an error for another kind).
    int GetInt() const;
    /// Current value of a float option (0 with an error for another kind).
    float GetFloat() const;
    /// Current value of a bool option (false with an error for another kind).
    bool GetBool() const;
    /// Current value of a text option (empty with an error for another kind).
    std::string GetText() const;

    /// Writes an int option (clamped to the range) and notifies its change. False, with a
    /// log line, for another kind or a read-only option.
    bool SetInt(int value);
    /// Writes a float option (clamped to the range; NaN refused) and notifies its change.
    bool SetFloat(float value);
    /// Writes a bool option and notifies its change.
    bool SetBool(bool value);
    /// Writes a text option and notifies its change.
    bool SetText(std::string value);
    /// Runs an action option; false, with a log line, for a value option.
    bool Invoke();

    /// The current value as the panel would print it ("12", "0.5", "true", the text; "" for an
    /// action).
    std::string ValueText() const;

private:
    friend class DebugOptionContainer;
    /// Writes the current value back through the setter, unclamped (ForceApply).
    void WriteBack();
    bool CheckKind(DebugOptionKind wanted, const char* operation) const;
    bool CheckWritable() const;

    DebugOptionContainer* owner_;
    std::string name_;
    std::string category_;
    std::string displayName_;
    Binding binding_;
    int sortPriority_ = 0;
    bool hasRange_ = false;
    double rangeMin_ = 0.0;
    double rangeMax_ = 0.0;
    double increment_ = 1.0;
    bool forceApply_ = true;
};

}  // namespace engine
