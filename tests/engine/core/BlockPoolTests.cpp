/*
 * Checks that a pool keeps freed blocks for reuse only up to its spare limit, and that even tiny
 * blocks can hold a pointer.
 */
#include "engine/core/BlockPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

using engine::BlockPool;

TEST(BlockPoolTest, FreedBlocksAreHandedOutAgainUpToTheSpareLimit) {
    BlockPool pool(48, 2);
    std::vector<void*> blocks;
    for (int i = 0; i < 4; ++i) {
        void* b = pool.Allocate();
        std::memset(b, i, 48);  // the whole block is usable
        blocks.push_back(b);
    }
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), 4u);

    // The frees run from blocks[0] to blocks[3], and the first two fill the limit of 2, so only
    // those can come back below.
    for (void* b : blocks) pool.Free(b);
    EXPECT_EQ(pool.spareCount(), 2u);  // the other two went back to the heap
    void* again = pool.Allocate();
    EXPECT_TRUE(again == blocks[0] || again == blocks[1]);
    EXPECT_EQ(pool.spareCount(), 1u);
    std::memset(again, 0xff, 48);
    pool.Free(again);
    pool.Free(nullptr);
    EXPECT_EQ(pool.spareCount(), 2u);
}

TEST(BlockPoolTest, BlocksAreNeverSmallerThanTheirLink) {
    BlockPool pool(1);
    EXPECT_GE(pool.blockSize(), sizeof(void*));
    void* b = pool.Allocate();
    pool.Free(b);
    EXPECT_EQ(pool.Allocate(), b);
    pool.Free(b);
}

}  // namespace
