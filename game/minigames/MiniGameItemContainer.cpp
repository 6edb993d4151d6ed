/*
 * Turns bomb hits into coin batches and finally an explosion. Damage lowers the health, compares
 * the remaining share with the drop limits and starts the explosion at zero, while DropBombInside
 * handles the effects of a bomb's arrival. _lastDropIndex remembers the limits already passed, so
 * none pays twice. Each coin is announced only after its jump ends, and OnExploded follows once
 * the explosion delay has run out. Initialize must run first, because the share is computed
 * against the health it validates.
 */
#include "game/minigames/MiniGameItemContainer.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/flow/GameConfigs.h"
#include "game/minigames/MiniGameItem.h"
#include "game/presentation/AudioManager.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerLevel.h"
#include "game/track/RunnerLevelObjectTransform.h"
#include "game/presentation/ScreenShakes.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// The trigger name is hashed once, on the first explosion, and the result is kept for every
// container.
int ExplodeHash() {
    static const int hash = engine::Animator::StringToHash("Explode");
    return hash;
}

}  // namespace

// The floor of 1 keeps a barrel that still has a little health from reading 0: 0.4 shows "1", and
// so does 0. A health of 2.5 shows "2".
std::string MiniGameItemContainer::HealthText(float health) {
    return std::to_string(std::max(1, engine::Format::RoundHalfEven(health)));
}

const std::vector<float>& MiniGameItemContainer::DropLimits(const std::vector<float>& configured) {
    // Taken from a freshly built GameConfigs, not the live one, so a bad live list cannot become
    // its own fallback.
    static const std::vector<float> defaults = GameConfigs().MiniGameItemContainerDropLimits;
    // The drop check runs while the health share is at or below the next limit; a list that
    // stops falling would be continued at a constant or rising value and never end the check.
    bool falling = configured.size() >= 2;
    // Each entry must be finite and below the one before it: 75, 50, 25 passes, while 75, 50, 50
    // fails at the third entry. A single entry fails too, as it gives no step by which to
    // continue.
    for (std::size_t i = 0; falling && i < configured.size(); ++i) {
        if (!std::isfinite(configured[i])) falling = false;
        if (i > 0 && !(configured[i] < configured[i - 1])) falling = false;
    }
    if (falling) return configured;
    static std::vector<float> lastWarned;
    static bool warned = false;
    // This check runs on every hit, so the last rejected list is remembered and only a different
    // bad list warns again.
    if (!warned || lastWarned != configured) {
        std::string text;
        for (float v : configured) text += (text.empty() ? "" : ", ") + engine::Format::Number(v);
        engine::Log::Warning(
            "MiniGameItemContainer: MiniGameItemContainerDropLimits [{}] must hold two or more "
            "values falling strictly; the default list is used",
            text);
        lastWarned = configured;
        warned = true;
    }
    return defaults;
}

void MiniGameItemContainer::Initialize(MiniGameItem* miniGameItem) {
    _miniGameItem = miniGameItem;
    // The health later divides the current value, so zero, negative and infinite values are
    // replaced. Writing the test as a negated comparison catches NaN as well.
    if (!(_maxHealth > 0.0f) || !std::isfinite(_maxHealth)) {
        engine::Log::Warning(
            "MiniGameItemContainer '{}': a health of {} cannot be shared out; {} is used",
            gameObject()->name(), _maxHealth, kDefaultMaxHealth);
        _maxHealth = kDefaultMaxHealth;
    }
    currentHealth_ = _maxHealth;
    // Counting starts again with the first limit, in step with the refilled health.
    _lastDropIndex = 0;
    UpdateText();
    canBeExploded_ = true;
    isInitialized_ = true;
    isActive_ = true;
    if (!_explosionAnimator)
        engine::Log::Warning(
            "MiniGameItemContainer '{}': no explosion animator; it explodes at once",
            gameObject()->name());
}

void MiniGameItemContainer::Damage(float damage) {
    // Clamping lands on exactly 0, which the equality tests on health rely on: 3 health minus 5
    // damage gives 0, not -2.
    currentHealth_ = std::max(currentHealth_ - damage, 0.0f);
    // The batches owed for this hit are thrown before the explosion starts, while the barrel still
    // has its place under its item.
    CheckHealthLimitToDropItem();
    if (currentHealth_ == 0.0f && canBeExploded_) Explode();
    UpdateText();
}

