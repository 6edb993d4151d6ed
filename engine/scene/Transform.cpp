/*
 * Stores a local pose per object and works out the world pose when it is asked for. Setters write
 * local values and mark the subtree dirty; the next world read rebuilds the matrix, bringing the
 * ancestors up to date on the way. World-space setters convert through the parent and end in the
 * local ones. Marking also moves the stamp and puts a watched transform on its change list, which
 * the watcher empties with Take. Re-parenting moves ownership between sibling lists, adjusts the
 * local pose, then marks, updates object state and notifies, in that order.
 */
#include "engine/scene/Transform.h"

#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Euler angles apply roll about Z, then pitch about X, then yaw about Y: yaw stays a turn
// about the world's up axis whatever the pitch, which is what a runner's heading needs.
glm::quat FromEuler(const glm::vec3& deg) {
    const glm::vec3 r = glm::radians(deg);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// fmod keeps the sign of its input, so -30 stays -30 and becomes 330. A tiny negative such as
// -0.00001 rounds to 360 after the addition; the last test turns that into 0.
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 359.9999f) a = 0.0f;
    return a;
}

glm::vec3 ToEuler(const glm::quat& q) {
    // Inverse of FromEuler (Y * X * Z). Matrix columns are the rotated axes.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[2] is the rotated +Z (forward), m[0] rotated +X, m[1] rotated +Y.
    const float sx = -m[2][1];
    float x, y, z;
    // For pitch x, yaw y and roll z the forward column is (sin y cos x, -sin x, cos y cos x),
    // while m[0][1] and m[1][1] are sin z cos x and cos z cos x. The shared cos x cancels inside
    // atan2 as long as it is not close to 0.
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Within about a quarter of a degree of straight up or down, yaw and roll turn about the
        // same line and cannot be told apart. Roll is set to 0 and yaw takes the whole turn.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace

Transform::~Transform() {
    if (changeList_) changeList_->Forget(this);  // the watcher keeps the tag until it unwatches
}

void* Transform::operator new(std::size_t size) { return PooledNew<Transform>(size); }

void Transform::operator delete(void* p, std::size_t size) { PooledDelete<Transform>(p, size); }

// RecomputeWorld reads the parent first, so a clean transform has clean ancestors, which is what
// allows the early return. It also means that a descendant whose pose has not been read since the
// last change is neither stamped nor listed again when an ancestor moves: a watcher has to read
// the pose of what it takes to hear of the next move.
void Transform::MarkDirty() {
    if (dirty_) return;  // a dirty transform's descendants are dirty already
    dirty_ = true;
    ++stamp_;
    if (changeList_) ListChange();
    for (auto& c : children_) c->transform()->MarkDirty();
}

void Transform::ListChange() {
    if (!listed_) changeList_->Add(this);
}

// ---- change list --------------------------------------------------------------------------------

Transform::ChangeList::~ChangeList() {
    // These transforms outlive the list. Their pointers back are cleared so that their destructors
    // do not call Forget on a list that is gone.
    for (Transform* t : watched_) {
        if (!t) continue;
        t->changeList_ = nullptr;
        t->watchTag_ = -1;
        t->listed_ = false;
    }
}

// Freed tags are reused, last freed first: with 0, 1 and 2 in use, Unwatch(1) makes the next Watch
// return 1. Watching does not list the transform, so its starting pose has to be read separately.
int Transform::ChangeList::Watch(Transform* t) {
    if (t->changeList_ == this) return t->watchTag_;
    if (t->changeList_) {
        Log::Error("Transform '{}': already watched by another change list", t->gameObject()->name());
        return -1;
    }
    int tag;
    if (!freeTags_.empty()) {
        tag = freeTags_.back();
        freeTags_.pop_back();
        watched_[tag] = t;
    } else {
        tag = static_cast<int>(watched_.size());
        watched_.push_back(t);
    }
    t->changeList_ = this;
    t->watchTag_ = tag;
    t->listed_ = false;
    return tag;
}

// A destroyed transform has already emptied its slot, which leaves just the tag to give back.
// Giving a tag back twice would put it on the free list twice and let two transforms share one
// slot.
void Transform::ChangeList::Unwatch(int tag) {
    if (tag < 0 || tag >= static_cast<int>(watched_.size())) return;
    if (Transform* t = watched_[tag]) Forget(t);
    freeTags_.push_back(tag);
}

// The list entry becomes nullptr instead of being erased, so Take, which skips holes, still sees
// the others in order. The slot has to be emptied before watchTag_ is reset, as the tag is its
// index.
void Transform::ChangeList::Forget(Transform* t) {
    if (t->listed_) std::replace(listed_.begin(), listed_.end(), t, static_cast<Transform*>(nullptr));
    watched_[t->watchTag_] = nullptr;
    t->changeList_ = nullptr;
    t->watchTag_ = -1;
    t->listed_ = false;
}

void Transform::ChangeList::Reserve(int transforms) {
    // A negative count would convert to a huge size_t, so it is raised to 0 first.
    const auto n = static_cast<std::size_t>(std::max(transforms, 0));
    watched_.reserve(n);
    freeTags_.reserve(n);
    listed_.reserve(n);
}

// Clearing listed_ lets the next change list the transform again. Once taken, the pointers are out
// of Forget's reach, so out must be used before one of those transforms is destroyed. Copying
// rather than swapping leaves listed_ its capacity.
void Transform::ChangeList::Take(std::vector<Transform*>& out) {
    out.clear();
    for (Transform* t : listed_) {
        if (!t) continue;
        t->listed_ = false;
        out.push_back(t);
    }
    listed_.clear();
}

namespace {
void (*g_hierarchyObserver)(Transform*) = nullptr;
}  // namespace

void Transform::SetHierarchyObserver(void (*observer)(Transform* parent)) { g_hierarchyObserver = observer; }

void Transform::RecomputeWorld() const {
    // The three 4x4 products, kept as they are: their zeros carry signs (-0 or 0) that later
    // steps see bit for bit (physics hulls are shared by the bits of their points).
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                            glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    // Asking the parent for its matrix rebuilds it first if it is dirty, and so on towards the
    // root. Rotation is carried beside the matrix as a quaternion because the matrix has scale
    // mixed into it.
    if (parent_) {
        world_ = parent_->localToWorldMatrix() * local;
        worldRotation_ = parent_->rotation() * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    inverseValid_ = false;
    dirty_ = false;
}

const glm::mat4& Transform::WorldInverse() const {
    UpdateWorld();
    if (!inverseValid_) {
        // Kept until the pose changes: re-parenting and moving children ask for it every frame.
        worldInverse_ = glm::inverse(world_);
        inverseValid_ = true;
    }
    return worldInverse_;
}

glm::mat4 Transform::worldToLocalMatrix() const { return WorldInverse(); }

// A NaN or infinity let in here would spread through the world poses of the whole subtree, so the
// old value stays.
void Transform::SetLocalPosition(const glm::vec3& p) {
    if (!Finite(p)) {
        Log::Error("Transform '{}': ignored a non-finite local position", gameObject()->name());
        return;
    }
    localPosition_ = p;
    dirty_ = false;  // force propagation below even if we were dirty already
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // A quaternion of almost no length names no rotation and would divide by zero below, so it is
    // refused like a non-finite one.
    const float length = glm::length(q);
    if (!Finite(q) || length < 1e-12f) {
        Log::Error("Transform '{}': ignored a non-finite rotation", gameObject()->name());
        return;
    }
    // glm::normalize, reusing the length just taken.
    const float oneOverLength = 1.0f / length;
    localRotation_ = glm::quat(q.w * oneOverLength, q.x * oneOverLength, q.y * oneOverLength,
                               q.z * oneOverLength);
    // Without this, a second set before the next read would return early from MarkDirty and leave
    // stamp_ where it was.
    dirty_ = false;
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    if (!Finite(s)) {
        Log::Error("Transform '{}': ignored a non-finite scale", gameObject()->name());
        return;
    }
    localScale_ = s;
    dirty_ = false;
    MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }

void Transform::SetPosition(const glm::vec3& p) {
    // Checked before the conversion, because InverseTransformPoint answers (0, 0, 0) when its
    // result is not finite: a NaN would otherwise drop the object on its parent's origin without a
    // log line.
    if (!Finite(p)) {
        Log::Error("Transform '{}': ignored a non-finite position", gameObject()->name());
        return;
    }
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent times local, so the parent's part is undone from the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }
// Multiplies axis by axis and ignores the rotations in between. Under a parent scaled (2, 1, 1), a
// child of scale 1 yawed by 90 degrees reports (2, 1, 1), although it is its own Z axis that is
// stretched.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetRotation(q);
    SetPosition(p);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
void Transform::SetForward(const glm::vec3& d) {
    if (!Finite(d) || glm::length(d) < 1e-9f) return;
    SetRotation(glm::quatLookAtLH(glm::normalize(d), glm::vec3(0, 1, 0)));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    const glm::vec3 local(WorldInverse() * glm::vec4(p, 1.0f));
    if (Finite(local)) return local;
    // A scale of zero on some axis leaves the matrix without an inverse. Undo position and
    // rotation, then the scale of the axes that have one; a collapsed axis maps to 0.
    const glm::vec3 unrotated = glm::inverse(rotation()) * (p - position());
    const glm::vec3 s = lossyScale();
    // With scale (2, 0, 1), an unrotated offset of (4, 3, 5) gives (2, 0, 5).
    auto undo = [](float v, float scale) { return std::abs(scale) > 1e-12f ? v / scale : 0.0f; };
    const glm::vec3 safe(undo(unrotated.x, s.x), undo(unrotated.y, s.y), undo(unrotated.z, s.z));
    return Finite(safe) ? safe : glm::vec3(0.0f);
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    glm::vec3 dir = worldPoint - position();
    if (!Finite(dir) || glm::length(dir) < 1e-9f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // An up vector parallel to the direction, or of zero length, leaves the roll undefined. Y
    // steps in unless the direction is itself close to Y: looking straight down with the default
    // up uses Z.
    if (glm::length(glm::cross(up, dir)) < 1e-6f) up = std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    SetRotation(glm::quatLookAtLH(dir, up));
}

void Transform::Translate(const glm::vec3& t, bool relativeToSelf) {
    // TransformDirection leaves scale out, so a step of 1 along the object's own axis is 1 world
    // unit whatever its size.
    SetPosition(position() + (relativeToSelf ? TransformDirection(t) : t));
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's.
    SetLocalRotation(localRotation_ * FromEuler(eulerDegrees));
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index]->transform();
}

Transform* Transform::Find(const char* name) const {
    // When names repeat, the first match in sibling order wins.
    for (auto& c : children_)
        if (c->name() == name) return c->transform();
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    auto& list = gameObject()->scene()->SiblingList(gameObject());
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == gameObject()) return static_cast<int>(i);
    return -1;
}

// The index is the final position, counted with the object taken out: moving A to 2 in A B C D
// leaves B C D, then B C A D. Ownership is moved out before the erase, which would otherwise
// destroy the object. Sibling order has no effect on poses, so nothing is marked dirty.
void Transform::SetSiblingIndex(int index) {
    auto& list = gameObject()->scene()->SiblingList(gameObject());
    const int from = GetSiblingIndex();
    if (from < 0) return;
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto owned = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(owned));
    if (index != from && g_hierarchyObserver) g_hierarchyObserver(parent_);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(gameObject()->scene()->SiblingList(gameObject()).size()) - 1);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* t) const {
    // The walk starts at this transform itself, which is how SetParent also refuses an object as
    // its own parent.
    for (const Transform* p = this; p; p = p->parent_)
        if (p == t) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A teardown walks the tree it started with: an object leaving it would be left half
    // destroyed in the scene, one joining it would be freed without its OnDestroy.
    if (gameObject()->isBeingDestroyed() ||
        (newParent && newParent->gameObject()->isBeingDestroyed())) {
        Log::Error("Transform '{}': cannot change the parent of an object being destroyed, or "
                   "move one under it",
                   gameObject()->name());
        return;
    }
    // A discarded object leaves with its tree at the end of the frame; moved out, it would stay
    // behind inactive for ever.
    if (gameObject()->isDiscarded() && !(newParent && newParent->gameObject()->isDiscarded())) {
        Log::Error("Transform '{}': cannot move a discarded object out of its discarded tree",
                   gameObject()->name());
        return;
    }
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Transform '{}': cannot parent to its own descendant", gameObject()->name());
        return;
    }
    GameObject* go = gameObject();
    Scene* scene = go->scene();
    // Read before parent_ changes, since the old world pose cannot be worked out from the new
    // parent.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();

    auto& from = scene->SiblingList(go);
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == go; });
    if (it == from.end()) return;
    // Keeps the object alive between the two lists. SiblingList is asked again once parent_ is
    // set, so the object joins the list that goes with its new parent.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    Transform* const oldParent = parent_;
    parent_ = newParent;
    scene->SiblingList(go).push_back(std::move(owned));

    if (worldPositionStays) {
        localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * wr) : wr;
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // A world scale of 6 under a parent of scale 2 becomes 3. Where the parent's scale is 0,
        // no local value restores the old one, so 0 is stored and the division avoided.
        localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                                ps.z != 0 ? ws.z / ps.z : 0);
        localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    }
    // Needed even when the local pose is kept, because the same local values give another world
    // pose under another parent.
    dirty_ = false;
    MarkDirty();
    if (parent_ && parent_->gameObject()->isDiscarded()) go->MarkDiscarded();
    go->UpdateActiveInHierarchy(parent_ ? parent_->gameObject()->activeInHierarchy() : true);
    // Told last, when the tree is complete, and for both lists: one lost an entry and the other
    // gained it.
    if (g_hierarchyObserver) {
        g_hierarchyObserver(oldParent);
        g_hierarchyObserver(parent_);
    }
}

}  // namespace engine
