#include "engine/core/BlockPool.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define BLASTLANE_POISON_SPARE_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BLASTLANE_POISON_SPARE_BLOCKS 1
#endif
#endif

#ifdef BLASTLANE_POISON_SPARE_BLOCKS
#include <sanitizer/asan_interface.h>
#endif

namespace engine {
namespace {

// In an address-sanitizer build a spare block is marked unusable except for its link, so a
// use of a freed object is still reported until its block is handed out again.
void Poison(void* block, std::size_t size, std::size_t linkSize) {
#ifdef BLASTLANE_POISON_SPARE_BLOCKS
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + linkSize, size - linkSize);
#else
    (void)block, (void)size, (void)linkSize;
#endif
}

void Unpoison(void* block, std::size_t size) {
#ifdef BLASTLANE_POISON_SPARE_BLOCKS
    ASAN_UNPOISON_MEMORY_REGION(block, size);
#else
    (void)block, (void)size;
#endif
}

}  // namespace

BlockPool::BlockPool(std::size_t blockSize, std::size_t maxSpare)
    : blockSize_(std::max(blockSize, sizeof(Spare))), maxSpare_(maxSpare) {}

BlockPool::~BlockPool() {
    while (spare_) {
        Spare* next = spare_->next;
        Unpoison(spare_, blockSize_);
        ::operator delete(spare_);
        spare_ = next;
    }
}

void* BlockPool::Allocate() {
    if (Spare* block = spare_) {
        spare_ = block->next;
        --spareCount_;
        Unpoison(block, blockSize_);
        return block;
    }
    return ::operator new(blockSize_);
}

void BlockPool::Free(void* block) {
    if (!block) return;
    if (spareCount_ >= maxSpare_) {
        ::operator delete(block);
        return;
    }
    spare_ = new (block) Spare{spare_};
    ++spareCount_;
    Poison(block, blockSize_, sizeof(Spare));
}

}  // namespace engine
