#pragma once
// Position, rotation and scale of a GameObject in a parent/child hierarchy. The parent
// owns its children. Axes: +X right, +Y up, +Z forward (left-handed); a positive yaw about
// Y turns +Z toward +X, so level files and tuning read the same in every tool.

#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace engine {

/// The pose of one GameObject and the list of its children, in sibling order.
class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    /// Parent transform, or nullptr for a root object.
    Transform* parent() const { return parent_; }
    /// Re-parents this object. With worldPositionStays the world pose is kept, otherwise the
    /// local pose is kept. nullptr makes it a root object. Refuses cycles (logs).
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    /// Number of direct children.
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Direct child by sibling index.
    Transform* GetChild(int index) const;
    /// Direct child by object name, or nullptr.
    Transform* Find(const char* name) const;
    /// Index among the parent's children.
    int GetSiblingIndex() const;
    /// Moves this object to the given sibling index (clamped).
    void SetSiblingIndex(int index);
    /// Moves this object to the first sibling position.
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Moves this object to the last sibling position.
    void SetAsLastSibling();
    /// The root of this hierarchy.
    Transform* root();
    /// True when this is t or a descendant of t.
    bool IsChildOf(const Transform* t) const;

    /// Position relative to the parent, world units.
    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    /// Rotation relative to the parent.
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    /// Scale relative to the parent.
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);
    /// Local rotation as Euler angles in degrees (x pitch, y yaw, z roll).
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    /// World position, world units.
    glm::vec3 position() const {
        UpdateWorld();
        return glm::vec3(world_[3]);
    }
    void SetPosition(const glm::vec3& p);
    /// World rotation.
    glm::quat rotation() const {
        UpdateWorld();
        return worldRotation_;
    }
    void SetRotation(const glm::quat& q);
    /// World rotation as Euler angles in degrees.
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    /// Approximate world scale (product of scales along the chain).
    glm::vec3 lossyScale() const;
    /// Sets world position and rotation at once.
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    /// World-space unit axes of this transform.
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    /// Rotates so forward points along the given world direction.
    void SetForward(const glm::vec3& direction);

    /// Local-to-world matrix.
    const glm::mat4& localToWorldMatrix() const {
        UpdateWorld();
        return world_;
    }
    /// World-to-local matrix.
    glm::mat4 worldToLocalMatrix() const;
    /// Local point to world space.
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    /// World point to local space.
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    /// Local direction to world space (rotation only).
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    /// World direction to local space (rotation only).
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    /// Local vector to world space (rotation and scale).
    glm::vec3 TransformVector(const glm::vec3& v) const;

    /// Turns forward toward a world point, keeping worldUp as up as far as possible.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    /// Moves by a translation in world space (or local axes when relativeToSelf).
    void Translate(const glm::vec3& t, bool relativeToSelf = false);
    /// Rotates by Euler angles in degrees about local axes.
    void Rotate(const glm::vec3& eulerDegrees);

    /// Incremented whenever this transform's world pose may have changed (physics sync uses it).
    std::uint32_t changeStamp() const { return stamp_; }

    class ChangeList;
    /// The list watching this transform, or nullptr.
    ChangeList* changeList() const { return changeList_; }
    /// This transform's index in the list watching it (-1 when unwatched).
    int watchTag() const { return watchTag_; }
    /// Puts this transform on its watching list without a change of pose (its object's layer
    /// changed, which a watcher also mirrors).
    void NoteChange() {
        if (changeList_) ListChange();
    }

    /// Called with the parent (nullptr for the scene's roots) each time SetParent or
    /// SetSiblingIndex changes who is in a list of children or their order; one observer per
    /// process (the UI uses it to lay out only the canvases whose tree changed).
    static void SetHierarchyObserver(void (*observer)(Transform* parent));

private:
    friend class GameObject;
    friend class Scene;

    void MarkDirty();
    void ListChange();
    void UpdateWorld() const {
        if (dirty_) RecomputeWorld();
    }
    void RecomputeWorld() const;
    const glm::mat4& WorldInverse() const;

    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::mat4 worldInverse_{1.0f};
    mutable bool dirty_ = true;
    mutable bool inverseValid_ = false;
    std::uint32_t stamp_ = 0;
    ChangeList* changeList_ = nullptr;
    int watchTag_ = -1;
    bool listed_ = false;
};

/// The transforms one system mirrors (physics), and which of them changed since it last looked:
/// a watched transform goes on the list once each time its stamp changes (its own move, an
/// ancestor's, a new parent) or its object's layer changes, so the system visits only those.
/// Steady frames do not allocate once the list has grown to its peak.
class Transform::ChangeList {
public:
    ChangeList() = default;
    ChangeList(const ChangeList&) = delete;
    ChangeList& operator=(const ChangeList&) = delete;
    /// Stops watching every transform still watched.
    ~ChangeList();

    /// Starts watching t and returns its tag; a transform already watched here keeps its tag.
    /// Returns -1 (and logs) when another list watches it.
    int Watch(Transform* t);
    /// Stops watching the transform with this tag and frees the tag (call once per tag Watch
    /// handed out); safe after the transform was destroyed.
    void Unwatch(int tag);
    /// The transform with this tag, or nullptr once it was destroyed or unwatched.
    Transform* watched(int tag) const {
        return tag >= 0 && tag < static_cast<int>(watched_.size()) ? watched_[tag] : nullptr;
    }
    /// Makes room for this many watched transforms, so watching them allocates nothing.
    void Reserve(int transforms);
    /// Moves the listed transforms into out (cleared first) and empties the list.
    void Take(std::vector<Transform*>& out);

private:
    friend class Transform;
    void Add(Transform* t) {
        t->listed_ = true;
        listed_.push_back(t);
    }
    void Forget(Transform* t);  // off the list and unwatched; its tag stays taken

    std::vector<Transform*> watched_;  // by tag; nullptr for a free tag or a destroyed transform
    std::vector<int> freeTags_;
    std::vector<Transform*> listed_;   // nullptr where a listed transform left
};

}  // namespace engine
