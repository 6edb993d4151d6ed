#include "engine/core/Object.h"

#include <cstddef>
#include <new>

namespace engine {
namespace {
int nextInstanceId = 1;

// Every scene object makes one liveness block and a level hand-over makes and drops thousands
// of them in one frame. Freed blocks are kept on a list and handed to the next object instead
// of going back to the heap. A block is only freed once the object and every Ref to it are
// gone, so a reused block never answers for an object some Ref still names. The engine makes
// its objects on one thread.
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* freeBlocks = nullptr;
std::size_t freeBlockCount = 0;
// Beyond this many spare blocks a freed one goes back to the heap.
constexpr std::size_t kMaxFreeBlocks = 1u << 16;

template <typename T>
struct LivenessAllocator {
    using value_type = T;
    static_assert(sizeof(T) >= sizeof(FreeBlock) && alignof(T) <= alignof(std::max_align_t));

    LivenessAllocator() = default;
    template <typename U>
    LivenessAllocator(const LivenessAllocator<U>&) {}

    T* allocate(std::size_t n) {
        // One block size only: the list holds the control blocks of make-shared liveness
        // records, all of this one type.
        if (n == 1 && freeBlocks) {
            FreeBlock* block = freeBlocks;
            freeBlocks = block->next;
            --freeBlockCount;
            return reinterpret_cast<T*>(block);
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if (n == 1 && freeBlockCount < kMaxFreeBlocks) {
            auto* block = reinterpret_cast<FreeBlock*>(p);
            block->next = freeBlocks;
            freeBlocks = block;
            ++freeBlockCount;
            return;
        }
        ::operator delete(p);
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
