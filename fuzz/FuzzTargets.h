#pragma once
// The parsers that read outside input, as fuzz targets: each takes arbitrary bytes, must never
// crash or trip a sanitizer, and checks what it can about what it accepts. The same functions
// run under libFuzzer (scripts/fuzz) and under the replay driver the test suite runs.

#include <cstddef>
#include <cstdint>

namespace fuzz {

/// Level files: the level-file reader, then (for an accepted file) the same text again must
/// give the same description.
int LevelFile(const std::uint8_t* data, std::size_t size);
/// Tuning assets: the first byte picks the asset (game, audio, camera shakes, screens,
/// marketing, skills, guns, upgrades, level list); the rest is its JSON text.
int Assets(const std::uint8_t* data, std::size_t size);
/// Remote configuration text, then its values applied to the game configuration.
int RemoteConfig(const std::uint8_t* data, std::size_t size);
/// Rich text markup: parsing, and the estimated size of what it lays out.
int RichText(const std::uint8_t* data, std::size_t size);
/// Scripted input files.
int InputScript(const std::uint8_t* data, std::size_t size);

/// One target with the folder of its seed corpus under fuzz/corpus.
struct Target {
    const char* name;
    int (*run)(const std::uint8_t*, std::size_t);
};

/// Every target, in the order scripts/fuzz runs them.
inline constexpr Target kTargets[] = {
    {"level_file", LevelFile}, {"assets", Assets},           {"remote_config", RemoteConfig},
    {"rich_text", RichText},   {"input_script", InputScript},
};

}  // namespace fuzz
