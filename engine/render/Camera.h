#pragma once
// A view into the world: projection, view matrix and the conversions between world, viewport
// and screen points. Axes are the engine's (+X right, +Y up, +Z forward, left-handed); a camera
// looks along its transform's +Z. Screen points are pixels with the origin at the bottom-left,
// viewport points run 0..1 over the screen; the z of both is the distance in front of the
// camera along its forward axis, world units.

#include "engine/render/MeshData.h"
#include "engine/render/Ray.h"
#include "engine/scene/Component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// What a camera clears its target to before drawing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

/// Camera component.
class Camera : public Component {
public:
    /// Tag that marks the main camera.
    static constexpr const char* kMainCameraTag = "MainCamera";
    /// Screen size used when the world has no input service and no target size is set.
    static constexpr int kDefaultPixelWidth = 1080;
    static constexpr int kDefaultPixelHeight = 1920;

    ~Camera() override;

    /// The first enabled camera (in enable order) of the current world whose object is tagged
    /// "MainCamera", or nullptr.
    static Camera* main();

    /// Vertical field of view, degrees (perspective only; default 60).
    float fieldOfView() const { return fieldOfView_; }
    /// Sets the field of view; values outside (0, 180) are logged and ignored.
    void SetFieldOfView(float degrees);
    /// Distance of the near clip plane, world units (default 0.3).
    float nearClipPlane() const { return near_; }
    /// Sets the near plane; it must be positive for perspective and below the far plane (logged).
    void SetNearClipPlane(float distance);
    /// Distance of the far clip plane, world units (default 1000).
    float farClipPlane() const { return far_; }
    /// Sets the far plane; it must lie beyond the near plane (logged).
    void SetFarClipPlane(float distance);
    /// Sets both clip planes at once (near positive for perspective, far beyond near); a bad
    /// pair is logged and leaves both unchanged. Use this when a framing moves both planes, so
    /// the order of the two writes cannot matter.
    void SetClipPlanes(float nearDistance, float farDistance);
    /// True for an orthographic projection.
    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool value) { orthographic_ = value; }
    /// Half the view height of an orthographic camera, world units (default 5).
    float orthographicSize() const { return orthographicSize_; }
    /// Sets the orthographic half height; non-positive values are logged and ignored.
    void SetOrthographicSize(float halfHeight);

    /// Width over height: the explicit aspect if set, else the pixel size's.
    float aspect() const;
    /// Fixes the aspect ratio (positive); ResetAspect returns to the pixel size's.
    void SetAspect(float aspect);
    void ResetAspect() { aspect_ = 0.0f; }
    /// Width of the target in pixels: the target size if set, else the world's screen
    /// (input service), else kDefaultPixelWidth.
    int pixelWidth() const;
    /// Height of the target in pixels.
    int pixelHeight() const;
    /// Renders to a target of this size instead of the screen (positive sizes; logged otherwise).
    void SetTargetSize(int width, int height);
    /// Returns to the screen's size.
    void ResetTargetSize() { targetWidth_ = targetHeight_ = 0; }

    /// Clear colour for SolidColor (linear RGBA).
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// What is cleared before drawing.
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    /// Cameras draw in increasing depth order.
    float depth = 0.0f;
    /// Layers this camera draws (bit per layer; all by default).
    std::uint32_t cullingMask = 0xFFFFFFFFu;

    /// World to camera space (camera at the origin looking along +Z; scale of the object ignored).
    glm::mat4 worldToCameraMatrix() const;
    /// Camera space to clip space (OpenGL clip depth -1..1).
    glm::mat4 projectionMatrix() const;
    /// projectionMatrix × worldToCameraMatrix.
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    /// World point to screen pixels; z is the distance in front of the camera (negative behind).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// World point to viewport (0..1); z as for screen points.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    /// Screen point (pixels, z = distance in front of the camera) to a world point.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    /// Viewport point (0..1, z = distance in front of the camera) to a world point.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    /// Screen pixels to viewport (z kept).
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    /// Viewport to screen pixels (z kept).
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    /// Ray from the near plane through a screen point (z of the point ignored).
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    /// Ray from the near plane through a viewport point.
    Ray ViewportPointToRay(const glm::vec2& viewport) const;

    /// True when a world box is at least partly inside the view frustum.
    bool IsVisible(const Bounds& worldBounds) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec3 ViewportToCamera(const glm::vec3& viewport) const;

    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float aspect_ = 0.0f;
    int targetWidth_ = 0;
    int targetHeight_ = 0;
};

}  // namespace engine