bool MiniGameItemContainer::DropBombInside() {
    if (currentHealth_ == 0.0f) return false;
    UpdateText();
    // Without a burst template an arriving bomb sets off the explosion even when health remains,
    // and the false result says that no hit effects were played.
    if ((currentHealth_ == 0.0f && canBeExploded_) || _explosionParticlePrefab.empty()) {
        if (canBeExploded_) Explode();
        return false;
    }
    PlayCoinShowerParticle();
    // Completing the running shakes puts every container back at its own scale before this
    // one starts; a shake cut short would leave its container at a stray size.
    engine::Tweens::Kill(kShakeTweenId, true);
    engine::DOShakeScale(transform(), shakeDuration, shakeStr, 10, 90.0f, true)
        .SetLink(gameObject())
        .SetAutoKill(true)
        .SetId(engine::TweenId(kShakeTweenId));

    // A missing scene, world or template costs only the burst: the sound, the screen shake and the
    // true result stay the same.
    engine::World* world = gameObject()->scene() ? gameObject()->scene()->world() : nullptr;
    engine::Transform* parent = transform()->parent();
    engine::GameObject* effect = world && world->templates().Has(_explosionParticlePrefab)
                                     ? world->templates().Instantiate(
                                           *gameObject()->scene(), _explosionParticlePrefab, parent)
                                     : nullptr;
    AudioManager::PlaySound(SoundID::Explosion);
    ScreenShakes::Play(ShakeEvent::ContainerExplosion);
    if (effect) {
        effect->transform()->SetPosition(transform()->position());
        effect->transform()->SetLocalPosition(glm::vec3(0.0f, 2.0f, 0.0f));
        effect->transform()->SetLocalScale(glm::vec3(2.0f));
        if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) {
            // One copy per arriving bomb: each removes itself once its burst is over.
            particles->main.stopAction = engine::ParticleSystemStopAction::Destroy;
            particles->Play();
        } else {
            engine::Destroy(effect);
        }
    }
    return true;
}

// Lets the owning item set off a barrel that is dead but has not exploded. One with health left,
// or already exploding, is untouched.
bool MiniGameItemContainer::TryForceExplode() {
    if (!canBeExploded_ || currentHealth_ > 0.0f) return false;
    Explode();
    return true;
}

// Throws one batch for each limit the health share has reached, so a heavy hit can pay several at
// once. With limits 75, 50, 25 and health falling from 10 to 4, the share is 0.4: 0.75 and 0.5 are
// passed and 0.25 stops the loop, giving two batches. At zero health the loop runs on past the
// listed entries until a continued limit is below 0.
void MiniGameItemContainer::CheckHealthLimitToDropItem() {
    const std::vector<float>& limits = DropLimits(GameConfigs::Live().MiniGameItemContainerDropLimits);
    const float ratio = std::clamp(currentHealth_ / _maxHealth, 0.0f, 1.0f);
    // A negative count is treated as 0: limits are still passed, but no coins are thrown.
    const int perSequence = std::max(0, GameConfigs::Live().ItemDropCountPerSequence);
    while (_lastDropIndex < kMaxDropBatches) {
        const float limit = GameConfigs::GetContinousData(limits, _lastDropIndex);
        // The continuation of a falling list falls until float steps run out; stop there.
        if (_lastDropIndex > 0 &&
            !(limit < GameConfigs::GetContinousData(limits, _lastDropIndex - 1)))
            break;
        if (!(ratio <= limit * 0.01f)) break;
        // The index moves before the throw, so a batch counts as paid even when DropItems returns
        // early.
        ++_lastDropIndex;
        DropItems(perSequence);
    }
}

