/*
 * Checks a pool that hands out raw pointers to items owned elsewhere and reports each step through
 * callbacks. Most tests use a recorder that owns the items and logs every callback, so the order
 * of create, get, release and destroy can be compared as text. The rest cover full pools, double
 * releases, clearing, failed creation, and items that their owner destroys while they lie idle in
 * the pool.
 */
#include "engine/core/ObjectPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::ObjectPool;

namespace {

struct Item {
    int id;
};

/// Builds a pool whose callbacks record "create 1", "get 1", ... and own the items.
struct RecordingPool {
    std::vector<std::string> calls;
    std::vector<std::unique_ptr<Item>> live;
    int nextId = 1;
    // Must stay the last member: members are destroyed in reverse order, so the pool goes first,
    // while calls and live still exist for any destroy callback it makes.
    std::unique_ptr<ObjectPool<Item>> pool;

    // The callbacks capture this, so a recorder must not be moved once built.
    explicit RecordingPool(int maxSize, bool collectionCheck = true) {
        auto log = [this](const char* what) {
            return [this, what](Item* item) {
                calls.push_back(std::string(what) + " " + std::to_string(item->id));
            };
        };
        pool = std::make_unique<ObjectPool<Item>>(
            [this] {
                // live takes ownership here and the pool gets only the raw pointer, so an item
                // stays valid until the destroy callback erases it.
                live.push_back(std::make_unique<Item>(Item{nextId++}));
                calls.push_back("create " + std::to_string(live.back()->id));
                return live.back().get();
            },
            log("get"), log("release"),
            [this](Item* item) {
                // Read the id before the erase below, which frees the item.
                calls.push_back("destroy " + std::to_string(item->id));
                std::erase_if(live, [item](const auto& p) { return p.get() == item; });
            },
            collectionCheck, /*defaultCapacity=*/2, maxSize);
    }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST(ObjectPool, ReusesReleasedItemsWithCallbacksInOrder) {
    RecordingPool r(/*maxSize=*/10);
    auto& pool = *r.pool;
    Item* a = pool.Get();
    Item* b = pool.Get();
    EXPECT_EQ(pool.CountAll(), 2);
    EXPECT_EQ(pool.CountActive(), 2);
    pool.Release(a);
    pool.Release(b);
    EXPECT_EQ(pool.CountInactive(), 2);
    EXPECT_EQ(pool.Get(), b);  // the most recently released comes back first
    EXPECT_EQ(r.calls,
              (Calls{"create 1", "get 1", "create 2", "get 2", "release 1", "release 2", "get 2"}));
    EXPECT_EQ(pool.CountAll(), 2);
    EXPECT_EQ(pool.CountActive(), 1);
}

TEST(ObjectPool, ReleasesBeyondMaxSizeAreDestroyed) {
    RecordingPool r(/*maxSize=*/1);
    auto& pool = *r.pool;
    Item* a = pool.Get();
    Item* b = pool.Get();
    pool.Release(a);
    r.calls.clear();
    pool.Release(b);  // the pool is full: released, then destroyed
    EXPECT_EQ(r.calls, (Calls{"release 2", "destroy 2"}));
    EXPECT_EQ(pool.CountInactive(), 1);
    // A destroyed item leaves the total as well: 2 were created, 1 remains.
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_EQ(r.live.size(), 1u);
}

TEST(ObjectPool, CollectionCheckRejectsADoubleRelease) {
    RecordingPool r(/*maxSize=*/10);
    auto& pool = *r.pool;
    LogCapture log;
    Item* a = pool.Get();
    pool.Release(a);
    pool.Release(a);
    pool.Release(nullptr);
    // One error for the second release of a and one for the null; neither reaches the release
    // callback or the idle list.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("released twice"));
    EXPECT_EQ(pool.CountInactive(), 1);
    // Had it been stored twice, two Gets would hand out the same item.
    Item* first = pool.Get();
    // The single idle item went to first, so this call has to create item 2.
    Item* second = pool.Get();
    EXPECT_NE(first, second);
    EXPECT_EQ(r.calls.back(), "get 2");
}

TEST(ObjectPool, ClearDestroysOnlyIdleItems) {
    RecordingPool r(/*maxSize=*/10);
    {
        auto& pool = *r.pool;
        Item* a = pool.Get();
        pool.Get();
        pool.Release(a);
        r.calls.clear();
        pool.Clear();
        EXPECT_EQ(r.calls, Calls{"destroy 1"});
        EXPECT_EQ(pool.CountInactive(), 0);
        EXPECT_EQ(pool.CountActive(), 1);  // item 2 is still out there
    }
    r.pool.reset();  // nothing idle: destruction destroys nothing more
    EXPECT_EQ(r.calls, Calls{"destroy 1"});
    EXPECT_EQ(r.live.size(), 1u);
}

TEST(ObjectPool, FailedCreationAndBadSettingsAreLogged) {
    LogCapture log;
    // The last argument is the bad maxSize of 0. The empty callbacks are allowed, and a failed
    // creation is not counted in CountAll.
    ObjectPool<Item> pool([]() -> Item* { return nullptr; }, {}, {}, {}, true, 10, 0);
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(pool.CountAll(), 0);
    EXPECT_TRUE(log.Contains("maxSize 0 must be positive"));
    EXPECT_TRUE(log.Contains("create callback returned no item"));
}

namespace {
struct PooledThing : engine::Object {};
}  // namespace

TEST(ObjectPool, IdleSceneObjectDestroyedElsewhereIsNeverHandedOut) {
    // The vector may move its unique_ptrs as it grows, but the things they point to stay put, so
    // the pool's raw pointers hold.
    std::vector<std::unique_ptr<PooledThing>> scene;  // stands in for the scene that owns them
    int destroyed = 0;
    ObjectPool<PooledThing> pool(ObjectPool<PooledThing>::Settings{
        .create = [&] { return scene.emplace_back(std::make_unique<PooledThing>()).get(); },
        .onGet = {},
        .onRelease = {},
        .onDestroy = [&](PooledThing*) { ++destroyed; },
    });
    PooledThing* a = pool.Get();
    PooledThing* b = pool.Get();
    pool.Release(a);
    pool.Release(b);
    scene[1].reset();  // b goes with its scene while idle in the pool

    LogCapture log;
    // b was released last and would be next out; the pool drops it with a log entry and goes on to
    // a, so the total falls from 2 to 1.
    EXPECT_EQ(pool.Get(), a);
    EXPECT_TRUE(log.Contains("destroyed outside the pool"));
    EXPECT_EQ(pool.CountAll(), 1);
    pool.Release(a);
    scene[0].reset();
    pool.Clear();  // a is gone too: no destroy callback on freed memory
    EXPECT_EQ(destroyed, 0);
}
