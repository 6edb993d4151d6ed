/*
 * Drives the animator's IK goals from stored target transforms. SetIKPoint only records a target
 * and makes sure the component listens; weights and poses are written later, in the pass that the
 * animator raises. ResetAllIK likewise leaves a flag for the next pass to consume.
 */
#include "game/player/IKController.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {
namespace {

std::size_t Slot(engine::AvatarIKGoal goal) {
    // The mask keeps the index inside the four-element arrays: a value of 5 would give slot 1.
    return static_cast<std::size_t>(goal) & 3u;
}

constexpr engine::AvatarIKGoal kGoals[] = {
    engine::AvatarIKGoal::LeftFoot, engine::AvatarIKGoal::RightFoot, engine::AvatarIKGoal::LeftHand,
    engine::AvatarIKGoal::RightHand};

}  // namespace

engine::Animator* IKController::Animator() {
    if (!animator_) animator_ = GetComponent<engine::Animator>();
    return animator_.Get();
}

void IKController::Start() {
    Listen();
}

void IKController::Listen() {
    // Start and SetIKPoint both come here, so this check prevents a second subscription; if no
    // animator was found, a later call tries again.
    if (ikSubscription_.Active()) return;
    if (engine::Animator* a = Animator())
        ikSubscription_ = a->OnAnimatorIK.Subscribe([this](int layer) { OnAnimatorIK(layer); });
}

void IKController::SetIKPoint(engine::AvatarIKGoal goal, engine::Transform* target) {
    targets_[Slot(goal)] = target;
    hasTarget_[Slot(goal)] = true;
    Listen();
}

void IKController::ResetAllIK() {
    targets_ = {};
    hasTarget_ = {};
    resetFlag_ = true;
}

void IKController::ResetIKForGoal(engine::AvatarIKGoal goal) {
    if (engine::Animator* a = Animator()) {
        a->SetIKPositionWeight(goal, 0.0f);
        a->SetIKRotationWeight(goal, 0.0f);
    }
}

engine::Transform* IKController::Target(engine::AvatarIKGoal goal) const {
    return targets_[Slot(goal)].Get();
}

void IKController::OnAnimatorIK(int) {
    engine::Animator* a = Animator();
    if (!a) return;
    // The reset runs before the targets are applied, so a goal registered after ResetAllIK still
    // ends this pass at weight 1.
    if (resetFlag_) {
        for (engine::AvatarIKGoal goal : kGoals) ResetIKForGoal(goal);
        resetFlag_ = false;
    }
    for (engine::AvatarIKGoal goal : kGoals) {
        if (!hasTarget_[Slot(goal)]) continue;
        engine::Transform* target = targets_[Slot(goal)].Get();
        if (!target) continue;  // the target was destroyed: the goal keeps its last pose
        a->SetIKPositionWeight(goal, 1.0f);
        a->SetIKRotationWeight(goal, 1.0f);
        a->SetIKPosition(goal, target->position());
        a->SetIKRotation(goal, target->rotation());
    }
}

void IKController::OnDestroy() {
    ikSubscription_.Reset();
}

}  // namespace game
