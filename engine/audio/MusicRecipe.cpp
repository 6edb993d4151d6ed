/*
 * Passes the music settings to a field visitor, with ranges for tempo, steps per beat and levels;
 * pattern entries go without a range, and MusicSynth::CheckRecipe checks them.
 */
#include "engine/audio/MusicRecipe.h"

#include "engine/core/FieldVisitor.h"

namespace engine {

void MusicRecipe::VisitFields(FieldVisitor& v) {
    v.Field("bpm", bpm, Between(20, 300));
    v.Field("stepsPerBeat", stepsPerBeat, Between(1, 8));
    v.Field("bassNotes", bassNotes);
    v.Field("leadNotes", leadNotes);
    v.Field("kickPattern", kickPattern);
    v.Field("hatPattern", hatPattern);
    v.Field("bassVolume", bassVolume, kFraction);
    v.Field("leadVolume", leadVolume, kFraction);
    v.Field("drumVolume", drumVolume, kFraction);
    v.Field("volume", volume, kFraction);
}

}  // namespace engine
