/*
 * Turns an event's parameter bag into one line of log text by walking its three typed lists in
 * turn and appending each entry to a reused buffer.
 */
#include "marketing/MarketingUtilities.h"

#include "engine/core/Format.h"
#include "marketing/Parameters.h"

#include <fmt/format.h>

#include <iterator>

namespace VornGames::Marketing::Utilities {

std::string MarketingUtilities::ParamsToString(const Parameters* parameters) {
    if (!parameters || parameters->IsEmpty()) return {};
    // Log lines are built often; one buffer keeps its capacity between calls.
    static fmt::memory_buffer builder;
    builder.clear();
    auto out = std::back_inserter(builder);
    bool first = true;
    // The flag is shared by all three loops, so the comma also falls between lists, and a bag
    // holding only integers does not start with one.
    auto separator = [&] {
        if (!first) fmt::format_to(out, ", ");
        first = false;
    };
    for (const auto& [key, value] : parameters->stringVals()) {
        separator();
        fmt::format_to(out, "{0}:{1}", key, value);
    }
    for (const auto& [key, value] : parameters->intVals()) {
        separator();
        fmt::format_to(out, "{0}:{1}", key, value);
    }
    for (const auto& [key, value] : parameters->doubleVals()) {
        separator();
        fmt::format_to(out, "{0}:{1}", key, engine::Format::Number(value, "G"));
    }
    return fmt::to_string(builder);
}

}  // namespace VornGames::Marketing::Utilities
