/*
 * Turns the level list into registered templates: the list gives names, a name gives a level file,
 * and a file that parses and validates becomes a factory that builds the level on demand. Control
 * runs from RegisterContentAndLevels through RegisterFromLevelList and RegisterLevelTemplates to
 * LoadChecked. Validation consults the registry, so the content templates have to be in it before
 * the first level is read. No state is kept here between calls; the parsed descriptions live on
 * inside the registered factories.
 */
#include "game/content/LevelLibrary.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "game/content/GameContent.h"
#include "game/content/LevelBuilder.h"
#include "game/content/LevelDescription.h"
#include "game/content/LevelFile.h"
#include "game/flow/LevelData.h"

#include <algorithm>
#include <memory>

namespace game {

bool LevelLibrary::LoadChecked(const std::string& path, const engine::TemplateRegistry& templates,
                               LevelDescription& out, std::string& error) {
    // Filled as a local first, so out keeps its old value when reading or validation fails.
    LevelDescription level;
    if (!LevelFile::Load(path, level, error)) return false;
    if (!LevelBuilder::Validate(level, templates, error)) return false;
    out = std::move(level);
    return true;
}

int LevelLibrary::RegisterLevelTemplates(engine::TemplateRegistry& templates,
                                         const std::string& levelsDirectory,
                                         const std::vector<std::string>& levelNames,
                                         std::vector<std::string>* errors) {
    int registered = 0;
    for (const std::string& name : levelNames) {
        // An empty name is passed over without an error and is not counted.
        if (name.empty()) continue;
        const std::string path = levelsDirectory + "/" + name + ".json";
        auto level = std::make_shared<LevelDescription>();
        std::string error;
        if (!LoadChecked(path, templates, *level, error)) {
            // A caller collecting the errors reports them itself: one line per problem.
            if (errors) {
                errors->push_back(error);
            } else {
                engine::Log::Error("LevelLibrary: {}", error);
            }
            // One bad file does not stop the others: with three names of which the second fails,
            // two get registered and 2 is returned.
            continue;
        }
        // The template builds the level under the name the list knows it by.
        level->name = name;
        // The lambda shares ownership of the description, so it outlives this loop and later
        // builds reuse it without reading the file again.
        templates.Register(name, [level](engine::Scene& scene, engine::Transform* parent) {
            return LevelBuilder::Build(*level, scene, parent);
        });
        ++registered;
    }
    return registered;
}

int LevelLibrary::RegisterFromLevelList(engine::TemplateRegistry& templates,
                                        const std::string& assetsDirectory,
                                        std::vector<std::string>* errors) {
    std::vector<LevelData> datas;
    bool enableTestLevel = false;
    LevelData testLevel;
    std::string error;
    const std::string listPath = assetsDirectory + "/" + kLevelListFile;
    const bool ok = engine::JsonFieldReader::LoadFile(
        listPath,
        [&](engine::FieldVisitor& v) {
            v.Objects("levelDatas", datas);
            v.Field("enableTestLevel", enableTestLevel);
            v.Nested("testLevel", testLevel);
        },
        error);
    if (!ok) {
        if (errors) {
            errors->push_back(error);
        } else {
            engine::Log::Error("LevelLibrary: {}", error);
        }
        // Without a readable list there are no names to go on, so no level is registered.
        return 0;
    }
    std::vector<std::string> names;
    for (const LevelData& d : datas) names.push_back(d.LevelPrefab);
    if (!testLevel.LevelPrefab.empty()) names.push_back(testLevel.LevelPrefab);
    // A level listed twice is read once.
    std::vector<std::string> unique;
    // Keeps the order of first appearance: A, B, A becomes A, B.
    for (const std::string& n : names)
        if (std::find(unique.begin(), unique.end(), n) == unique.end()) unique.push_back(n);
    return RegisterLevelTemplates(templates, assetsDirectory + "/" + kLevelsFolder, unique, errors);
}

int LevelLibrary::RegisterContentAndLevels(engine::TemplateRegistry& templates,
                                           const std::string& assetsDirectory,
                                           std::vector<std::string>* errors) {
    // Has to run first, because the levels are validated against the templates registered by then.
    GameContent::RegisterTemplates(templates);
    return RegisterFromLevelList(templates, assetsDirectory, errors);
}

}  // namespace game
