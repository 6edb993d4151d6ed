#pragma once
// The year bar on the gameplay screen: the progress towards the next year, pictures of the
// current and the next year, and the ore droplets of broken year items flying into it.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace engine {
class Camera;
class Image;
class Transform;
}  // namespace engine

namespace game {

class YearManager;
class YearItemController;
class YearItem;

/// Screen component of the year bar.
class YearDisplayPanel : public engine::Component {
public:
    /// Seconds before a landed droplet takes off.
    static constexpr float kFlightDelay = 0.25f;
    /// Seconds of the flight.
    static constexpr float kFlightSeconds = 0.5f;
    /// World units in front of the main camera the bar is taken to be.
    static constexpr float kTargetDepth = 5.0f;

    /// The bar.
    engine::Ref<engine::Image> fillImage;
    /// Picture of the current year.
    engine::Ref<engine::Image> current;
    /// Picture of the next year.
    engine::Ref<engine::Image> target;

    /// The year manager shown (null before Initialize).
    YearManager* GetYearManager() const { return yearManager_.Get(); }
    /// Droplets flying now.
    int DropletsInFlight() const;
    /// Bar fill for a progress and threshold: progress / threshold clamped to 0..1; 0 when the
    /// threshold is not above 0.
    static float FillFor(float progress, float threshold);

    /// Follows the manager's values and drops, shows the stored year and refreshes the bar.
    void Initialize(YearManager* yearManager, engine::Camera* canvasCamera);
    /// The bar from the manager's values now.
    void RefreshBar();
    /// The pictures of a year level and the next one.
    void ShowYear(int yearLevel);
    /// Flies the droplets to the bar; the last one to land adds their value to the year.
    void FlyDroplets(const std::vector<engine::Transform*>& droplets);
    /// Destroys the droplets still flying (their value is lost).
    void DestroyDropletsInFlight();

    void OnDestroy() override;

private:
    // A droplet on its way to the bar, and a drop whose value counts once its last droplet
    // lands. Kept in process-wide tables whose slots are reused, so a flight's callbacks carry
    // only a slot number (no allocation) and find out from the slot's references whether the
    // droplet, the camera and the panel are still there.
    struct FlightSlot {
        engine::Ref<engine::Transform> droplet;
        engine::Ref<engine::Transform> camera;
        glm::vec3 target{0.0f};
        int drop = -1;  // -1: free
    };
    struct DropSlot {
        engine::Ref<YearDisplayPanel> panel;
        int pending = 0;
        int count = 0;
    };
    static std::vector<FlightSlot>& Flights();
    static std::vector<DropSlot>& Drops();
    static int TakeFlightSlot();
    static int TakeDropSlot();
    /// The flight's turn towards the bar: under the camera, jumping to the bar and shrinking.
    static void Launch(int slot);
    /// The flight's landing: the droplet goes; the drop's last landing adds its value.
    static void Land(int slot);

    glm::vec3 TargetInCameraSpace() const;

    engine::Ref<YearManager> yearManager_;
    engine::Ref<engine::Camera> canvasCamera_;
    std::vector<engine::Ref<engine::Transform>> inFlight_;
    engine::SubscriptionBag subscriptions_;
};

}  // namespace game
