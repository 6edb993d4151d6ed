#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Singleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

using namespace engine;

namespace {

template <int N>
struct Slot : Component {};

// Registers one Slot<N> per index on its own object, so that more types are asked for than
// FindSingleton remembers at once.
template <int... N>
std::vector<Component*> RegisterSlots(Scene& scene, std::integer_sequence<int, N...>) {
    std::vector<Component*> made;
    (([&] {
         Component* c = scene.CreateGameObject("slot")->AddComponent<Slot<N>>();
         scene.RegisterSingleton(typeid(Slot<N>), c);
         made.push_back(c);
     }()),
     ...);
    return made;
}

template <int... N>
std::vector<Component*> FindSlots(const Scene& scene, std::integer_sequence<int, N...>) {
    return {scene.FindSingleton(typeid(Slot<N>))...};
}

}  // namespace

// FindSingleton remembers where each type's entry is: what it answers must still follow
// registering, destroying, unregistering and registering again, for more types than it
// remembers at once, and per scene.
TEST(Singleton, LookupsFollowRegistrationDestructionAndUnregistering) {
    World world;
    Scene& scene = world.scene();
    constexpr auto kTypes = std::make_integer_sequence<int, 80>{};
    EXPECT_EQ(FindSlots(scene, kTypes), std::vector<Component*>(80, nullptr));
    const std::vector<Component*> made = RegisterSlots(scene, kTypes);
    for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(FindSlots(scene, kTypes), made);

    Component* first = made[0];
    scene.DestroyImmediate(first->gameObject());
    EXPECT_EQ(scene.FindSingleton(typeid(Slot<0>)), nullptr);
    Component* replacement = scene.CreateGameObject("again")->AddComponent<Slot<0>>();
    EXPECT_TRUE(scene.RegisterSingleton(typeid(Slot<0>), replacement));
    EXPECT_EQ(scene.FindSingleton(typeid(Slot<0>)), replacement);

    EXPECT_EQ(scene.FindSingleton(typeid(Slot<1>)), made[1]);  // remembered just now
    scene.UnregisterSingleton(typeid(Slot<1>), made[1]);
    EXPECT_EQ(scene.FindSingleton(typeid(Slot<1>)), nullptr);
    // A new type's entry may take the memory of the one just dropped.
    Component* newcomer = scene.CreateGameObject("new")->AddComponent<Slot<100>>();
    EXPECT_TRUE(scene.RegisterSingleton(typeid(Slot<100>), newcomer));
    EXPECT_EQ(scene.FindSingleton(typeid(Slot<1>)), nullptr);
    EXPECT_EQ(scene.FindSingleton(typeid(Slot<100>)), newcomer);
    EXPECT_EQ(scene.FindSingleton(typeid(Slot<2>)), made[2]);
    Component* other = scene.CreateGameObject("other")->AddComponent<Slot<1>>();
    EXPECT_TRUE(scene.RegisterSingleton(typeid(Slot<1>), other));
    EXPECT_EQ(scene.FindSingleton(typeid(Slot<1>)), other);

    World second;
    EXPECT_EQ(second.scene().FindSingleton(typeid(Slot<2>)), nullptr);
    EXPECT_EQ(scene.FindSingleton(typeid(Slot<2>)), made[2]);
}
