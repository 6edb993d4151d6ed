#pragma once
// A headless world with an event system and one overlay canvas whose canvas units equal
// screen pixels (1080x1920 screen, same reference), plus helpers to build UI elements.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>

namespace uitest {

struct UiWorld {
    engine::World world;
    engine::EventSystem* events = nullptr;
    engine::Canvas* canvas = nullptr;

    explicit UiWorld(int screenWidth = 1080, int screenHeight = 1920) {
        engine::Canvas::SetScreenSizeSource({});
        engine::Canvas::SetScreenSize(screenWidth, screenHeight);
        events = world.Add<engine::EventSystem>(world.scene());
        canvas = MakeCanvas("Canvas");
    }
    ~UiWorld() { engine::Canvas::SetScreenSize(1080, 1920); }

    engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        engine::GameObject* go = world.scene().CreateGameObject(name);
        auto* c = go->AddComponent<engine::Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }

    /// An element under `parent` (the canvas when null), centred anchors and pivot.
    engine::RectTransform* Element(const std::string& name, engine::Transform* parent = nullptr,
                                   glm::vec2 pos = {0, 0}, glm::vec2 size = {100, 100}) {
        engine::GameObject* go =
            world.scene().CreateGameObject(name, parent ? parent : canvas->transform());
        engine::RectTransform* rt = engine::RectTransform::Of(go);
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return rt;
    }

    /// An element with an Image (a raycast target).
    engine::Image* ImageElement(const std::string& name, engine::Transform* parent = nullptr,
                                glm::vec2 pos = {0, 0}, glm::vec2 size = {100, 100}) {
        return Element(name, parent, pos, size)->gameObject()->AddComponent<engine::Image>();
    }

    /// Screen point of a canvas-space offset from the screen centre (canvas scale 1).
    static glm::vec2 Screen(glm::vec2 fromCentre) { return glm::vec2(540, 960) + fromCentre; }

    /// A press and a release, each in its own frame, as the input would feed them.
    void Tap(glm::vec2 down, glm::vec2 up, int pointer = 0) {
        events->ProcessPointer(pointer, down, true, true, false);
        events->ProcessPointer(pointer, up, false, true, false);
        events->ProcessPointer(pointer, up, false, false, true);
    }
};

}  // namespace uitest
