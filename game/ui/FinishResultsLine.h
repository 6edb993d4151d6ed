#pragma once
// The results line of the finish panel: how deep the player got into the level's pre-ending
// blocks, out of how many rows, and the best depth so far. Hidden on levels without blocks.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {
class Text;
}

namespace game {

/// Sits on the line's object; the finish panel refreshes it when it shows.
class FinishResultsLine : public engine::Component {
public:
    /// The text the line writes.
    engine::Ref<engine::Text> text;

    /// The line for a depth out of rows with the best depth stored (-1: none); empty when the
    /// level has no rows.
    static std::string TextFor(int depth, int rows, int best);

    /// Reads the live level's depth, its rows and the stored best, writes the line and shows
    /// it, or hides the line on a level without pre-ending blocks.
    void Refresh();
};

}  // namespace game
