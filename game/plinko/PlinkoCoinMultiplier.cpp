/*
 * Pays a wallet for the coins that enter its trigger, and tweens itself between slots, where it
 * can merge into another of its kind. Create builds one from the configured template and calls
 * Init, without which coins are ignored. A multiplier is linked to at most one slot, a holder or a
 * spawner, and passes level changes to it so that the slot stays in step. Moving changes the
 * parent at once, but the slot links change only through the link and clear methods.
 */
#include "game/plinko/PlinkoCoinMultiplier.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/economy/IncomeData.h"
#include "game/economy/PlayerWallet.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameManager.h"
#include "game/plinko/Coin.h"
#include "game/plinko/PlinkoCoinMultiplierSpawner.h"
#include "game/plinko/PlinkoMultiplierHolder.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/FadingNotificationCreator.h"
#include "game/presentation/SoundID.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

float PlinkoCoinMultiplier::ValueOfLevel(int level) {
    // Without configs every level is worth 1, so the label and the payout still agree because both
    // come from here.
    const GameConfigs* configs = GameConfigs::Instance();
    if (!configs) return 1.0f;
    return GameConfigs::GetContinousData(configs->PlinkoCoinMultiplierValues, level);
}

std::string PlinkoCoinMultiplier::LabelOfLevel(int level) {
    return "x" + engine::Format::Number(ValueOfLevel(level));
}

PlinkoCoinMultiplier* PlinkoCoinMultiplier::Create(int level, engine::Transform* parent) {
    const GameConfigs* configs = GameConfigs::Instance();
    engine::World* world = engine::World::Current();
    const std::string name = configs ? configs->PlinkoCoinMultiplierPrefab : std::string();
    if (!world || name.empty() || !world->templates().Has(name)) {
        engine::Log::Error("PlinkoCoinMultiplier: no multiplier template \"{}\"; none is made",
                           name);
        return nullptr;
    }
    engine::GameObject* go = world->templates().Instantiate(world->scene(), name, parent);
    // The component may sit on a child of the template's root, so a failure below destroys the
    // root and not just part of the instance.
    PlinkoCoinMultiplier* multiplier = go ? go->GetComponentInChildren<PlinkoCoinMultiplier>() : nullptr;
    if (!multiplier) {
        engine::Log::Error("PlinkoCoinMultiplier: the template \"{}\" made no multiplier", name);
        if (go) engine::Destroy(go);
        return nullptr;
    }
    // The template's own pose is dropped, so the new multiplier rests exactly at its parent's
    // origin, the same pose that SetPosition ends in.
    go->transform()->SetLocalPosition(glm::vec3(0.0f));
    go->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    go->transform()->SetLocalScale(glm::vec3(1.0f));
    multiplier->_currentParent = parent;
    multiplier->Init(level);
    return multiplier;
}

void PlinkoCoinMultiplier::Init(int level) {
    level_ = level;
    // An assigned wallet wins over the main one. With neither, CollectCoin later finds no target
    // and pays nothing.
    if (PlayerWallet* w = wallet.Get()) {
        _wallet = w;
    } else if (GameManager* manager = GameManager::InstanceIfExists()) {
        _wallet = manager->MainWallet();
    }
    Refresh();
    isInitialized_ = true;
}

void PlinkoCoinMultiplier::Refresh() {
    if (engine::TextMesh3D* text = levelText.Get()) text->SetText(LabelOfLevel(level_));
    if (engine::MeshRenderer* renderer = mRenderer.Get(); renderer && !levelMaterials.empty()) {
        const int count = static_cast<int>(levelMaterials.size());
        // The remainder in C++ takes the sign of the dividend, so the count is added and the
        // remainder taken again. With 5 materials, level 7 gives index 2 and level -1 gives (-1 +
        // 5) % 5 = 4.
        const int index = ((level_ % count) + count) % count;
        if (levelMaterials[static_cast<std::size_t>(index)])
            renderer->SetSharedMaterials({levelMaterials[static_cast<std::size_t>(index)]});
    }
}

PlinkoCoinMultiplier& PlinkoCoinMultiplier::SetPosition(engine::Transform* parent,
                                                        std::function<void()> onComplete) {
    // Stored before the tween runs, so a ResetPositionBack during the move already heads for the
    // new slot.
    _currentParent = parent;
    engine::Transform* t = transform();
    t->SetParent(parent, true);
    t->SetLocalScale(glm::vec3(1.0f));
    // The appended legs run one after the other: 0.2 s of moving, then 0.2 s of turning, so
    // onComplete comes about 0.4 s after the call.
    engine::Sequence move = engine::Tweens::Sequence();
    move.Append(engine::DOLocalMove(t, glm::vec3(0.0f), MoveLegDuration))
        .Append(engine::DOLocalRotateQuaternion(t, glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                                MoveLegDuration))
        .AppendCallback(std::move(onComplete));
    move.SetLink(gameObject()).SetAutoKill(true);
    return *this;
}

