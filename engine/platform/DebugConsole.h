#pragma once
// The model behind the in-game debug console: registered option containers grouped by
// category, panel visibility, and an unread-error badge. The app's panel only draws it.

#include "engine/core/Event.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DebugOption;
class DebugOptionContainer;

/// Lists the options of its registered containers by category and owns the panel's visible
/// state. The panel can only be shown once the console is initialised (the game initialises it
/// when its configuration enables the console).
class DebugConsole {
public:
    DebugConsole();
    /// Leaves every registered container unregistered.
    ~DebugConsole();
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    /// Enables the console; until then the panel stays hidden.
    void Initialize();
    /// True after Initialize.
    bool IsInitialized() const { return initialized_; }

    /// True when the on-screen trigger that opens the panel is shown.
    bool TriggerEnabled() const { return triggerEnabled_; }
    /// Shows or hides the on-screen trigger.
    void SetTriggerEnabled(bool enabled) { triggerEnabled_ = enabled; }
    /// True when logged errors are counted for the trigger's badge.
    bool ErrorNotificationEnabled() const { return errorNotificationEnabled_; }
    /// Switches the error badge on or off (off also clears the count).
    void SetErrorNotificationEnabled(bool enabled);

    /// Lists the container's options (once; registering again does nothing). A container
    /// registered elsewhere moves here.
    void AddOptionContainer(DebugOptionContainer& container);
    /// Stops listing the container's options; false when it was not registered.
    bool RemoveOptionContainer(DebugOptionContainer& container);
    /// Registered containers, in order of registration.
    const std::vector<DebugOptionContainer*>& OptionContainers() const { return containers_; }

    /// Categories of all listed options, in the order they first appear.
    std::vector<std::string> Categories() const;
    /// Options of one category: lower sort priority first, then in order of registration.
    std::vector<DebugOption*> OptionsInCategory(std::string_view category) const;
    /// The first listed option with this property name, or nullptr.
    DebugOption* FindOption(std::string_view name) const;

    /// True while the options panel is shown.
    bool IsPanelVisible() const { return panelVisible_; }
    /// Shows or hides the panel, raising OnPanelVisibilityChanged when that changes it.
    /// Showing an uninitialised console is refused: returns false.
    bool SetPanelVisible(bool visible);

    /// Counts an error for the badge (when error notification is on).
    void NotifyError(std::string_view message);
    /// Errors counted since the panel was last shown.
    int UnreadErrorCount() const { return unreadErrors_; }
    /// The most recent counted error message.
    const std::string& LastError() const { return lastError_; }

    /// Raised with the new state when the panel is shown or hidden.
    Event<bool> OnPanelVisibilityChanged;
    /// Raised when the listed options change (a container registered or removed, or options
    /// added to a registered container): the panel rebuilds its list.
    Event<> OnOptionsChanged;
    /// Raised with (container, property name) when a listed option's value changed: the panel
    /// refreshes that value.
    Event<const DebugOptionContainer&, const std::string&> OnOptionValueChanged;

private:
    struct Registration {
        DebugOptionContainer* container;
        Subscription valueChanged;
        Subscription optionsChanged;
    };

    std::vector<DebugOptionContainer*> containers_;
    std::vector<Registration> registrations_;
    std::string lastError_;
    int unreadErrors_ = 0;
    bool initialized_ = false;
    bool triggerEnabled_ = false;
    bool errorNotificationEnabled_ = false;
    bool panelVisible_ = false;
};

}  // namespace engine
