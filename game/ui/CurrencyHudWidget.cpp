/*
 * Keeps a money counter whose shown number trails a target amount. Light mode raises the target at
 * once; animated mode splits the change over pooled coins, and each coin adds its share to the
 * target only when it lands. Every change of the target through these paths restarts the count
 * from the number on screen. Update moves the coins first and the number second, so money landing
 * in a frame starts counting in that same frame. Setting an amount outright cancels both the coins
 * and the count.
 */
#include "game/ui/CurrencyHudWidget.h"

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRegistry.h"
#include "engine/ui/Text.h"
#include "game/economy/PlayerWallet.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// Every punch of the counter's icon shares this id, so a new coin restarts the punch.
constexpr const char* kIconPunchId = "CurrencyHudWidget.IconPunch";

// Tints the plain image when the registry does not find the coin sprite.
constexpr glm::vec4 kCoinColorWithoutSprite{1.0f, 0.78f, 0.1f, 1.0f};

glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// The given amount replaces the total, so coins still flying are dropped first; otherwise their
// shares would land on top of it.
void CurrencyHudWidget::SetCurrencyAmount(float amount) {
    DropParticles();
    counting_ = false;
    target_ = amount;
    displayed_ = amount;
    ShowNumber();
}

// Additions pile up in the target: with 100 shown and 150 as target, adding 20 counts from 100 to
// 170.
void CurrencyHudWidget::AddCurrencyLightMode(float addAmount) {
    target_ += addAmount;
    StartCount();
}

void CurrencyHudWidget::AddCurrencyWithAnimation(float addAmount, glm::vec2 popScreenPosition,
                                                 float extraScale, int exactParticleCount) {
    if (!(addAmount > 0.0f)) {
        AddCurrencyLightMode(addAmount);
        return;
    }
    engine::RectTransform* container = particleContainer.Get();
    glm::vec2 start{0.0f};
    if (!container || !container->WorldToLocal(popScreenPosition, start)) {
        AddCurrencyLightMode(addAmount);  // nowhere to fly the coins; the money still counts
        return;
    }
    // At least one coin is allowed even if maxParticleCount is zero or negative, which also keeps
    // the division for the share valid.
    const int cap = std::max(1, maxParticleCount);
    // Without an exact count there is one coin per whole unit: 3.7 gives 3 coins, 0.5 gives 1, and
    // 500 gives 12 at the default cap.
    int count = exactParticleCount > 0
                    ? exactParticleCount
                    : static_cast<int>(std::min<double>(
                          cap, std::max(1.0, std::floor(static_cast<double>(addAmount)))));
    count = std::clamp(count, 1, cap);
    const float scale = extraScale > 0.0f ? extraScale : 1.0f;
    const float share = addAmount / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        // The last coin carries the rounding rest, so the coins add up to the change exactly.
        const float value =
            i == count - 1 ? addAmount - share * static_cast<float>(count - 1) : share;
        Particle* p = TakeParticle();
        if (!p) {
            target_ += value;  // pool exhausted: count it without a coin
            StartCount();
            continue;
        }
        p->start = start;
        p->burst = start + random_.InsideUnitCircle() * (burstRadius * scale);
        p->scale = scale;
        p->elapsed = 0.0f;
        // Coins start one after another: at the default stagger of 0.04 the third one waits 0.08
        // s.
        p->delay = particleStagger * static_cast<float>(i);
        p->share = value;
        p->flying = true;
        if (engine::RectTransform* rect = p->rect.Get()) {
            rect->SetAnchoredPosition(start);
            rect->transform()->SetLocalScale(glm::vec3(scale));
            rect->gameObject()->SetActive(true);
        }
        if (engine::Image* image = p->image.Get()) {
            glm::vec4 c = image->color();
            c.a = 0.0f;  // hidden until its start delay has passed
            image->SetColor(c);
        }
    }
}

// TargetAmount plus this sum is what the counter reaches once the flying coins have landed.
float CurrencyHudWidget::InFlightAmount() const {
    float sum = 0.0f;
    for (const Particle& p : particles_)
        if (p.flying) sum += p.share;
    return sum;
}

int CurrencyHudWidget::FlyingParticleCount() const {
    int n = 0;
    for (const Particle& p : particles_)
        if (p.flying) ++n;
    return n;
}

// Reuses an idle coin before creating one, and returns null at the cap or without a container or
// world. The pointer holds only until the pool next grows, since push_back may move the elements.
CurrencyHudWidget::Particle* CurrencyHudWidget::TakeParticle() {
    for (Particle& p : particles_)
        if (!p.flying && p.rect) return &p;
    if (static_cast<int>(particles_.size()) >= std::max(1, maxParticleCount)) return nullptr;
    engine::RectTransform* container = particleContainer.Get();
    engine::World* world = engine::World::Current();
    if (!container || !world) return nullptr;
    engine::GameObject* go =
        world->scene().CreateGameObject("CoinParticle", container->transform());
    engine::RectTransform* rect = engine::RectTransform::Of(go);
    // Centred anchors make the coin's position relative to the container's centre, matching the
    // local points that WorldToLocal gives for a centred pivot.
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetSizeDelta(particleSize);
    auto* image = go->AddComponent<engine::Image>();
    // Coins fly over the HUD and must not catch input meant for the elements below.
    image->SetRaycastTarget(false);
    const int sprite = engine::SpriteRegistry::Default().Find(particleSprite);
    image->SetSprite(sprite);
    image->SetColor(sprite >= 0 ? glm::vec4(1.0f) : kCoinColorWithoutSprite);
    go->SetActive(false);
    Particle p;
    p.rect = rect;
    p.image = image;
    particles_.push_back(p);
    return &particles_.back();
}

