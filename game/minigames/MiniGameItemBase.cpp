/*
 * Keeps the progress, the collected flag and the cached placement shared by the mini-game items.
 * Initialize comes first: it sets the capacity and then hands over to the derived class, whose
 * hooks also receive progress changes as a share from 0 to 1.
 */
#include "game/minigames/MiniGameItemBase.h"

#include "engine/core/Format.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/UITweens.h"
#include "game/presentation/AudioManager.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include <algorithm>

namespace game {

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int MiniGameItemBase::ValueAsInt() const {
    return engine::Format::RoundHalfEven(value_);
}

float MiniGameItemBase::Progress() const {
    // Dropped coins are made with no capacity; dividing by it would give NaN.
    if (!(maxValue_ > 0.0f)) return 1.0f;
    return std::clamp(value_ / maxValue_, 0.0f, 1.0f);
}

// Inside the class this method hides the type of the same name, hence the game:: prefix.
game::RunnerLevelObjectTransform* MiniGameItemBase::RunnerLevelObjectTransform() const {
    // Cached once found; until then looked up again, since one may be added at run time.
    if (!placement_) placement_ = gameObject()->GetComponent<game::RunnerLevelObjectTransform>();
    return placement_.Get();
}

float MiniGameItemBase::RoadDistance() const {
    game::RunnerLevelObjectTransform* p = RunnerLevelObjectTransform();
    return p ? p->RoadDistance() : 0.0f;
}

void MiniGameItemBase::Initialize(float maxValue) {
    maxValue_ = maxValue;
    isInitialized_ = true;
    // Runs last, so the derived set-up can already read MaxValue.
    OnInitialize();
}

bool MiniGameItemBase::SetAsCollected() {
    if (isCollected_) return false;
    // Set before the fade starts, so a second call returns false and starts no second fade.
    isCollected_ = true;
    if (engine::TextMesh3D* text = progressText.Get()) {
        // The fade's callback runs later, so it holds a Ref and checks it in case the text is gone
        // by then.
        engine::Ref<engine::GameObject> textObject(text->gameObject());
        engine::DOFade(text, 0.0f, 0.2f)
            .SetLink(gameObject(), engine::LinkBehaviour::CompleteAndKillOnDisable)
            .OnComplete([textObject] {
                if (engine::GameObject* go = textObject.Get()) go->SetActive(false);
            });
    }
    return true;
}

void MiniGameItemBase::IncreaseProgress(float valueToIncrease) {
    if (isCollected_ || IsReachedMaxValue()) return;
    value_ = std::min(value_ + valueToIncrease, maxValue_);
    OnProgressChanged(Progress());
    AudioManager::PlaySound(SoundID::ProjectileHit);
}

// Takes a value on the scale of MaxValue, not a share: 4 of 10 reports 0.4. Unlike
// IncreaseProgress it also acts on a collected or full item, and it plays no sound.
void MiniGameItemBase::SetProgress(float progress) {
    value_ = std::min(progress, maxValue_);
    OnProgressChanged(Progress());
}

}  // namespace game