void MiniGameItemContainer::DropItems(int count) {
    engine::Scene* scene = gameObject()->scene();
    engine::World* world = scene ? scene->world() : nullptr;
    if (count <= 0 || !world) return;
    if (!world->templates().Has(miniGameItemCoinPrefab)) {
        engine::Log::Error("MiniGameItemContainer '{}': no coin template \"{}\"; {} coins are lost",
                           gameObject()->name(), miniGameItemCoinPrefab, count);
        return;
    }
    MiniGameItem* owner = _miniGameItem.Get();
    // Coins live under the item manager (the owning item's parent), so they die with the level.
    engine::Transform* parent = owner ? owner->transform()->parent() : transform()->parent();
    // Without a level or road manager the coins still drop, at the barrel's own height and with
    // world z standing in for the road distance.
    RunnerLevel* level = gameObject()->GetComponentInParent<RunnerLevel>();
    RoadManager* roads = level ? level->roadManager.Get() : nullptr;
    engine::Random& random = engine::Random::Global();
    const glm::vec3 centre = transform()->position();
    const glm::vec3 hole = _holeTransform ? _holeTransform->position() : centre;
    for (int i = 0; i < count; ++i) {
        // A random distance and angle around the barrel give the landing point, with 0 degrees
        // along +x and 90 along +z. A distance of 1 at 180 degrees lands one unit toward -x.
        const float r = random.Range(moneyDroppingMinRadius, moneyDroppingMaxRadius);
        const float theta =
            glm::radians(random.Range(moneyDroppingMinAngle, moneyDroppingMaxAngle));
        glm::vec3 landing(centre.x + r * std::cos(theta), centre.y, centre.z + r * std::sin(theta));
        float roadDistance = landing.z;
        if (roads) {
            // The coin lands on the road surface under it, and is collected by the chain
            // distance of that point.
            const RoadManager::LevelSample sample = roads->GetClosestLevelSample(landing);
            landing.y = sample.RoadPoint.Position.y;
            roadDistance = sample.TotalDistance;
        }
        engine::GameObject* go =
            world->templates().Instantiate(*scene, miniGameItemCoinPrefab, parent);
        auto* coin = go ? go->GetComponent<MiniGameItem>() : nullptr;
        if (!coin) {
            engine::Log::Error("MiniGameItemContainer '{}': template \"{}\" has no MiniGameItem",
                               gameObject()->name(), miniGameItemCoinPrefab);
            if (go) engine::Destroy(go);
            // Every further copy would come from the same template, so the rest of the batch is
            // given up.
            return;
        }
        // The position is set before Initialize, because a coin without a placement looks up its
        // nearest road point from where it stands.
        go->transform()->SetPosition(hole);
        go->transform()->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // A dropped coin has no progress to fill, so its capacity is 0. Initialize also measures
        // the coin, which the jump target below needs, and ensures it has a placement.
        coin->Initialize(0.0f);
        if (auto* placement = coin->RunnerLevelObjectTransform())
            placement->roadDistance = roadDistance;  // a plain field: the jump moves the coin
        // Barrel and coin can each be destroyed during the delay and the jump, so the callback
        // holds Refs and announces the coin only if both still exist.
        engine::Ref<MiniGameItemContainer> self(this);
        engine::Ref<MiniGameItem> dropped(coin);
        // Half the coin's height is added to the road height, so a coin with its pivot in the
        // middle rests on the surface instead of sinking in.
        engine::DOJump(go->transform(), landing + glm::vec3(0.0f, coin->ItemHeight() * 0.5f, 0.0f),
                       2.0f, 1, 0.4f)
            .SetDelay(random.Range(0.0f, 0.25f))
            .SetLink(go)
            .SetAutoKill(true)
            .OnComplete([self, dropped] {
                MiniGameItemContainer* container = self.Get();
                MiniGameItem* item = dropped.Get();
                if (container && item) container->OnNewMiniGameItemCreated(item);
            });
    }
}

void MiniGameItemContainer::Explode() {
    // Cleared at once, not when the animation ends, so bombs arriving meanwhile cannot start a
    // second explosion.
    canBeExploded_ = false;
    // Moves the barrel out from under its item to become the item's sibling, keeping its world
    // pose. From then on, hiding or moving the item no longer affects it.
    if (engine::Transform* parent = transform()->parent()) {
        if (auto* item = parent->gameObject()->GetComponentInParent<MiniGameItem>())
            transform()->SetParent(item->transform()->parent(), true);
    }
    // Stays 0 when there is no animator, controller or clip, and the end of the explosion then has
    // no waiting time.
    float delay = 0.0f;
    if (engine::Animator* animator = _explosionAnimator.Get()) {
        animator->SetTrigger(ExplodeHash());
        if (const auto& controller = animator->runtimeAnimatorController()) {
            const auto clips = controller->animationClips();
            if (!clips.empty() && clips.front()) delay = clips.front()->length();
        }
    }
    engine::Ref<MiniGameItemContainer> self(this);
    engine::Tweens::DelayedCall(
        delay,
        [self] {
            MiniGameItemContainer* container = self.Get();
            if (!container) return;
            // Deactivation and any batches still owed come before the event, so listeners find the
            // barrel inactive and its drops already started.
            container->SetActiveState(false);
            container->CheckHealthLimitToDropItem();
            container->OnExploded(container);
        },
        true)
        .SetLink(gameObject());
}

// Going inactive is one-way here: passing true stores the flag but brings back neither the text,
// the effects nor the unbroken barrel shape.
void MiniGameItemContainer::SetActiveState(bool isActive) {
    isActive_ = isActive;
    if (isActive) return;
    if (engine::TextMesh3D* text = bombCountText.Get()) text->gameObject()->SetActive(false);
    if (engine::Animator* animator = _explosionAnimator.Get()) animator->SetEnabled(false);
    if (engine::ParticleSystem* glow = _glowParticle.Get()) {
        glow->Stop(true);
        glow->gameObject()->SetActive(false);
    }
    if (engine::ParticleSystem* sparkle = _sparkleParticle.Get()) sparkle->Stop(true);
    if (engine::SkinnedMeshRenderer* barrel = _sMeshRendererBarrel.Get())
        barrel->SetBlendShapeWeight(0, 100.0f);
}

void MiniGameItemContainer::PlayCoinShowerParticle() {
    if (engine::ParticleSystem* p = _coinParticle.Get()) p->Play();
}

void MiniGameItemContainer::UpdateText() {
    if (engine::TextMesh3D* text = bombCountText.Get()) text->SetText(HealthText(currentHealth_));
}

void MiniGameItemContainer::OnDestroy() {
    OnNewMiniGameItemCreated.Clear();
    OnExploded.Clear();
}

}  // namespace game
