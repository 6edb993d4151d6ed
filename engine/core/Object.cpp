#include "engine/core/Object.h"

#include "engine/core/BlockPool.h"

#include <cstddef>

namespace engine {
namespace {
int nextInstanceId = 1;

// Every scene object makes one liveness block and a level hand-over makes and drops thousands
// of them in one frame, so the blocks are recycled. A block is only freed once the object and
// every Ref to it are gone, so a reused block never answers for an object some Ref still names.
template <typename T>
struct LivenessAllocator {
    using value_type = T;
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    LivenessAllocator() = default;
    template <typename U>
    LivenessAllocator(const LivenessAllocator<U>&) {}

    // Only the make-shared control block (one type, one size) is ever allocated through it.
    static BlockPool& Pool() { return PoolFor<T>(); }
    T* allocate(std::size_t n) {
        if (n == 1) return static_cast<T*>(Pool().Allocate());
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if (n == 1) {
            Pool().Free(p);
        } else {
            ::operator delete(p);
        }
    }
    template <typename U>
    bool operator==(const LivenessAllocator<U>&) const { return true; }
};

}  // namespace

Object::Object()
    : liveness_(std::allocate_shared<detail::Liveness>(LivenessAllocator<detail::Liveness>())),
      instanceId_(nextInstanceId++) {
    liveness_->object = this;
}

Object::~Object() { liveness_->object = nullptr; }

int Object::NextInstanceID() {
    return nextInstanceId;
}

void Object::SkipInstanceIDs(int count) {
    if (count > 0) nextInstanceId += count;
}

}  // namespace engine
