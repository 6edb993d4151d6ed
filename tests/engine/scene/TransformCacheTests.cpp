// The cached world matrix, its cached inverse and the remembered component casts must answer
// exactly what the plain computations answer, however the hierarchy changes between reads.

#include "engine/core/World.h"
#include "engine/scene/CastCache.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// The world matrix as three 4x4 products per level, root first.
glm::mat4 ReferenceWorld(const Transform* t) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t->localPosition()) *
                            glm::mat4_cast(t->localRotation()) *
                            glm::scale(glm::mat4(1.0f), t->localScale());
    return t->parent() ? ReferenceWorld(t->parent()) * local : local;
}

// Bit for bit: a zero's sign reaches physics (hulls are shared by the bits of their points).
void ExpectSameMatrix(const glm::mat4& a, const glm::mat4& b, const char* what) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a[c][r]), std::bit_cast<std::uint32_t>(b[c][r]))
                << what << " [" << c << "][" << r << "] " << a[c][r] << " vs " << b[c][r];
}

struct Pose {
    glm::vec3 position, euler, scale;
};

}  // namespace

TEST(TransformCache, WorldMatricesAndInversesFollowEveryChangeInTheChain) {
    World world{WorldDef{0.02}};
    Scene& scene = world.scene();
    GameObject* a = scene.CreateGameObject("a");
    GameObject* b = scene.CreateGameObject("b", a->transform());
    GameObject* c = scene.CreateGameObject("c", b->transform());
    GameObject* other = scene.CreateGameObject("other");
    std::vector<Transform*> chain = {a->transform(), b->transform(), c->transform()};

    const Pose poses[] = {
        {{10, -2, 3.5f}, {0, 90, 0}, {2, 2, 2}},
        {{-0.3f, 1.7f, 0.01f}, {12.5f, -33, 71}, {1, 0.5f, 3}},
        {{0, 0, 0}, {180, 0, 0}, {-1, 1, 1}},
        {{1e3f, 2e-3f, -7}, {0.1f, 359, -45}, {0.25f, 4, 1}},
        {{-3, -0.0f, 2}, {0, 0, 0}, {1, -2, 1}},
        {{0, -5, -0.0f}, {90, 0, 180}, {-0.5f, 1, -3}},
        {{-0.0f, 0, 4}, {0, -90, 0}, {2, 1, 0.5f}},
    };
    const glm::vec3 probe(1.25f, -3, 0.5f);
    auto check = [&](const char* step) {
        for (Transform* t : chain) {
            const glm::mat4 ref = ReferenceWorld(t);
            ExpectSameMatrix(t->localToWorldMatrix(), ref, step);
            ExpectSameMatrix(t->worldToLocalMatrix(), glm::inverse(ref), step);
            EXPECT_EQ(t->InverseTransformPoint(probe), glm::vec3(glm::inverse(ref) * glm::vec4(probe, 1)))
                << step;
        }
    };

    int i = 0;
    for (const Pose& p : poses) {
        // Each level in turn, reading in between so that cached values exist to go stale.
        Transform* t = chain[static_cast<std::size_t>(i++ % 3)];
        t->SetLocalPosition(p.position);
        check("position");
        t->SetLocalEulerAngles(p.euler);
        check("rotation");
        t->SetLocalScale(p.scale);
        check("scale");
    }
    // World setters go through the parent's inverse.
    c->transform()->SetPosition({4, 5, 6});
    check("world position");
    EXPECT_NEAR(glm::distance(c->transform()->position(), glm::vec3(4, 5, 6)), 0.0f, 1e-3f);
    // Re-parenting changes the chain the matrices come from.
    b->transform()->SetParent(other->transform(), false);
    other->transform()->SetLocalPosition({0, 3, 0});
    chain = {other->transform(), b->transform(), c->transform()};
    check("re-parented");
}

namespace {

struct Base : Component {};
struct Middle : Base {};
struct Interface {
    virtual ~Interface() = default;
    int tag = 7;
};
struct Mixed final : Interface, Middle {};  // the Component part does not start the object
struct Unrelated : Component {};

}  // namespace

TEST(CastCache, AnswersWhatDynamicCastAnswersForEveryDynamicType) {
    Base base;
    Middle middle;
    Mixed mixed;
    Unrelated unrelated;
    Component* objects[] = {&base, &middle, &mixed, &unrelated};
    // Twice: the first round fills the caches, the second reads them.
    for (int round = 0; round < 2; ++round) {
        for (Component* c : objects) {
            EXPECT_EQ(CastCache::Cast<Base>(c), dynamic_cast<Base*>(c));
            EXPECT_EQ(CastCache::Cast<Middle>(c), dynamic_cast<Middle*>(c));
            EXPECT_EQ(CastCache::Cast<Mixed>(c), dynamic_cast<Mixed*>(c));
            EXPECT_EQ(CastCache::Cast<Interface>(c), dynamic_cast<Interface*>(c));
            EXPECT_EQ(CastCache::Cast<const Unrelated>(static_cast<const Component*>(c)),
                      dynamic_cast<const Unrelated*>(c));
        }
    }
    ASSERT_NE(CastCache::Cast<Interface>(static_cast<Component*>(&mixed)), nullptr);
    EXPECT_EQ(CastCache::Cast<Interface>(static_cast<Component*>(&mixed))->tag, 7);
}

namespace {
template <int N>
struct Numbered : std::conditional_t<N % 3 == 0, Base, Component> {};

template <int... N>
std::vector<std::unique_ptr<Component>> MakeNumbered(std::integer_sequence<int, N...>) {
    std::vector<std::unique_ptr<Component>> out;
    (out.push_back(std::make_unique<Numbered<N>>()), ...);
    return out;
}
}  // namespace

TEST(CastCache, MoreDynamicTypesThanTheTableHoldsStillGetTheRightAnswer) {
    const auto objects = MakeNumbered(std::make_integer_sequence<int, 80>{});
    for (int round = 0; round < 2; ++round)
        for (const auto& c : objects) EXPECT_EQ(CastCache::Cast<Base>(c.get()), dynamic_cast<Base*>(c.get()));
}
