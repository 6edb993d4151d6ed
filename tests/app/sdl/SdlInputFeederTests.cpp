/*
 * Drives a feeder with hand-made SDL events and reads the outcome back from the engine input it
 * writes to. Events go through Handle, which tells whether it used them, and the tests step a
 * frame between feeding events and reading the input. Mouse and fingers both arrive as engine
 * touches in view pixels, with y counted up from the bottom.
 */
#include "app/sdl/SdlInputFeeder.h"

#include "engine/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using engine::KeyCode;

/// An input fed through a 1280x960 window holding a 540x960 view 370 pixels in, on a HiDPI
/// screen with two pixels per point.
struct FeederTest : testing::Test {
    engine::Input input;
    app::SdlInputFeeder feeder{&input};

    // The view is 1920 * 9/16 = 1080 pixels wide, which leaves (2560 - 1080) / 2 = 740 pixels for
    // each side bar. The two scales of 2 turn window points into pixels.
    FeederTest() { feeder.SetView(app::Letterbox::Fit(2560, 1920, 9.0f / 16.0f), 2.0f, 2.0f); }

    static SDL_Event Button(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event Motion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // Finger coordinates are fractions of the window from 0 to 1, while mouse events carry whole
    // points.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode key, int repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = static_cast<Uint8>(repeat);
        return e;
    }
    void Frame() { input.BeginFrame(); }
};

TEST_F(FeederTest, MouseDragSteersLikeAFingerInGamePixels) {
    // The view spans points 370..910 across; the point (640, 240) is pixel (1280, 480).
    feeder.Handle(Button(SDL_MOUSEBUTTONDOWN, 640, 240));
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    // The y axis flips: pixel 480 from the top becomes 1440 from the bottom.
    EXPECT_EQ(input.MousePosition(), glm::vec2(1280.0f - 740.0f, 1920.0f - 480.0f));
    ASSERT_EQ(input.TouchCount(), 1);

    feeder.Handle(Motion(700, 240));
    Frame();
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_EQ(input.MousePosition().x, 1400.0f - 740.0f);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(120.0f, 0.0f));

    // Leaving the view keeps steering from its edge; the release lands there too.
    feeder.Handle(Motion(1200, -40));
    feeder.Handle(Button(SDL_MOUSEBUTTONUP, 1200, -40));
    Frame();
    // The raw position is pixel (2400, -80), or 1660 across the view. It is held to the edge at
    // 1080, and a y above the top becomes 1920.
    EXPECT_EQ(input.MousePosition(), glm::vec2(1080.0f, 1920.0f));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(feeder.MouseHeld());
}

TEST_F(FeederTest, IgnoresPressesOnTheBarsAndOtherButtons) {
    // Point 100 is pixel 200, short of the view's left edge at 740.
    EXPECT_FALSE(feeder.Handle(Button(SDL_MOUSEBUTTONDOWN, 100, 240)));  // left bar
    SDL_Event right = Button(SDL_MOUSEBUTTONDOWN, 640, 240);
    right.button.button = SDL_BUTTON_RIGHT;
    EXPECT_FALSE(feeder.Handle(right));
    EXPECT_FALSE(feeder.Handle(Button(SDL_MOUSEBUTTONUP, 640, 240)));  // no press to release
    Frame();
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(FeederTest, TouchesGetSmallFingerIdsAndSkipTheirSyntheticMouseEvents) {
    feeder.Handle(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f));
    feeder.Handle(Finger(SDL_FINGERDOWN, 77, 0.45f, 0.25f));
    // SDL mirrors touches as mouse events from SDL_TOUCH_MOUSEID: they must not press again.
    EXPECT_FALSE(feeder.Handle(Button(SDL_MOUSEBUTTONDOWN, 640, 480, SDL_TOUCH_MOUSEID)));
    Frame();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    // Fraction 0.5 of 2560 is pixel 1280 and 0.45 is 1152; the bar's 740 is then taken off, as for
    // the mouse.
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(1280.0f - 740.0f, 960.0f));
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    EXPECT_EQ(input.GetTouch(1).position, glm::vec2(1152.0f - 740.0f, 1440.0f));

    // The first finger lifts; a new finger reuses the free id 0.
    feeder.Handle(Finger(SDL_FINGERUP, 9001, 0.5f, 0.5f));
    // This frame separates the lift from the new press, so id 0 ends before it begins again.
    Frame();
    feeder.Handle(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.9f));
    Frame();
    EXPECT_EQ(feeder.TouchesHeld(), 2);
    bool sawNewFinger = false;
    // The touch is looked up by id and phase, so the test doesn't depend on the order in which
    // touches are listed.
    for (int i = 0; i < input.TouchCount(); ++i)
        if (input.GetTouch(i).fingerId == 0 && input.GetTouch(i).phase == engine::TouchPhase::Began)
            sawNewFinger = true;
    EXPECT_TRUE(sawNewFinger);
}

TEST_F(FeederTest, LosingFocusReleasesWhatIsHeld) {
    feeder.Handle(Button(SDL_MOUSEBUTTONDOWN, 640, 240));
    Frame();
    // No button release is sent here: the feeder itself must end the press, or the button would
    // stay down after the window loses focus.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    feeder.Handle(focus);
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(feeder.MouseHeld());
}

TEST_F(FeederTest, KeysMapToEngineKeysWithoutRepeats) {
    EXPECT_TRUE(feeder.Handle(Key(SDL_KEYDOWN, SDLK_F1)));
    // A repeat is refused so that holding a key gives one key-down, not a stream of them.
    EXPECT_FALSE(feeder.Handle(Key(SDL_KEYDOWN, SDLK_F1, 1)));  // auto-repeat
    EXPECT_FALSE(feeder.Handle(Key(SDL_KEYDOWN, SDLK_F12)));    // not a game key
    Frame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::F1));
    EXPECT_EQ(app::SdlInputFeeder::MapKey(SDLK_a), KeyCode::A);
    EXPECT_EQ(app::SdlInputFeeder::MapKey(SDLK_z), KeyCode::Z);
    EXPECT_EQ(app::SdlInputFeeder::MapKey(SDLK_9), KeyCode::Alpha9);
    EXPECT_EQ(app::SdlInputFeeder::MapKey(SDLK_BACKQUOTE), KeyCode::BackQuote);
    EXPECT_EQ(app::SdlInputFeeder::MapKey(SDLK_ESCAPE), KeyCode::Escape);
}

}  // namespace
