#pragma once
// Floating texts that rise from a point and fade: money over a pickup, an enemy or a Plinko
// multiplier. Texts live in the 3D scene or on the UI canvas; items are pooled per space and
// non-forced texts are throttled by one shared time stamp.

#include "engine/core/Object.h"
#include "engine/scene/Singleton.h"

#include <glm/vec3.hpp>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Camera;
class Canvas;
class RectTransform;
class TemplateRegistry;
class Transform;
}  // namespace engine

namespace game {

class FadingNotificationItemBase;

/// The floating-text singleton. GameManager initialises it at start.
class FadingNotificationCreator final : public engine::Singleton<FadingNotificationCreator> {
public:
    /// Where a text is shown.
    enum class CreationSpace {
        World = 0,  ///< a 3D text in the scene
        UI = 1,     ///< a text on the UI canvas
    };

    /// Template names RegisterDefaultTemplates registers.
    static constexpr const char* kWorldItemTemplate = "FadingNotificationItemWorld";
    static constexpr const char* kUIItemTemplate = "FadingNotificationItemUI";

    /// The canvas UI texts belong to.
    engine::Ref<engine::Canvas> canvas;
    /// Parent of UI texts.
    engine::Ref<engine::RectTransform> canvasItemContainer;
    /// Rise of a world text, world units.
    float hoverDistance = 50.0f;
    /// Rise of a UI text, screen pixels (converted into the container's units).
    float hoverDistanceUI = 5.0f;
    /// Item templates by name; the first one of a space is copied for that space.
    /// By default the plain templates of RegisterDefaultTemplates.
    std::vector<std::string> fadingNotificationItems{kWorldItemTemplate, kUIItemTemplate};
    /// Least time between two non-forced notifications, seconds of game time.
    float MinNotificationInterval = 0.1f;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }

    /// Starts a new empty pool, takes the main camera and lets the first notification pass.
    void Initialize();

    /// Shows `text` rising from `position` along `direction`. A non-forced text within
    /// MinNotificationInterval of the last one is dropped and onComplete runs at once. Items
    /// are reused only within their own space. A text that cannot be shown at all (no
    /// template of that space, no UI container, no camera for a UI text) is logged and its
    /// onComplete runs at once, so no caller waits on it forever.
    void ShowNotification(const std::string& text, const glm::vec3& position,
                          const glm::vec3& direction, CreationSpace space, bool forceShow = false,
                          std::function<void()> onComplete = {}, bool reverseDirection = false);

    /// Deactivates every alive item at once; their callbacks do not run.
    void CollectAllAliveFadingNotificationItems();

    /// Every item created so far that still exists, alive or idle, oldest first.
    std::vector<FadingNotificationItemBase*> PooledItems() const;

    /// Registers plain world and UI item templates under kWorldItemTemplate and kUIItemTemplate.
    static void RegisterDefaultTemplates(engine::TemplateRegistry& templates);

private:
    FadingNotificationItemBase* TakeItem(CreationSpace space);
    FadingNotificationItemBase* CreateItem(CreationSpace space);
    engine::Transform* ParentFor(CreationSpace space) const;
    bool ToContainerPoints(const glm::vec3& position, const glm::vec3& direction, glm::vec3& from,
                           glm::vec3& to);

    std::vector<engine::Ref<FadingNotificationItemBase>> _fadingNotificationItemsPool;
    engine::Ref<engine::Camera> _camera;
    float _lastNotificationTime = 0.0f;
    // Space of each template once one copy was built; -1 marks a template without an item.
    std::unordered_map<std::string, int> templateSpaces_;
    bool isInitialized_ = false;
};

}  // namespace game
