/*
 * Keeps a list of option containers it does not own and answers the panel's queries by walking
 * that list afresh, so no option pointers are cached here. Registering a container links both
 * ways: the container points back to its console, and the console subscribes to the container's
 * events and raises its own in turn. Panel visibility and the unread-error count are separate
 * state that meet in SetPanelVisible, which clears the count.
 */
#include "engine/platform/DebugConsole.h"

#include "engine/core/Log.h"
#include "engine/platform/DebugOption.h"
#include "engine/platform/DebugOptionContainer.h"

#include <algorithm>

namespace engine {

DebugConsole::DebugConsole() = default;

DebugConsole::~DebugConsole() {
    // A container may outlive the console; a stale pointer would be followed when it is next
    // registered elsewhere.
    for (DebugOptionContainer* c : containers_) c->console_ = nullptr;
}

void DebugConsole::Initialize() {
    initialized_ = true;
}

void DebugConsole::SetErrorNotificationEnabled(bool enabled) {
    errorNotificationEnabled_ = enabled;
    if (!enabled) unreadErrors_ = 0;
}

void DebugConsole::AddOptionContainer(DebugOptionContainer& container) {
    if (container.console_ == this) return;
    // Must come before console_ is set below, because the old console refuses to remove a
    // container that no longer points to it.
    if (container.console_) container.console_->RemoveOptionContainer(container);
    container.console_ = this;
    containers_.push_back(&container);
    // The subscriptions are stored beside the container pointer so that removal drops them
    // together; their handlers hold this console's address.
    registrations_.push_back(
        Registration{&container,
                     container.OnPropertyChanged.Subscribe(
                         [this](const DebugOptionContainer& c, const std::string& name) {
                             OnOptionValueChanged.Invoke(c, name);
                         }),
                     container.OnOptionsChanged.Subscribe([this] { OnOptionsChanged.Invoke(); })});
    // Raised last, so listeners that rebuild their list already find the new container.
    OnOptionsChanged.Invoke();
}

bool DebugConsole::RemoveOptionContainer(DebugOptionContainer& container) {
    if (container.console_ != this) return false;
    container.console_ = nullptr;
    std::erase(containers_, &container);
    std::erase_if(registrations_, [&](const Registration& r) { return r.container == &container; });
    OnOptionsChanged.Invoke();
    return true;
}

std::vector<std::string> DebugConsole::Categories() const {
    std::vector<std::string> categories;
    for (const DebugOptionContainer* c : containers_) {
        for (const auto& o : c->Options()) {
            // A linear search keeps the order of first appearance, which a sorted set would lose.
            if (std::find(categories.begin(), categories.end(), o->Category()) == categories.end())
                categories.push_back(o->Category());
        }
    }
    return categories;
}

std::vector<DebugOption*> DebugConsole::OptionsInCategory(std::string_view category) const {
    std::vector<DebugOption*> options;
    for (const DebugOptionContainer* c : containers_) {
        for (const auto& o : c->Options())
            if (o->Category() == category) options.push_back(o.get());
    }
    // Stability keeps registration order among equals: A(1), B(0), C(1) become B, A, C.
    std::stable_sort(options.begin(), options.end(),
                     [](const DebugOption* a, const DebugOption* b) {
                         return a->SortPriority() < b->SortPriority();
                     });
    return options;
}

DebugOption* DebugConsole::FindOption(std::string_view name) const {
    for (const DebugOptionContainer* c : containers_)
        if (DebugOption* o = c->Find(name)) return o;
    return nullptr;
}

bool DebugConsole::SetPanelVisible(bool visible) {
    // Only showing needs initialisation; hiding is accepted at any time.
    if (visible && !initialized_) {
        Log::Warning("DebugConsole: the panel cannot be shown before the console is initialised");
        return false;
    }
    if (visible == panelVisible_) return true;
    panelVisible_ = visible;
    // Cleared before the event, so its listeners already read a count of zero.
    if (visible) unreadErrors_ = 0;
    OnPanelVisibilityChanged.Invoke(visible);
    return true;
}

void DebugConsole::NotifyError(std::string_view message) {
    if (!errorNotificationEnabled_) return;
    lastError_ = std::string(message);
    ++unreadErrors_;
}

}  // namespace engine
