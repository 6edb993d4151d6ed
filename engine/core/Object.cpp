#include "engine/core/Object.h"

namespace engine {
namespace {
int nextInstanceId = 1;
}

Object::Object() : liveness_(std::make_shared<detail::Liveness>()), instanceId_(nextInstanceId++) {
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
