#pragma once
// A font, atlas and sprite sheet for the renderer's CPU-side tests. The sprite registry is
// process-wide, so it is cleared before and after each test.

#include "app/gl/Font.h"
#include "app/gl/SpriteSheet.h"
#include "app/gl/TextureAtlas.h"
#include "engine/ui/SpriteRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace apptest {

/// Painting every sprite takes a while in a debug build, so the atlas, font and sheet are made
/// once per test program and shared; each test starts from a registry holding just the
/// built-in sprites.
struct AtlasFixture : testing::Test {
    app::TextureAtlas* atlas = nullptr;
    app::Font* font = nullptr;
    app::SpriteSheet* sprites = nullptr;

    void SetUp() override {
        struct Shared {
            std::unique_ptr<app::TextureAtlas> atlas;
            std::unique_ptr<app::Font> font;
            std::unique_ptr<app::SpriteSheet> sprites;
            std::string error;
        };
        static Shared shared = [] {
            Shared s;
            const std::string path = app::Font::FindDefaultFontPath();
            if (path.empty()) {
                s.error = "no DejaVu font installed (fonts-dejavu-core)";
                return s;
            }
            s.atlas = std::make_unique<app::TextureAtlas>(2048);
            s.font = app::Font::Load(path, *s.atlas, s.error);
            engine::SpriteRegistry::Default().Clear();
            s.sprites = std::make_unique<app::SpriteSheet>(*s.atlas);
            return s;
        }();
        if (!shared.font) GTEST_SKIP() << shared.error;
        atlas = shared.atlas.get();
        font = shared.font.get();
        sprites = shared.sprites.get();
        engine::SpriteRegistry::Default().Clear();
        sprites->RegisterBuiltIns();
    }
    void TearDown() override { engine::SpriteRegistry::Default().Clear(); }
};

}  // namespace apptest
