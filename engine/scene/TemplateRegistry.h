#pragma once
// Named factories that build object trees: the prefabs of this engine. Level files and
// tuning assets refer to templates by name.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Scene;

/// Builds the object tree of a template under a parent (or at the root).
using TemplateFactory = std::function<GameObject*(Scene& scene, Transform* parent)>;

/// Registry of templates by name.
class TemplateRegistry {
public:
    /// Adds or replaces a template.
    void Register(const std::string& name, TemplateFactory factory);
    /// True when a template of that name exists.
    bool Has(const std::string& name) const;
    /// Builds the template; logs and returns nullptr for an unknown name.
    GameObject* Instantiate(Scene& scene, const std::string& name, Transform* parent = nullptr) const;
    /// Names of all templates, sorted.
    std::vector<std::string> Names() const;

private:
    std::unordered_map<std::string, TemplateFactory> factories_;
};

}  // namespace engine
