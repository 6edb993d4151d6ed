// Cost of mixing and synthesising sound. The mixer's budget is 2% of real time for 16
// voices: one second of stereo output in at most 20 ms.

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

/// Mixes one second of audio with `state.range(0)` looping voices at assorted pitches, in
/// device-sized blocks of 512 frames.
void BM_MixOneSecond(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    engine::AudioSynth synth;
    engine::AudioMixer mixer;
    std::vector<std::unique_ptr<engine::AudioSource>> sources;
    for (int i = 0; i < voices; ++i) {
        engine::SynthRecipe r;
        r.waveform = static_cast<engine::Waveform>(i % 5);
        r.startFrequency = 200.0f + 50.0f * i;
        r.endFrequency = 900.0f - 20.0f * i;
        r.duration = 0.15f + 0.05f * i;
        auto source = std::make_unique<engine::AudioSource>(&mixer);
        source->SetClip(synth.Make("voice", r));
        source->SetLoop(true);
        source->SetPitch(0.8f + 0.03f * i);  // off 1: every voice resamples
        source->SetVolume(0.3f);
        source->Play();
        sources.push_back(std::move(source));
    }
    constexpr int kBlock = 512;
    std::vector<float> out(kBlock * engine::AudioMixer::kChannels);
    for (auto _ : state) {
        for (int done = 0; done < mixer.SampleRate(); done += kBlock) {
            mixer.Mix(out.data(), std::min(kBlock, mixer.SampleRate() - done));
            benchmark::DoNotOptimize(out.data());
        }
    }
    // One iteration is one second of audio, so the reported time is the share of real time.
    state.counters["voices"] = voices;
}
BENCHMARK(BM_MixOneSecond)->Arg(1)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

/// Renders a half-second sound with a sweep and some noise, as done once per sound at start-up.
void BM_SynthesiseHalfSecond(benchmark::State& state) {
    engine::AudioSynth synth;
    engine::SynthRecipe r;
    r.waveform = engine::Waveform::Square;
    r.startFrequency = 600.0f;
    r.endFrequency = 150.0f;
    r.noiseMix = 0.3f;
    r.duration = 0.5f;
    for (auto _ : state) benchmark::DoNotOptimize(synth.Make("Explosion", r));
}
BENCHMARK(BM_SynthesiseHalfSecond)->Unit(benchmark::kMicrosecond);

}  // namespace
