/*
 * Turns shader property names into small integer ids and stores global floats and vectors under
 * them. Setters accept only ids handed out by PropertyToID and raise a version number, so a reader
 * can compare it with a remembered one to notice changes. Getters return zero for anything unset.
 */
#include "engine/render/Shader.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

// The two tables are one mapping in both directions and must grow together: the id stored for a
// name is that name's index in names. Entries are never removed, so an id keeps its meaning.
struct Registry {
    // Transparent lookup so PropertyToID(string_view) does not build a string per call.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> ids;
    std::vector<std::string> names{std::string()};  // index 0: no property
};

struct Globals {
    std::vector<std::pair<int, float>> floats;
    std::vector<std::pair<int, glm::vec4>> vectors;
    std::uint32_t version = 0;
};

// Function-local statics: property ids are asked for during static initialisation of other
// files (cached ids), so the tables must exist on first use whatever the link order.
Registry& Names() {
    static Registry* registry = new Registry();  // never destroyed: ids stay valid during exit
    return *registry;
}
Globals& State() {
    static Globals* globals = new Globals();
    return *globals;
}

// Id 0 is reserved for no property. After two names are registered the table has three entries,
// and ids 1 and 2 are known.
bool KnownId(int id) {
    return id > 0 && id < static_cast<int>(Names().names.size());
}

// Overwrites in place, so an id appears at most once per list and entries keep the order in which
// they were first set.
template <typename T>
void Put(std::vector<std::pair<int, T>>& list, int id, const T& value) {
    for (auto& entry : list) {
        if (entry.first != id) continue;
        entry.second = value;
        return;
    }
    list.emplace_back(id, value);
}

// The pointer leads into the list and can dangle once Put adds an entry, so the getters copy the
// value at once.
template <typename T>
const T* Find(const std::vector<std::pair<int, T>>& list, int id) {
    for (const auto& entry : list)
        if (entry.first == id) return &entry.second;
    return nullptr;
}

bool CheckId(int id, const char* what) {
    if (KnownId(id)) return true;
    Log::Error("Shader::{}: {} is not a property id from Shader::PropertyToID", what, id);
    return false;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    if (name.empty()) {
        Log::Error("Shader::PropertyToID: empty property name");
        return 0;
    }
    Registry& r = Names();
    if (auto it = r.ids.find(name); it != r.ids.end()) return it->second;
    // The size must be read before the name is appended, as it is the index the name will take;
    // the first name gets 1.
    const int id = static_cast<int>(r.names.size());
    r.names.emplace_back(name);
    r.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    const Registry& r = Names();
    return KnownId(id) ? r.names[static_cast<std::size_t>(id)] : r.names[0];
}

void Shader::SetGlobalFloat(int id, float value) {
    if (!CheckId(id, "SetGlobalFloat")) return;
    Put(State().floats, id, value);
    // Goes up even when the new value equals the old one.
    ++State().version;
}

float Shader::GetGlobalFloat(int id) {
    const float* v = Find(State().floats, id);
    return v ? *v : 0.0f;
}

void Shader::SetGlobalColor(int id, const glm::vec4& value) {
    if (!CheckId(id, "SetGlobalColor")) return;
    Put(State().vectors, id, value);
    ++State().version;
}

glm::vec4 Shader::GetGlobalColor(int id) {
    // Colours and vectors share one list, so setting either under an id replaces the other.
    return GetGlobalVector(id);
}

void Shader::SetGlobalVector(int id, const glm::vec4& value) {
    if (!CheckId(id, "SetGlobalVector")) return;
    Put(State().vectors, id, value);
    ++State().version;
}

glm::vec4 Shader::GetGlobalVector(int id) {
    const glm::vec4* v = Find(State().vectors, id);
    return v ? *v : glm::vec4(0.0f);
}

bool Shader::HasGlobal(int id) {
    return Find(State().floats, id) || Find(State().vectors, id);
}

const std::vector<std::pair<int, float>>& Shader::GlobalFloats() {
    return State().floats;
}
const std::vector<std::pair<int, glm::vec4>>& Shader::GlobalVectors() {
    return State().vectors;
}
std::uint32_t Shader::GlobalsVersion() {
    return State().version;
}

void Shader::ResetGlobals() {
    State().floats.clear();
    State().vectors.clear();
    // Counts on instead of returning to 0, so a reader that remembered version 7 sees 8 and knows
    // the values changed.
    ++State().version;
}

}  // namespace engine
