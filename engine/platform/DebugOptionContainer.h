#pragma once
// A group of debug options that one game object offers to the debug console.

#include "engine/core/Event.h"
#include "engine/platform/DebugOption.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DebugConsole;

/// Owns options bound to its owner's values and actions, and carries the property-changed
/// notification (sender, property name) that makes the console refresh a shown value.
/// Registering it with a DebugConsole lists its options; it leaves the console when destroyed.
class DebugOptionContainer {
public:
    /// An empty container; `name` appears in log lines.
    explicit DebugOptionContainer(std::string name);
    ~DebugOptionContainer();
    DebugOptionContainer(const DebugOptionContainer&) = delete;
    DebugOptionContainer& operator=(const DebugOptionContainer&) = delete;

    /// Name of the container.
    const std::string& Name() const { return name_; }

    /// Adds an int option reading `get` and writing `set` (no setter: read-only).
    DebugOption& AddInt(std::string name, std::string category, std::function<int()> get,
                        std::function<void(int)> set = {});
    /// Adds a float option reading `get` and writing `set` (no setter: read-only).
    DebugOption& AddFloat(std::string name, std::string category, std::function<float()> get,
                          std::function<void(float)> set = {});
    /// Adds a bool option reading `get` and writing `set` (no setter: read-only).
    DebugOption& AddBool(std::string name, std::string category, std::function<bool()> get,
                         std::function<void(bool)> set = {});
    /// Adds a text option reading `get` and writing `set` (no setter: read-only information).
    DebugOption& AddText(std::string name, std::string category, std::function<std::string()> get,
                         std::function<void(std::string)> set = {});
    /// Adds an action button that runs `run`.
    DebugOption& AddAction(std::string name, std::string category, std::function<void()> run);

    /// Options in the order they were added.
    const std::vector<std::unique_ptr<DebugOption>>& Options() const { return options_; }
    /// The option with this property name, or nullptr.
    DebugOption* Find(std::string_view name) const;

    /// Raises OnPropertyChanged for `name` (the owner calls this when a value changes by other
    /// means than the console).
    void NotifyPropertyChanged(std::string_view name);
    /// Raises OnPropertyChanged for every value option.
    void RefreshAll();
    /// Writes every value option that ForceApplies back with its current value, so that its
    /// setter runs again; each write is notified.
    void ForceApply();

    /// The console this container is registered with, or nullptr.
    DebugConsole* Console() const { return console_; }

    /// Raised with (this container, property name) when an option's value changed.
    Event<const DebugOptionContainer&, const std::string&> OnPropertyChanged;
    /// Raised when options were added.
    Event<> OnOptionsChanged;

private:
    friend class DebugConsole;
    DebugOption& Add(std::string name, std::string category, DebugOption::Binding binding,
                     bool bound);

    std::string name_;
    std::vector<std::unique_ptr<DebugOption>> options_;
    DebugConsole* console_ = nullptr;
};

}  // namespace engine
