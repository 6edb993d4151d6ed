#include "engine/audio/MusicRecipe.h"

#include "engine/core/FieldVisitor.h"

namespace engine {

void MusicRecipe::VisitFields(FieldVisitor& v) {
    v.Field("bpm", bpm);
    v.Field("stepsPerBeat", stepsPerBeat);
    v.Field("bassNotes", bassNotes);
    v.Field("leadNotes", leadNotes);
    v.Field("kickPattern", kickPattern);
    v.Field("hatPattern", hatPattern);
    v.Field("bassVolume", bassVolume);
    v.Field("leadVolume", leadVolume);
    v.Field("drumVolume", drumVolume);
    v.Field("volume", volume);
}

}  // namespace engine
