/*
 * Ties the base faucet's drop request to the pipe's trigger event. Set-up hands out the materials,
 * subscribes to the pipe and places the tip on the spline. From then on each trigger requests a
 * drop and restarts the tip's clip.
 */
#include "game/plinko/FaucetDynamic.h"

#include "engine/render/Animation.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineComputer.h"
#include "game/plinko/PipeExtrusionController.h"
#include "game/track/RoadBase.h"


namespace game {

void FaucetDynamic::PlaceTip() {
    PipeExtrusionController* pipe = pipeExtrusionController.Get();
    engine::Animation* tip = faucetTipAnimation.Get();
    engine::SplineComputer* spline = pipe ? pipe->splineComputer.Get() : nullptr;
    // Without a tip or a spline the tip stays where it is.
    if (!tip || !spline) return;
    const double percent = spline->Travel(0.0, TipDistance);
    const engine::SplineSample sample = spline->Evaluate(percent);
    engine::Transform* t = tip->transform();
    t->SetPosition(sample.position);
    // The spline's forward leads into the pipe from its start, so it is negated.
    t->SetRotation(RoadBase::LookRotation(-sample.forward));
}

// The first material is for the pipe and the second for the tip; a missing one leaves that
// renderer as it was.
void FaucetDynamic::OnInitialize(const std::vector<engine::MaterialPtr>& faucetMaterials) {
    PipeExtrusionController* pipe = pipeExtrusionController.Get();
    if (pipe && !faucetMaterials.empty() && faucetMaterials[0]) {
        if (enableZTestRendering) faucetMaterials[0]->SetFloat("_ZTestMode", 8.0f);
        if (engine::MeshRenderer* r = pipe->meshRenderer.Get())
            r->SetSharedMaterials({faucetMaterials[0]});
    }
    if (faucetMaterials.size() > 1 && faucetMaterials[1])
        if (engine::MeshRenderer* r = faucetTipMeshRenderer.Get())
            r->SetSharedMaterials({faucetMaterials[1]});
    if (pipe) {
        extrusionTrigger_ = pipe->OnExtrusionTrigger.Subscribe([this] {
            RequestDropNumber();
            if (engine::Animation* tip = faucetTipAnimation.Get()) {
                // Stopped first, so a bulge arriving mid-clip starts it over. A spawnRate of 2
                // plays it at 1.6.
                tip->Stop();
                if (!tipClipName.empty()) {
                    tip->SetSpeed(tipClipName, 0.8f * spawnRate);
                    tip->Play(tipClipName);
                }
            }
        });
    }
    PlaceTip();
}

}  // namespace game
