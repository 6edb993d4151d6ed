/*
 * Loads arbitrary text into a remote configuration store, applies it to a fresh game configuration
 * and then walks the fields of the result. The walk uses a visitor that changes nothing and aborts
 * on the first value that breaks its rule. Text the store refuses ends the run early, with nothing
 * to check.
 */
#include "FuzzQuiet.h"
#include "FuzzTargets.h"

#include "engine/core/FieldVisitor.h"
#include "engine/platform/RemoteConfigStore.h"
#include "game/flow/GameConfigs.h"

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace fuzz {
namespace {

// Whatever remote values do, no number of the live configuration may become NaN or infinite,
// nor leave the range its field declares.
class FiniteCheck final : public engine::FieldVisitorBase {
public:
    using engine::FieldVisitorBase::Field;
    // Overloads that receive a range test the value against it, and the vector ones test each
    // element, so an empty vector passes.
    void Field(std::string_view n, int& v, engine::FieldRange r, unsigned m) override {
        Expect(r.Contains(v));
    }
    void Field(std::string_view n, long long& v, engine::FieldRange r, unsigned m) override {
        Expect(r.Contains(static_cast<double>(v)));
    }
    void Field(std::string_view n, float& v, engine::FieldRange r, unsigned m) override {
        Expect(r.Contains(v));
    }
    void Field(std::string_view n, double& v, engine::FieldRange r, unsigned m) override {
        Expect(r.Contains(v));
    }
    void Field(std::string_view n, std::vector<int>& v, engine::FieldRange r, unsigned m) override {
        for (int x : v) Expect(r.Contains(x));
    }
    void Field(std::string_view n, std::vector<float>& v, engine::FieldRange r,
               unsigned m) override {
        for (float x : v) Expect(r.Contains(x));
    }
    // Fields declared without a range arrive here and below, where being finite is the only
    // demand.
    void Field(std::string_view, float& v, unsigned) override { Expect(std::isfinite(v)); }
    void Field(std::string_view, double& v, unsigned) override { Expect(std::isfinite(v)); }
    void Field(std::string_view, std::vector<float>& v, unsigned) override {
        for (float f : v) Expect(std::isfinite(f));
    }
    void Field(std::string_view, std::vector<double>& v, unsigned) override {
        for (double d : v) Expect(std::isfinite(d));
    }

private:
    static void Expect(bool condition) {
        if (!condition) std::abort();
    }
};

}  // namespace

int RemoteConfig(const std::uint8_t* data, std::size_t size) {
    Quiet();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::RemoteConfigStore store;
    if (!store.LoadFromString(text, "fuzz.json")) return 0;
    // Built anew for each input, so values applied by one run cannot leak into the next and make a
    // failure hard to repeat.
    game::GameConfigs configs;
    configs.ApplyRemoteConfig(store);
    FiniteCheck check;
    configs.VisitFields(check);
    return 0;
}

}  // namespace fuzz
