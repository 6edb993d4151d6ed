#pragma once
// How one procedural sound is made: a plain struct of public fields, so an audio asset can
// describe each sound in JSON and a field visitor can read and override it.

#include <optional>
#include <span>
#include <string_view>

namespace engine {

class FieldVisitor;

/// Oscillator shape of a synthesised sound.
enum class Waveform { Sine, Square, Triangle, Saw, Noise };

/// Name of a waveform as assets write it ("Sine", "Square", "Triangle", "Saw", "Noise").
const char* WaveformName(Waveform waveform);
/// Every waveform name, indexed by the enum's value (for field visitors).
std::span<const char* const> WaveformNames();
/// The waveform with this name (case-insensitive), or nothing for an unknown name.
std::optional<Waveform> WaveformFromName(std::string_view name);

/// Recipe of one sound. The defaults make a short, soft 440 Hz blip.
///
/// The envelope runs attack (0 to 1), decay (1 to sustainLevel), sustain, then release (to 0)
/// over the last `release` seconds of `duration`. When attack + decay + release is longer than
/// the duration, the three are shortened in proportion so the sound still ends on silence.
struct SynthRecipe {
    /// Oscillator shape.
    Waveform waveform = Waveform::Sine;
    /// Pitch at the start, in Hz (0 .. half the sample rate).
    float startFrequency = 440.0f;
    /// Pitch at the end, in Hz; the pitch moves linearly from start to end (a sweep).
    float endFrequency = 440.0f;
    /// Share of white noise blended into the oscillator, 0..1 (ignored for Noise).
    float noiseMix = 0.0f;
    /// Rise time from silence to full level, in seconds.
    float attack = 0.005f;
    /// Fall time from full level to the sustain level, in seconds.
    float decay = 0.05f;
    /// Level held between decay and release, 0..1 of full level.
    float sustainLevel = 0.6f;
    /// Fade-out time at the end of the sound, in seconds.
    float release = 0.05f;
    /// Total length of the sound, in seconds (0 .. 30].
    float duration = 0.2f;
    /// Peak amplitude, 0..1.
    float volume = 0.8f;
    /// Seed of the noise generator: the same recipe always gives the same samples.
    int seed = 1;

    /// Describes the fields above, under their own names, in this order.
    void VisitFields(FieldVisitor& v);
};

}  // namespace engine
