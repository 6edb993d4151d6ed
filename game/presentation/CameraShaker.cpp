/*
 * Turns smooth noise into camera jitter, scaled by a 0..1 envelope that rises, then falls.
 * Starting a shake resets the shared envelope and noise time through PrepareShake, then stores
 * that shake's own values over the defaults. Each Update evaluates ShakeVector once for position
 * and once for rotation, and both calls advance the same envelope and noise time. Once the
 * envelope is at rest, Update outputs just the constant offsets.
 */
#include "game/presentation/CameraShaker.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/flow/GameConfigs.h"
#include "game/presentation/CameraShakeConfigs.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game {
namespace {

// Ken Perlin's reference permutation; the table is repeated so lookups never wrap.
constexpr std::array<std::uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
    30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
    197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
    20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
    83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
    54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
    135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
    123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
    182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
    155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
    112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
    51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
    115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
    141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask keeps the index inside the 256 entries: a sum such as 255 + 255 + 1 = 511 reads entry
// 255.
int Perm(int i) {
    return kPermutation[static_cast<std::size_t>(i & 255)];
}

// Quintic easing whose first and second derivatives are zero at 0 and 1, so the noise crosses cell
// borders without a visible kink. Fade(0.5) is 0.5.
float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Dot product of (x, y) with one of eight gradient directions.
float Grad(int hash, float x, float y) {
    switch (hash & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

// 2D gradient noise mapped to 0..1 (0.5 on the lattice points), smooth in both coordinates.
float PerlinNoise01(float x, float y) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // Wrap before converting: far noise times must not overflow an int.
    const int X = static_cast<int>(std::fmod(fx, 256.0f) + 256.0f) & 255;
    // Adding 256 lifts negative remainders before the mask: a floor of -3 gives 253, while 5 gives
    // 261 and then 5 again.
    const int Y = static_cast<int>(std::fmod(fy, 256.0f) + 256.0f) & 255;
    const float xf = x - fx;
    const float yf = y - fy;
    const float u = Fade(xf);
    const float v = Fade(yf);
    // Hashes the cell's four corners, the first letter for the x side and the second for y.
    // Neighbouring cells get the same hash for a shared corner, which keeps the noise continuous.
    const int aa = Perm(Perm(X) + Y);
    const int ab = Perm(Perm(X) + Y + 1);
    const int ba = Perm(Perm(X + 1) + Y);
    const int bb = Perm(Perm(X + 1) + Y + 1);
    // Each gradient is applied to the offset from its own corner, hence the -1 on the far sides.
    // The blend runs along x first, then along y.
    const float x1 = Lerp(Grad(aa, xf, yf), Grad(ba, xf - 1.0f, yf), u);
    const float x2 = Lerp(Grad(ab, xf, yf - 1.0f), Grad(bb, xf - 1.0f, yf - 1.0f), u);
    return std::clamp((Lerp(x1, x2, v) + 1.0f) * 0.5f, 0.0f, 1.0f);
}

// Only NaN is replaced; an infinity passes through.
float NoNaN(float v) {
    return std::isnan(v) ? 0.0f : v;
}

glm::vec3 NoNaN(const glm::vec3& v) {
    return {NoNaN(v.x), NoNaN(v.y), NoNaN(v.z)};
}

}  // namespace

const char* CameraShakeStateName(CameraShakeState state) {
    switch (state) {
        case CameraShakeState::FadingIn:
            return "FadingIn";
        case CameraShakeState::FadingOut:
            return "FadingOut";
        case CameraShakeState::Sustained:
            return "Sustained";
        case CameraShakeState::Inactive:
            return "Inactive";
    }
    return "Unknown";
}

// The presets are copied into the map, so later edits to configs do not reach this shaker.
CameraShaker::CameraShaker(const CameraShakeConfigs* configs, const GameConfigs& gameConfigs,
                           engine::Random* random)
    : random_(random) {
    if (configs) {
        for (const CameraShakeConfig& config : configs->cameraShakeConfigs)
            idConfigPairs.emplace(config.cameraShakeId, config);  // the first of an id stays
    }
    DefaultMagnitude = gameConfigs.CameraShakeDefaultMagnitude;
    DefaultRoughness = gameConfigs.CameraShakeDefaultRoughness;
    DefaultPosInfluence = glm::vec3(1.0f) * gameConfigs.CameraShakeDefaultPosInfluence;
    DefaultRotationInfluence = glm::vec3(1.0f) * gameConfigs.CameraShakeDefaultRotInfluence;
    DefaultFadeOutDuration = gameConfigs.CameraShakeDefaultFadeOutDuration;
    DefaultFadeInDuration = gameConfigs.CameraShakeDefaultFadeInDuration;
    // Set here because ResetShaker leaves the influences alone.
    InfluenceInLocalPosition = DefaultPosInfluence;
    InfluenceInLocalRotation = DefaultRotationInfluence;
    // Must follow the assignments above, since it copies the Default values into the current
    // shake.
    ResetShaker();
}

void CameraShaker::ResetShaker() {
    // Also draws from the random source, so each reset moves a seeded sequence on by one draw.
    PrepareShake();
    // Prepared but not started: a reset stops the camera. Left prepared, every reset (and the
    // shaker's construction) would start a default-strength shake of its own.
    _sustain = false;
    // The factors of the last Update stay readable until the next one recomputes them.
    _currentFadeTime = 0.0f;
}

void CameraShaker::PrepareShake() {
    Magnitude = DefaultMagnitude;
    Roughness = DefaultRoughness;
    _fadeOutDuration = DefaultFadeOutDuration;
    _fadeInDuration = DefaultFadeInDuration;
    // A shake with a fade-in builds up from nothing; one without starts at full strength and
    // only fades out.
    _sustain = DefaultFadeInDuration > 0.0f;
    _currentFadeTime = _sustain ? 0.0f : 1.0f;
    engine::Random& random = random_ ? *random_ : engine::Random::Global();
    _tick = static_cast<float>(random.Range(-100, 100));
}

void CameraShaker::Shake() {
    Shake(DefaultMagnitude, DefaultRoughness, DefaultFadeInDuration, DefaultFadeOutDuration,
          DefaultPosInfluence, DefaultRotationInfluence);
}

void CameraShaker::Shake(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
    Shake(magnitude, roughness, fadeInTime, fadeOutTime, DefaultPosInfluence,
          DefaultRotationInfluence);
}

void CameraShaker::Shake(float magnitude, float roughness, float fadeInTime, float fadeOutTime,
                         const glm::vec3& posInfluence, const glm::vec3& rotInfluence) {
    // Has to run first: it writes the defaults into the strength, speed and fade fields assigned
    // below and would erase them if called afterwards. The starting envelope it chose is kept.
    PrepareShake();
    Magnitude = magnitude;
    Roughness = roughness;
    _fadeInDuration = fadeInTime;
    _fadeOutDuration = fadeOutTime;
    InfluenceInLocalPosition = posInfluence;
    InfluenceInLocalRotation = rotInfluence;
}

bool CameraShaker::Shake(CameraShakeId shake) {
    // The lookup precedes any state change, so an unknown id leaves a running shake playing.
    auto it = idConfigPairs.find(shake);
    if (it == idConfigPairs.end()) {
        engine::Log::Error("CameraShaker: no preset for the shake {}; nothing is played",
                           CameraShakeIdName(shake));
        return false;
    }
    const CameraShakeConfig& c = it->second;
    Shake(c.Magnitude, c.Roughness, c.FadeInDuration, c.FadeOutDuration, c.InfluenceOnPosition,
          c.InfluenceOnRotation);
    return true;
}

// The order of the tests matters. With a positive fade-in, a fade time of 0.4 is FadingIn while
// sustaining and FadingOut otherwise; 1 while sustaining is Sustained. Inactive needs a fade time
// of 0 and no sustain.
CameraShakeState CameraShaker::GetCurrentState() const {
    if (_currentFadeTime < 1.0f && _sustain)
        return _fadeInDuration > 0.0f ? CameraShakeState::FadingIn : CameraShakeState::Sustained;
    if (_currentFadeTime > 0.0f && !_sustain) return CameraShakeState::FadingOut;
    if (_currentFadeTime > 0.0f || _sustain) return CameraShakeState::Sustained;
    return CameraShakeState::Inactive;
}

glm::vec3 CameraShaker::ShakeVector(float dt) {
    // Samples along x, along y and along the diagonal, so one noise time drives three different
    // motions. Subtracting 0.5 centres them on zero, within -0.5..0.5. At a whole-number tick all
    // three are 0.
    _shakeInfluencerVector =
        glm::vec3(PerlinNoise01(_tick, 0.0f) - 0.5f, PerlinNoise01(0.0f, _tick) - 0.5f,
                  PerlinNoise01(_tick, _tick) - 0.5f);
    // The evaluation that reaches 1 keeps sustaining; the next one drops it and starts fading out
    // in the same call. With dt 0.1, fade-in 0.2 and fade-out 0.5 the envelope goes 0.5, 1, 0.8,
    // 0.6. With a fade-out of 0 the shake holds at 1 until it is replaced or reset.
    if (_fadeInDuration > 0.0f && _sustain) {
        if (_currentFadeTime < 1.0f)
            _currentFadeTime = std::min(1.0f, _currentFadeTime + dt / _fadeInDuration);
        else if (_fadeOutDuration > 0.0f)
            _sustain = false;
    }
    if (!_sustain) {
        // The envelope stays within 0..1: below 0 the noise would come back with its sign
        // flipped, and a zero fade-out ends the shake at once instead of dividing by zero.
        _currentFadeTime =
            _fadeOutDuration > 0.0f ? _currentFadeTime - dt / _fadeOutDuration : 0.0f;
        _currentFadeTime = std::max(0.0f, _currentFadeTime);
    }
    float advance = dt * Roughness * _roughnessMode;
    // While fading out the noise slows as well as shrinks: at envelope 0.5, dt 0.1 and roughness
    // 10 it moves 0.5 cells instead of 1.
    if (!_sustain) advance *= _currentFadeTime;
    _tick += advance;
    // Combines the sample taken before the tick moved with the envelope just updated: sample 0.25,
    // magnitude 2 and envelope 0.5 give 0.25.
    return _shakeInfluencerVector * Magnitude * _magnitudeMod * _currentFadeTime;
}

void CameraShaker::Update(float deltaSeconds) {
    // Cleared every frame so that jitter does not pile up and a stopped shake leaves nothing
    // behind.
    _positionToAddToShake = glm::vec3(0.0f);
    _rotationToAddToShake = glm::vec3(0.0f);
    if (GetCurrentState() != CameraShakeState::Inactive) {
        // Two evaluations per frame, each advancing the envelope: the fades run at twice their
        // configured rate, which the presets are tuned for.
        _positionToAddToShake += ShakeVector(deltaSeconds) * InfluenceInLocalPosition;
        // This second call samples at the tick the first one advanced, so rotation is generally
        // not a scaled copy of position.
        _rotationToAddToShake += ShakeVector(deltaSeconds) * InfluenceInLocalRotation;
    }
    // Runs for an inactive shaker too, which brings the outputs back to the offsets after a shake
    // ends.
    _positionFactor = NoNaN(_positionToAddToShake + PositionOffset);
    _rotationFactor = NoNaN(_rotationToAddToShake + RotationOffset);
}

}  // namespace game
