/*
 * Translates between layer names and bit positions through one shared table of 32 strings, so a
 * rename shows in later lookups and masks.
 */
#include "engine/scene/Layers.h"

#include "engine/core/Log.h"

namespace engine {

std::array<std::string, 32>& Layers::Table() {
    // The engine's built-in layers first, then the game's own, as the project settings have them.
    static std::array<std::string, 32> table = {
        "Default",  "TransparentFX",      "Ignore Raycast", "",
        "Water",    "UI",                 "MathGate",       "MathGateSub",
        "Obstacle", "MainPlayer",         "Enemy",          "YearItem",
        "ProjectileBlocker", "PreEndingBreakable", "MiniGameItem", "Road",
        "Plinko",   "",                   "",               "",
        "",         "",                   "",               "",
        "",         "",                   "",               "",
        "",         "",                   "",               ""};
    return table;
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots are empty strings, so an empty name must not match one.
    if (name.empty()) return -1;
    auto& t = Table();
    // With duplicate names, the lowest index wins.
    for (int i = 0; i < 32; ++i)
        if (t[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int index) {
    if (index < 0 || index >= 32) return {};
    return Table()[index];
}

void Layers::SetLayerName(int index, std::string name) {
    if (index < 0 || index >= 32) return;
    Table()[index] = std::move(name);
}

unsigned Layers::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (auto n : names) {
        const int i = NameToLayer(n);
        // A negative index must not reach the shift below.
        if (i < 0) {
            Log::Warning("Layers: unknown layer name '{}'", n);
            continue;
        }
        // With the initial table, Water (4) and UI (5) give 16 | 32 = 48; the unsigned 1 keeps a
        // shift to bit 31 defined.
        mask |= 1u << i;
    }
    return mask;
}

}  // namespace engine
