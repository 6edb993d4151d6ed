// Costs of the UI model on a canvas of about 300 elements laid out like the game's panels:
// the layout pass plus a hit test when nothing changed (no pass runs), when one element moved
// (the canvas lays out again), when every rect must be recomputed (screen size change), and a
// full pointer frame through the event system.

#include "AllocationCounter.h"

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

using namespace engine;

struct UiScene {
    World world;
    EventSystem* events = nullptr;
    Canvas* canvas = nullptr;
    int elements = 0;

    RectTransform* Element(const std::string& name, Transform* parent, glm::vec2 pos,
                           glm::vec2 size) {
        GameObject* go = world.scene().CreateGameObject(name, parent);
        RectTransform* rt = RectTransform::Of(go);
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        ++elements;
        return rt;
    }

    // 10 panels (canvas group, background, a vertical list of 9 upgrade-like buttons with an
    // icon, a title and a price text each, and a close button): 10 * (3 + 9 * 3 + 1) = 310.
    UiScene() {
        Canvas::SetScreenSize(1080, 1920);
        events = world.Add<EventSystem>(world.scene());
        GameObject* root = world.scene().CreateGameObject("Canvas");
        canvas = root->AddComponent<Canvas>();
        for (int p = 0; p < 10; ++p) {
            RectTransform* panel = Element("Panel", root->transform(), {0, 0}, {0, 0});
            panel->SetAnchorMin({0, 0});
            panel->SetAnchorMax({1, 1});
            auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
            if (p != 9) group->SetBlocksRaycasts(false);  // hidden panels, as the game hides them
            panel->gameObject()->AddComponent<Image>()->SetRaycastTarget(false);
            RectTransform* list = Element("List", panel->transform(), {0, -100}, {900, 1500});
            auto* layout = list->gameObject()->AddComponent<VerticalLayoutGroup>();
            layout->SetSpacing(10);
            layout->SetChildForceExpandHeight(false);
            for (int i = 0; i < 9; ++i) {
                RectTransform* item =
                    Element("Upgrade" + std::to_string(i), list->transform(), {0, 0}, {0, 0});
                item->gameObject()->AddComponent<Image>();
                item->gameObject()->AddComponent<Button>();
                item->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(150);
                Element("Icon", item->transform(), {-350, 0}, {120, 120})
                    ->gameObject()
                    ->AddComponent<Image>();
                auto* price = Element("Price", item->transform(), {250, 0}, {300, 100})
                                  ->gameObject()
                                  ->AddComponent<Text>();
                price->SetText("1.25k <sprite=0>");
            }
            Element("Close", panel->transform(), {450, 850}, {120, 120})
                ->gameObject()
                ->AddComponent<Button>();
        }
        canvas->UpdateLayout();
    }
};

// Heap allocations per iteration since `before`.
double AllocsPer(const benchmark::State& state, std::uint64_t before) {
    return static_cast<double>(bench::AllocationCount() - before) /
           static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_UILayoutAndHitTest_NoChange(benchmark::State& state) {
    UiScene ui;
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(ui.events->Raycast({540, 900}));
    state.counters["allocsPerFrame"] = AllocsPer(state, before);
    state.counters["elements"] = ui.elements;
}
BENCHMARK(BM_UILayoutAndHitTest_NoChange)->Unit(benchmark::kMicrosecond);

// One element moved by a tween-like setter each frame: the canvas runs its pass again, but
// only that element's rect is recomputed.
void BM_UILayoutAndHitTest_OneChange(benchmark::State& state) {
    UiScene ui;
    RectTransform* moving = RectTransform::Find(
        ui.canvas->transform()->GetChild(9)->Find("Close")->gameObject());
    float x = 450.0f;
    for (auto _ : state) {
        x = x > 460.0f ? 440.0f : x + 1.0f;
        moving->SetAnchoredPosition({x, 850.0f});
        benchmark::DoNotOptimize(ui.events->Raycast({540, 900}));
    }
    state.counters["elements"] = ui.elements;
}
BENCHMARK(BM_UILayoutAndHitTest_OneChange)->Unit(benchmark::kMicrosecond);

// Every rect recomputed: the screen size alternates, which rescales the whole canvas.
void BM_UILayoutAndHitTest_AllDirty(benchmark::State& state) {
    UiScene ui;
    bool tall = false;
    for (auto _ : state) {
        tall = !tall;
        Canvas::SetScreenSize(1080, tall ? 2340 : 1920);
        benchmark::DoNotOptimize(ui.events->Raycast({540, 900}));
    }
    Canvas::SetScreenSize(1080, 1920);
    state.counters["elements"] = ui.elements;
}
BENCHMARK(BM_UILayoutAndHitTest_AllDirty)->Unit(benchmark::kMicrosecond);

// A held finger dragging across the shown panel's buttons: layout, hit test, enter/exit and
// state transitions, as one frame of pointer input costs.
void BM_UIPointerFrame(benchmark::State& state) {
    UiScene ui;
    ui.events->ProcessPointer(0, {540, 900}, true, true, false);
    float y = 200.0f;
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        y = y > 1700.0f ? 200.0f : y + 37.0f;
        ui.events->ProcessPointer(0, {540, y}, false, true, false);
    }
    state.counters["allocsPerFrame"] = AllocsPer(state, before);
    state.counters["elements"] = ui.elements;
}
BENCHMARK(BM_UIPointerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
