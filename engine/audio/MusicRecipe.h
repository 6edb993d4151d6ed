#pragma once
// How the background music loop is made: a step sequencer of a bass line, a lead line and a
// kick and hi-hat pattern, written in an audio asset so a designer can change the tune.

#include <vector>

namespace engine {

class FieldVisitor;

/// Recipe of one seamless music loop. Every pattern runs one entry per step; shorter patterns
/// repeat inside the loop, whose length is the longest pattern. Notes are MIDI numbers
/// (60 = middle C) and 0 is a rest; drum entries are 0 (silent) or 1 (hit).
struct MusicRecipe {
    /// Beats per minute (20..300).
    float bpm = 112.0f;
    /// Steps per beat (1..8): 2 makes every step an eighth note.
    int stepsPerBeat = 2;
    /// Bass note per step.
    std::vector<int> bassNotes;
    /// Lead note per step.
    std::vector<int> leadNotes;
    /// Kick drum per step.
    std::vector<int> kickPattern;
    /// Hi-hat per step.
    std::vector<int> hatPattern;
    /// Level of each voice, 0..1.
    float bassVolume = 0.5f;
    /// Level of the lead, 0..1.
    float leadVolume = 0.25f;
    /// Level of the drums, 0..1.
    float drumVolume = 0.4f;
    /// Level of the whole mix, 0..1 (music sits under the effects).
    float volume = 0.35f;

    /// Describes the fields above, under their own names, in this order.
    void VisitFields(FieldVisitor& v);
};

}  // namespace engine
