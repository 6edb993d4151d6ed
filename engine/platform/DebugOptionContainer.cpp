/*
 * Keeps a named list of debug options and tells listeners when it or a value changes. The typed
 * Add functions turn a getter and setter, or an action, into a binding and end in one private Add,
 * which logs problems, stores the option and announces it. Value changes leave through
 * NotifyPropertyChanged, one name at a time, whether a caller reports one or RefreshAll and
 * ForceApply walk the list. Options are held by pointer, so references returned by Add stay valid
 * while the list grows.
 */
#include "engine/platform/DebugOptionContainer.h"

#include "engine/core/Log.h"
#include "engine/platform/DebugConsole.h"

namespace engine {

DebugOptionContainer::DebugOptionContainer(std::string name) : name_(std::move(name)) {}

DebugOptionContainer::~DebugOptionContainer() {
    // Runs before the members are destroyed, so the options still exist while the console drops
    // this container.
    if (console_) console_->RemoveOptionContainer(*this);
}

DebugOption& DebugOptionContainer::Add(std::string name, std::string category,
                                       DebugOption::Binding binding, bool bound) {
    // Both checks only log: the option is added anyway and the caller gets its reference. They
    // come before the moves below, after which `name` can no longer be relied on.
    if (!bound)
        Log::Error("DebugOptionContainer '{}': option '{}' has no getter or callback", name_, name);
    if (Find(name))
        Log::Error(
            "DebugOptionContainer '{}': option '{}' added twice; the first one is found by name",
            name_, name);
    options_.push_back(std::make_unique<DebugOption>(*this, std::move(name), std::move(category),
                                                     std::move(binding)));
    // Taken before the event, because a handler may add options itself and back() would then be a
    // different one.
    DebugOption& added = *options_.back();
    OnOptionsChanged.Invoke();
    return added;
}

DebugOption& DebugOptionContainer::AddInt(std::string name, std::string category,
                                          std::function<int()> get, std::function<void(int)> set) {
    // Tested before the move below, which may leave `get` empty. The other typed Add functions
    // keep the same order.
    const bool bound = static_cast<bool>(get);
    return Add(std::move(name), std::move(category),
               DebugOption::IntBinding{std::move(get), std::move(set)}, bound);
}

DebugOption& DebugOptionContainer::AddFloat(std::string name, std::string category,
                                            std::function<float()> get,
                                            std::function<void(float)> set) {
    const bool bound = static_cast<bool>(get);
    return Add(std::move(name), std::move(category),
               DebugOption::FloatBinding{std::move(get), std::move(set)}, bound);
}

DebugOption& DebugOptionContainer::AddBool(std::string name, std::string category,
                                           std::function<bool()> get,
                                           std::function<void(bool)> set) {
    const bool bound = static_cast<bool>(get);
    return Add(std::move(name), std::move(category),
               DebugOption::BoolBinding{std::move(get), std::move(set)}, bound);
}

DebugOption& DebugOptionContainer::AddText(std::string name, std::string category,
                                           std::function<std::string()> get,
                                           std::function<void(std::string)> set) {
    const bool bound = static_cast<bool>(get);
    return Add(std::move(name), std::move(category),
               DebugOption::TextBinding{std::move(get), std::move(set)}, bound);
}

DebugOption& DebugOptionContainer::AddAction(std::string name, std::string category,
                                             std::function<void()> run) {
    const bool bound = static_cast<bool>(run);
    return Add(std::move(name), std::move(category), DebugOption::ActionBinding{std::move(run)},
               bound);
}

DebugOption* DebugOptionContainer::Find(std::string_view name) const {
    // A linear scan in order of adding, so of two options with one name the older is returned.
    for (const auto& o : options_)
        if (o->Name() == name) return o.get();
    return nullptr;
}

void DebugOptionContainer::NotifyPropertyChanged(std::string_view name) {
    OnPropertyChanged.Invoke(*this, std::string(name));
}

// Both walk by index: a handler or setter may add options while they run.
void DebugOptionContainer::RefreshAll() {
    for (std::size_t i = 0; i < options_.size(); ++i) {
        // An action has no value to refresh.
        if (options_[i]->Kind() == DebugOptionKind::Action) continue;
        const std::string name = options_[i]->Name();
        NotifyPropertyChanged(name);
    }
}

void DebugOptionContainer::ForceApply() {
    for (std::size_t i = 0; i < options_.size(); ++i) {
        if (!options_[i]->ForceApplies()) continue;
        const std::string name = options_[i]->Name();
        // The write comes first, so listeners that read the option see the value after its setter
        // ran.
        options_[i]->WriteBack();
        NotifyPropertyChanged(name);
    }
}

}  // namespace engine
