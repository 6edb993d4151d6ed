// The libFuzzer entry point of one target; the build names the target with
// BLASTLANE_FUZZ_TARGET (fuzz::LevelFile, ...).

#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return BLASTLANE_FUZZ_TARGET(data, size);
}
