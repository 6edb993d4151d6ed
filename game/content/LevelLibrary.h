#pragma once
// Makes the shipped level files available as templates, one per file, under the names the
// level list uses (assets/configs/levels.json, entries {ID, LevelPrefab}), so the level
// sequence builds a level by its template name.

#include <string>
#include <vector>

namespace engine {
class TemplateRegistry;
}

namespace game {

struct LevelDescription;

/// Level templates from level files.
class LevelLibrary {
public:
    /// Folder of the level files inside the asset folder.
    static constexpr const char* kLevelsFolder = "levels";
    /// The level list inside the asset folder.
    static constexpr const char* kLevelListFile = "configs/levels.json";

    /// Reads <levelsDirectory>/<name>.json for every name, checks it against the templates
    /// registered so far, and registers a template of that name that builds it. A file with a
    /// problem gets no template; its line (file, entry, what) goes to `errors` when given, else
    /// to the log. Returns how many were registered.
    static int RegisterLevelTemplates(engine::TemplateRegistry& templates,
                                      const std::string& levelsDirectory,
                                      const std::vector<std::string>& levelNames,
                                      std::vector<std::string>* errors = nullptr);
    /// Registers one template per level the level list names (its levelDatas and, when set, its
    /// testLevel), from <assetsDirectory>/levels.
    static int RegisterFromLevelList(engine::TemplateRegistry& templates,
                                     const std::string& assetsDirectory,
                                     std::vector<std::string>* errors = nullptr);
    /// The game's content templates (GameContent) and then every level of the level list.
    static int RegisterContentAndLevels(engine::TemplateRegistry& templates,
                                        const std::string& assetsDirectory,
                                        std::vector<std::string>* errors = nullptr);
    /// Reads and checks one level file against the templates; false with the error line.
    static bool LoadChecked(const std::string& path, const engine::TemplateRegistry& templates,
                            LevelDescription& out, std::string& error);
};

}  // namespace game