glm::vec2 CurrencyHudWidget::IconLocalPosition() const {
    engine::RectTransform* container = particleContainer.Get();
    engine::RectTransform* icon = iconTarget.Get();
    glm::vec2 local{0.0f};
    if (!container || !icon) return local;
    // The middle of the icon's rect is the goal, wherever its pivot lies. UpdateParticle asks for
    // it on every flight step, so coins follow an icon that moves.
    const glm::vec3 world = icon->LocalToWorld(icon->rect().center());
    container->WorldToLocal(glm::vec2(world), local);
    return local;
}

void CurrencyHudWidget::Update() {
    // Unscaled time keeps coins and counting running while the game's time scale is zero.
    const float dt = engine::Time::UnscaledDeltaTime();
    // By index: an arrival's handler may start new coins, which can grow the pool.
    for (std::size_t i = 0; i < particles_.size(); ++i)
        if (particles_[i].flying) UpdateParticle(particles_[i], dt);
    if (!counting_) return;
    countElapsed_ += dt;
    const float t = countDuration > 0.0f ? std::min(1.0f, countElapsed_ / countDuration) : 1.0f;
    // Counting from 100 to 150 over 0.5 s shows 125 after 0.25 s.
    displayed_ = countFrom_ + (target_ - countFrom_) * t;
    if (t >= 1.0f) {
        // Landing on the target itself avoids a leftover rounding error from the interpolation.
        displayed_ = target_;
        counting_ = false;
    }
    ShowNumber();
}

// Moves one coin along its timeline: wait for the delay, ease out to the burst point, then ease in
// towards the icon. Time before the delay has passed leaves the coin hidden.
void CurrencyHudWidget::UpdateParticle(Particle& p, float dt) {
    engine::RectTransform* rect = p.rect.Get();
    if (!rect) {
        Arrive(p);  // the coin's object is gone; its money is not
        return;
    }
    p.elapsed += dt;
    const float t = p.elapsed - p.delay;
    if (t < 0.0f) return;
    if (engine::Image* image = p.image.Get()) {
        glm::vec4 c = image->color();
        if (c.a != 1.0f) {
            c.a = 1.0f;
            image->SetColor(c);
        }
    }
    // With a burst duration of zero this test fails for every t that gets here, so the division
    // inside is never by zero.
    if (t < burstDuration) {
        const float e = engine::Easing::Evaluate(engine::Ease::OutCubic, t / burstDuration);
        rect->SetAnchoredPosition(Lerp(p.start, p.burst, e));
        return;
    }
    const float f =
        flightDuration > 0.0f ? std::min(1.0f, (t - burstDuration) / flightDuration) : 1.0f;
    const float e = engine::Easing::Evaluate(engine::Ease::InCubic, f);
    rect->SetAnchoredPosition(Lerp(p.burst, IconLocalPosition(), e));
    // The coin shrinks to 70% of its scale by arrival; the next launch from the pool sets the full
    // scale again.
    rect->transform()->SetLocalScale(glm::vec3(p.scale * (1.0f - 0.3f * e)));
    if (f >= 1.0f) Arrive(p);
}

// The coin is released and its share booked before the event is raised, so handlers see the
// updated target. The event must stay last: a handler may start new coins and grow the pool, after
// which p may no longer be valid.
void CurrencyHudWidget::Arrive(Particle& p) {
    p.flying = false;
    if (engine::RectTransform* rect = p.rect.Get()) rect->gameObject()->SetActive(false);
    target_ += p.share;
    p.share = 0.0f;
    StartCount();
    PunchIcon();
    OnParticleArrived();
}

void CurrencyHudWidget::StartCount() {
    // Starting from the number on screen, not from the old target, avoids a jump when a coin lands
    // in the middle of a count.
    countFrom_ = displayed_;
    countElapsed_ = 0.0f;
    counting_ = true;
}

void CurrencyHudWidget::ShowNumber() {
    engine::Text* text = amountText.Get();
    if (!text) return;
    // Rounding down shows 99.9 as 99, so a unit appears only once it is fully counted. The clamp
    // to the int range makes the later cast valid, and a value that is not finite shows as 0.
    const double whole = std::floor(static_cast<double>(displayed_));
    const long long n = std::isfinite(whole)
                            ? static_cast<long long>(std::clamp(whole, -2147483648.0, 2147483647.0))
                            : 0;
    // The separate flag is needed because the initial -1 in shownNumber_ could also be a real
    // amount, which would then never be drawn.
    if (numberShown_ && n == shownNumber_) return;  // re-parsing the text every frame is waste
    shownNumber_ = n;
    numberShown_ = true;
    text->SetText(PlayerWallet::KiloFormatNumber(static_cast<int>(n)));
}

void CurrencyHudWidget::PunchIcon() {
    engine::RectTransform* icon = iconTarget.Get();
    if (!icon || !engine::TweenManager::Current()) return;
    // Ending the running punch before starting the next keeps quick arrivals from stacking their
    // scale changes.
    engine::Tweens::Kill(kIconPunchId, true);
    engine::DOPunchScale(icon->transform(), glm::vec3(0.25f), 0.25f, 6, 0.5f)
        .SetId(kIconPunchId)
        .SetLink(icon->gameObject());
}

// Discards the shares without adding them to the target. The coin objects are only deactivated and
// stay in the pool for reuse.
void CurrencyHudWidget::DropParticles() {
    for (Particle& p : particles_) {
        if (!p.flying) continue;
        p.flying = false;
        p.share = 0.0f;
        if (engine::RectTransform* rect = p.rect.Get()) rect->gameObject()->SetActive(false);
    }
}

void CurrencyHudWidget::OnDestroy() {
    OnParticleArrived.Clear();
}

}  // namespace game
