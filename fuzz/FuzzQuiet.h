#pragma once
// Fuzz inputs are mostly bad on purpose: their error lines would drown the fuzzer's output.

#include "engine/core/Log.h"

namespace fuzz {

/// Drops every log line (once per process).
inline void Quiet() {
    static const bool done = [] {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)done;
}

}  // namespace fuzz
