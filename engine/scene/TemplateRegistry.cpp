/*
 * Creation goes through a hash lookup: the stored factory receives the scene and parent unchanged,
 * does the building, and its result is handed straight back to the caller.
 */
#include "engine/scene/TemplateRegistry.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace engine {

void TemplateRegistry::Register(const std::string& name, TemplateFactory factory) {
    factories_[name] = std::move(factory);
}

bool TemplateRegistry::Has(const std::string& name) const { return factories_.count(name) != 0; }

GameObject* TemplateRegistry::Instantiate(Scene& scene, const std::string& name, Transform* parent) const {
    auto it = factories_.find(name);
    if (it == factories_.end()) {
        Log::Error("TemplateRegistry: no template named '{}'", name);
        return nullptr;
    }
    return it->second(scene, parent);
}

std::vector<std::string> TemplateRegistry::Names() const {
    std::vector<std::string> names;
    for (auto& [n, f] : factories_) names.push_back(n);
    // The hash map iterates in no fixed order, so sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
