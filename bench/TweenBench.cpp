// Per-frame cost of the tween manager with 1000 running tweens of the kinds the game uses at
// once (local and world moves, punches, endless spins, looping sequences), and the cost of the
// short feedback tweens the game fires and forgets (made, played to the end, recycled).

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

struct TweenScene {
    World world{WorldDef{kFrame}};
    TweenManager* manager = world.Add<TweenManager>();
    std::vector<GameObject*> objects;

    explicit TweenScene(int count) {
        manager->SetTweensCapacity(1500, 500);
        // Half the objects sit under a parent, as track content does under its manager.
        GameObject* holder = world.scene().CreateGameObject("holder");
        for (int i = 0; i < count; ++i) {
            Transform* parent = i % 2 == 0 ? holder->transform() : nullptr;
            GameObject* go = world.scene().CreateGameObject("o" + std::to_string(i), parent);
            go->transform()->SetLocalPosition(
                glm::vec3(static_cast<float>(i % 40), 0.0f, static_cast<float>(i / 40)));
            objects.push_back(go);
        }
    }
};

// 1000 top-level tweens: 400 patrols, 200 world moves, 200 punches, 100 spins and 100
// two-step sequences, all looping so that they keep running for the whole benchmark.
void StartMix(TweenScene& s) {
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = s.objects[static_cast<std::size_t>(i)];
        Transform* t = go->transform();
        const glm::vec3 p = t->localPosition();
        switch (i % 10) {
            case 0:
            case 1:
            case 2:
            case 3:
                DOLocalMove(t, p + glm::vec3(0, 0, 3), 2)
                    .SetSpeedBased()
                    .SetLoops(-1, LoopType::Yoyo)
                    .SetEase(Ease::InOutSine)
                    .SetLink(go);
                break;
            case 4:
            case 5:
                DOMove(t, t->position() + glm::vec3(2, 1, 0), 1.5f)
                    .SetLoops(-1, LoopType::Restart)
                    .SetLink(go);
                break;
            case 6:
            case 7:
                DOPunchScale(t, glm::vec3(0.15f), 0.4f, 10, 1).SetLoops(-1).SetId(977).SetLink(go);
                break;
            case 8:
                DOLocalRotate(t, glm::vec3(0, 360, 0), 90, RotateMode::FastBeyond360)
                    .SetSpeedBased()
                    .SetEase(Ease::Linear)
                    .SetLoops(-1, LoopType::Incremental)
                    .SetLink(go);
                break;
            default: {
                Sequence seq = Tweens::Sequence();
                seq.Append(DOLocalMoveY(t, 1, 0.3f))
                    .Join(DOScale(t, 1.2f, 0.3f))
                    .AppendInterval(0.1f)
                    .Append(DOLocalMoveY(t, 0, 0.3f))
                    .SetLoops(-1, LoopType::Restart)
                    .SetLink(go);
                break;
            }
        }
    }
}

void BM_TweenUpdate1000(benchmark::State& state) {
    TweenScene scene(1000);
    StartMix(scene);
    for (int i = 0; i < 10; ++i) scene.manager->AfterUpdate(kFrame, kFrame);  // warm up
    for (auto _ : state) scene.manager->AfterUpdate(kFrame, kFrame);
    state.counters["tweens"] = static_cast<double>(scene.manager->ActiveCount());
}
BENCHMARK(BM_TweenUpdate1000)->Unit(benchmark::kMicrosecond);

// 50 punches made per frame on random objects, each killing the previous one with its id, as
// hit feedback does; each lives 0.4 s, so about 1200 are alive at once.
void BM_TweenFeedbackChurn(benchmark::State& state) {
    TweenScene scene(200);
    int next = 0;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            GameObject* go = scene.objects[static_cast<std::size_t>(next++ % 200)];
            DOPunchScale(go->transform(), glm::vec3(0.1f), 0.4f, 10, 1).SetLink(go);
        }
        scene.manager->AfterUpdate(kFrame, kFrame);
    }
    state.counters["alive"] = static_cast<double>(scene.manager->ActiveCount());
}
BENCHMARK(BM_TweenFeedbackChurn)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// What the game's screens and track keep alive at once, scaled up: looping sequences of a
// callback and five short steps (the UI pulses), and finished feedback tweens that are kept
// paused for a replay (the gate texts' shakes), which are checked every frame but do not move.
void BM_TweenLoopingPulsesAndPausedShakes(benchmark::State& state) {
    TweenScene scene(600);
    int pulses = 0;
    for (int i = 0; i < 200; ++i) {
        GameObject* go = scene.objects[static_cast<std::size_t>(i)];
        Transform* t = go->transform();
        Sequence seq = Tweens::Sequence();
        seq.AppendCallback([&pulses] { ++pulses; })
            .AppendInterval(0.25f)
            .Append(DOScale(t, 1.2f, 0.25f))
            .Join(DOLocalMoveY(t, 0.5f, 0.25f))
            .Append(DOScale(t, 1.0f, 0.25f))
            .Join(DOLocalMoveY(t, 0.0f, 0.25f))
            .Append(DOLocalMoveX(t, t->localPosition().x, 0.25f))
            .SetLoops(-1, LoopType::Restart)
            .SetLink(go);
    }
    for (int i = 200; i < 600; ++i) {
        GameObject* go = scene.objects[static_cast<std::size_t>(i)];
        DOShakePosition(go->transform(), 0.2f, 0.1f).SetAutoKill(false).SetLink(go).Pause();
    }
    for (int i = 0; i < 10; ++i) scene.manager->AfterUpdate(kFrame, kFrame);  // warm up
    for (auto _ : state) scene.manager->AfterUpdate(kFrame, kFrame);
    state.counters["tweens"] = static_cast<double>(scene.manager->ActiveCount());
    benchmark::DoNotOptimize(pulses);
}
BENCHMARK(BM_TweenLoopingPulsesAndPausedShakes)->Unit(benchmark::kMicrosecond);

// Twenty looping sequences of 50 steps one after another: a frame should cost the steps it
// crosses, not the length of the timeline.
void BM_TweenLongSequences(benchmark::State& state) {
    TweenScene scene(20);
    for (GameObject* go : scene.objects) {
        Transform* t = go->transform();
        Sequence seq = Tweens::Sequence();
        for (int step = 0; step < 50; ++step)
            seq.Append(DOLocalMoveY(t, static_cast<float>(step % 2), 0.1f));
        seq.SetLoops(-1, LoopType::Restart).SetLink(go);
    }
    for (int i = 0; i < 10; ++i) scene.manager->AfterUpdate(kFrame, kFrame);  // warm up
    for (auto _ : state) scene.manager->AfterUpdate(kFrame, kFrame);
    state.counters["tweens"] = static_cast<double>(scene.manager->ActiveCount());
}
BENCHMARK(BM_TweenLongSequences)->Unit(benchmark::kMicrosecond);

}  // namespace
