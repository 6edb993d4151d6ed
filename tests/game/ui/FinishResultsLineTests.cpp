// The finish panel's results line for the depths a level can end at.
#include "game/ui/FinishResultsLine.h"

#include <gtest/gtest.h>

namespace {

TEST(FinishResultsLine, SaysHowDeepOutOfHowManyRowsAndTheBest) {
    struct Case {
        int depth, rows, best;
        const char* line;
    };
    const Case cases[] = {
        {3, 10, 7, "DEPTH 3 OF 10   BEST 7"},
        {9, 10, 9, "DEPTH 9 OF 10   BEST 9"},        // a new best, already stored
        {0, 10, -1, "DEPTH 0 OF 10"},                 // no best stored yet
        {10, 10, 4, "ALL 10 ROWS CLEARED!   BEST 10"},  // the best shown never trails the run
        {12, 10, -1, "ALL 10 ROWS CLEARED!"},         // past the last row counts as all rows
        {0, 0, 3, ""},                                // no pre-ending blocks: no line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(game::FinishResultsLine::TextFor(c.depth, c.rows, c.best), c.line);
    }
}

}  // namespace
