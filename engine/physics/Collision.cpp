/*
 * Answers lookups on a contact report without failing on missing data.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"

#include <algorithm>

namespace engine {

Transform* Collision::transform() const {
    return collider ? collider->transform() : nullptr;
}

const ContactPoint& Collision::GetContact(int i) const {
    static const ContactPoint none{};
    if (contactCount <= 0) return none;
    // With 2 contacts, index 5 reads entry 1 and -3 reads entry 0.
    return contacts[static_cast<std::size_t>(std::clamp(i, 0, contactCount - 1))];
}

}  // namespace engine
