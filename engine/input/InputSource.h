#pragma once
// A producer of raw input events that the frame's input sample reads from.

#include <vector>

#include "engine/input/InputTypes.h"

namespace engine {

/// Something that reports input events per frame: a scripted file, a device layer, a test.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Appends the events due by `frame` (0-based index of the frame being sampled), in order.
    virtual void Poll(int frame, std::vector<InputEvent>& out) = 0;
};

}  // namespace engine
