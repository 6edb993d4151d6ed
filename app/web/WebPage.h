#pragma once
// The game's side of the browser page (browser build only; the desktop build compiles none of
// it): the per-frame callback that runs the game loop, and the save folder kept in the
// browser's IndexedDB.

#include <functional>
#include <string>

namespace app {

/// Runs the window loop inside a browser page.
///
/// The page (app/web/shell.html) mounts the save folder on IDBFS and loads what it stored
/// before the game starts; after every frame whose save files changed (a commit) the folder is
/// written back to IndexedDB, so progress survives a reload.
class WebPage {
public:
    /// Calls `frame` once per displayed frame until it returns false, then `finish`. Does not
    /// return (the page keeps running the loop); `savePath` is the save store's file.
    [[noreturn]] static void RunFrames(const std::string& savePath, std::function<bool()> frame,
                                       std::function<int()> finish);
    /// Writes the save folder to IndexedDB when its files changed since the last write (one
    /// write at a time; changes during a write are written after it).
    static void SyncSaveFolderIfChanged();
};

}  // namespace app
