#pragma once
// Base of everything that lives in the scene, and the weak reference that reads as null
// once its object is destroyed.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
/// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct Liveness {
    Object* object = nullptr;
};
}  // namespace detail

/// Scene object base: a unique instance id and a liveness flag that Refs observe.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique id of this object for the run of the program (never reused).
    int GetInstanceID() const { return instanceId_; }
    /// True once destruction has begun (OnDestroy ran or is running).
    bool IsDestroyed() const { return liveness_->object == nullptr; }
    /// The liveness block Refs share.
    const std::shared_ptr<detail::Liveness>& LivenessBlock() const { return liveness_; }

    /// The id the next object made will get.
    static int NextInstanceID();
    /// Moves the ids on by count, as making count objects would. A pool that shows a kept object
    /// again instead of making a new one calls it, so that later ids, and everything seeded from
    /// them (the random streams of particle systems), stay what they would have been.
    static void SkipInstanceIDs(int count);

protected:
    /// Makes every Ref to this object read as null from now on.
    void MarkDestroyed() { liveness_->object = nullptr; }

private:
    std::shared_ptr<detail::Liveness> liveness_;
    int instanceId_;
};

/// Weak handle to a scene object (or to an interface implemented by one). Reads as null once
/// the object is destroyed. Cheap to copy; resolution is one pointer test.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Bind(p); }
    Ref(T& p) { Bind(&p); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

    /// The object, or nullptr when unset or destroyed.
    T* Get() const { return (life_ && life_->object) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// Forgets the object.
    void Reset() {
        life_.reset();
        ptr_ = nullptr;
    }

    template <typename U>
    bool operator==(const Ref<U>& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    template <typename U>
    friend class Ref;

    void Bind(T* p) {
        if (!p) return;
        const Object* o;
        if constexpr (std::is_base_of_v<Object, T>) {
            o = p;
        } else {
            o = dynamic_cast<const Object*>(p);
        }
        if (!o || o->IsDestroyed()) return;
        life_ = o->LivenessBlock();
        ptr_ = p;
    }

    std::shared_ptr<detail::Liveness> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
