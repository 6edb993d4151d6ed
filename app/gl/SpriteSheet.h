#pragma once
// The UI's sprites: painted procedurally into the shared atlas at start-up and registered by
// name with the engine's SpriteRegistry, so images and rich texts can refer to them.
//
// Built-in names: White, Circle, SoftCircle, RoundedRect, Coin, Bomb, Lock, Check, Star,
// ArrowUp, ArrowDown, ArrowLeft, ArrowRight, Close, Play, Gear, SoundOn, SoundOff, Vibration,
// AdVideo, Hand, Skill_Explosion, Skill_DoubleScatter, Skill_TripleScatter, Skill_Increment,
// Skill_Sticky, Skill_Scalar, Skill_Ricochet, Upgrade_Power, Upgrade_Rate, Upgrade_Range,
// Upgrade_Income, Upgrade_Year, Year_0 .. Year_5. Symbols meant to be tinted (arrows, check,
// close, play, gear, sound, hand) are white with a dark rim; pictures carry their own colours.

#include "app/gl/TextureAtlas.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app {

/// Atlas regions of the UI sprites by SpriteRegistry id.
class SpriteSheet {
public:
    /// Inline sprites of rich texts: `<sprite=N>` shows kInlineSprites[N] (0 is the coin the
    /// money texts use).
    static const std::vector<std::string>& InlineSprites();
    /// Names of the built-in sprites, in painting order.
    static const std::vector<std::string>& BuiltInNames();

    /// Paints every built-in sprite into `atlas` and registers them with the default registry.
    explicit SpriteSheet(TextureAtlas& atlas);

    /// Registers the built-in names with the default registry again (after it was cleared),
    /// then syncs. Names already registered keep their ids.
    void RegisterBuiltIns();
    /// Gives every sprite registered since the last call (by the game, under names this sheet
    /// may not know) a region: a built-in picture when the name is known, else a plain rounded
    /// square (logged once per name). Cheap when nothing was added.
    void Sync();

    /// The region of a registry id; the White region for -1 or unknown ids.
    const AtlasRegion& Region(int spriteId) const;
    /// The region of a sprite name; the White region when unknown.
    const AtlasRegion& Region(std::string_view name) const;
    /// The region of an inline sprite index (kInlineSprites); nullptr when out of range.
    const AtlasRegion* InlineRegion(int index) const;
    /// The plain white region (solid fills, underlines).
    const AtlasRegion& White() const { return white_; }
    /// The soft round region particles use by default.
    const AtlasRegion& SoftCircle() const { return soft_; }

private:
    AtlasRegion Paint(const std::string& name);

    TextureAtlas& atlas_;
    std::vector<AtlasRegion> byId_;
    std::unordered_map<std::string, AtlasRegion> byName_;
    AtlasRegion white_;
    AtlasRegion soft_;
};

}  // namespace app
