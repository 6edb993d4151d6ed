#pragma once
// Recycled memory blocks of one size, for objects made and dropped by the thousand (a level's
// game objects, their transforms, the liveness blocks of every scene object): a freed block is
// kept on a list and handed out again instead of going back to the heap. One thread. In an
// address-sanitizer build a spare block is poisoned, so a use after free is still caught
// until the block is handed out again.

#include <cstddef>
#include <new>

namespace engine {

/// A free list of blocks of one size.
class BlockPool {
public:
    /// Blocks of blockSize bytes (at least a pointer's size); at most maxSpare freed blocks are
    /// kept, later ones go back to the heap.
    explicit BlockPool(std::size_t blockSize, std::size_t maxSpare = std::size_t{1} << 16);
    /// Gives the spare blocks back to the heap (blocks still handed out are the owners' to free).
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    /// A block of blockSize bytes, aligned as operator new aligns: a spare one when there is one.
    void* Allocate();
    /// Takes back a block from Allocate (null is ignored).
    void Free(void* block);
    /// Size of the blocks, bytes.
    std::size_t blockSize() const { return blockSize_; }
    /// Freed blocks kept for reuse now.
    std::size_t spareCount() const { return spareCount_; }

private:
    struct Spare {
        Spare* next;
    };
    std::size_t blockSize_;
    std::size_t maxSpare_;
    Spare* spare_ = nullptr;
    std::size_t spareCount_ = 0;
};

/// The pool of blocks the size of T, made on first use and never destroyed, so it outlives
/// every T (objects freed during static destruction still find it).
template <class T>
BlockPool& PoolFor() {
    static BlockPool& pool = *new BlockPool(sizeof(T));
    return pool;
}

/// Body of T's class operator new: a block of T's pool for a T, the heap for anything larger
/// (a class derived from T that did not declare its own).
template <class T>
void* PooledNew(std::size_t size) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    return size == sizeof(T) ? PoolFor<T>().Allocate() : ::operator new(size);
}

/// Body of T's class operator delete, the counterpart of PooledNew.
template <class T>
void PooledDelete(void* p, std::size_t size) {
    if (size == sizeof(T)) {
        PoolFor<T>().Free(p);
    } else {
        ::operator delete(p);
    }
}

}  // namespace engine