void PlinkoCoinMultiplier::ResetPositionBack(std::function<void()> onComplete) {
    SetPosition(_currentParent.Get(), std::move(onComplete));
}

void PlinkoCoinMultiplier::MoveToMerge(PlinkoCoinMultiplier* target,
                                       std::function<void()> onComplete) {
    // The callback runs only after the move, by which time either multiplier may have been
    // destroyed, so both are held as references and looked up again there.
    engine::Ref<PlinkoCoinMultiplier> self(this);
    engine::Ref<PlinkoCoinMultiplier> other(target);
    SetPosition(target ? target->CurrentParent() : _currentParent.Get(),
                [self, other, done = std::move(onComplete)] {
                    PlinkoCoinMultiplier* me = self.Get();
                    // SetPosition has already changed the parent, but the links still name the old
                    // slot, so this empties the slot it came from and not the target's. Two
                    // multipliers of level 3 thus leave one empty slot and one of level 4.
                    if (me) me->ClearHolderData();
                    if (PlinkoCoinMultiplier* t = other.Get()) t->IncreaseLevel();
                    if (done) done();
                    // Destruction comes after onComplete, so the callback can still use this
                    // multiplier.
                    if (me) engine::Destroy(me->gameObject());
                });
}

void PlinkoCoinMultiplier::IncreaseLevel() {
    // The level must go up before the slot is told, because the spawner's SetMultiplier reads
    // Level() to store it. The other order would save the old level.
    ++level_;
    if (PlinkoMultiplierHolder* holder = _multiplierHolder.Get()) holder->SetMultiplier(this);
    if (PlinkoCoinMultiplierSpawner* spawner = _spawner.Get()) spawner->SetMultiplier(this);
    Refresh();
}

void PlinkoCoinMultiplier::ClearHolderData() {
    // The slot is told while the link still exists. Passing nullptr does not reach back to this
    // object, so the links are dropped here as well.
    if (PlinkoMultiplierHolder* holder = _multiplierHolder.Get()) holder->SetMultiplier(nullptr);
    if (PlinkoCoinMultiplierSpawner* spawner = _spawner.Get()) spawner->SetMultiplier(nullptr);
    _multiplierHolder.Reset();
    _spawner.Reset();
}

void PlinkoCoinMultiplier::LinkHolder(PlinkoMultiplierHolder* holder) {
    // Setting one link drops the other, so a later level change is reported to a single slot.
    // LinkSpawner keeps the same rule.
    _multiplierHolder = holder;
    _spawner.Reset();
}

void PlinkoCoinMultiplier::LinkSpawner(PlinkoCoinMultiplierSpawner* spawner) {
    _spawner = spawner;
    _multiplierHolder.Reset();
}

void PlinkoCoinMultiplier::OnTriggerEnter(engine::Collider* other) {
    if (!isInitialized_ || !other) return;
    if (Coin* coin = other->gameObject()->GetComponent<Coin>()) CollectCoin(coin);
}

void PlinkoCoinMultiplier::Punch() {
    // A punch still running is ended before the next begins, so quick hits do not punch an already
    // distorted scale. The id is shared, so this also reaches the punches of other multipliers.
    engine::Tweens::Kill(PunchTweenId, true);
    engine::Ref<engine::Transform> t = transform();
    engine::DOPunchScale(transform(), glm::vec3(0.15f), 0.4f, 10, 1.0f)
        .SetId(PunchTweenId)
        .SetLink(gameObject())
        .SetAutoKill(true)
        .OnComplete([t] {
            // Resting scale is 1, as set by Create and SetPosition, so the punch ends on exactly
            // that value.
            if (engine::Transform* m = t.Get()) m->SetLocalScale(glm::vec3(1.0f));
        });
}

// The coin is marked collected before the wallet is looked up, so it is used up even when there is
// no wallet and the result is false. False therefore does not mean that the coin is still free for
// another collector.
bool PlinkoCoinMultiplier::CollectCoin(Coin* coin) {
    if (!isInitialized_ || !coin || !coin->CanBeCollected()) return false;
    Punch();
    coin->SetCollected();
    const float value = Value();
    PlayerWallet* target = _wallet.Get();
    if (!target) return false;
    target->AddCurrencyWithSimpleAnim(IncomeData(IncomeID, value, true), transform()->position());
    const engine::Transform* at =
        moneyNotificationTransform ? moneyNotificationTransform.Get() : transform();
    if (FadingNotificationCreator* notifications = FadingNotificationCreator::InstanceIfExists())
        notifications->ShowNotification(
            target->CreateTextWithIcon(value, true, PlayerWallet::IconPlacement::After),
            at->position(), glm::vec3(0.0f, 1.0f, 0.0f),
            FadingNotificationCreator::CreationSpace::World, true);
    AudioManager::PlaySound(SoundID::HitMoneyStack);
    return true;
}

}  // namespace game
