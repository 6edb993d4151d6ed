#include "app/web/WebPage.h"

#ifdef __EMSCRIPTEN__

#include "engine/core/Log.h"

#include <emscripten.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace app {
namespace {

namespace fs = std::filesystem;

struct Loop {
    std::function<bool()> frame;
    std::function<int()> finish;
    fs::path saveFolder;
    /// What the save folder's files looked like at the last write.
    std::uintmax_t writtenStamp = 0;
    bool started = false;
};

Loop& TheLoop() {
    static Loop loop;
    return loop;
}

// Sizes and modification times of the folder's files folded into one number: a commit changes
// the store's file or its write-ahead log.
std::uintmax_t FolderStamp(const fs::path& folder) {
    std::uintmax_t stamp = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::uintmax_t size = it->file_size(ec);
        if (ec) continue;
        const auto time = it->last_write_time(ec).time_since_epoch().count();
        stamp = stamp * 1099511628211u + size * 31u + static_cast<std::uintmax_t>(time) +
                std::hash<std::string>{}(it->path().filename().string());
    }
    return stamp;
}

void Frame(void* arg) {
    Loop& loop = *static_cast<Loop*>(arg);
    if (!loop.started) {
        loop.started = true;
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    }
    EM_ASM({ Module.blastlaneFrames = (Module.blastlaneFrames || 0) + 1; });
    const bool more = loop.frame();
    WebPage::SyncSaveFolderIfChanged();
    if (more) return;
    emscripten_cancel_main_loop();
    const int status = loop.finish();
    WebPage::SyncSaveFolderIfChanged();
    engine::Log::Info("The game ended with status {}", status);
}

}  // namespace

void WebPage::RunFrames(const std::string& savePath, std::function<bool()> frame,
                        std::function<int()> finish) {
    Loop& loop = TheLoop();
    loop.frame = std::move(frame);
    loop.finish = std::move(finish);
    loop.saveFolder = fs::path(savePath).parent_path();
    loop.writtenStamp = FolderStamp(loop.saveFolder);
    // 0 frames per second: the browser's animation frames (the display's rate).
    emscripten_set_main_loop_arg(Frame, &loop, 0, 1);
    __builtin_unreachable();
}

void WebPage::SyncSaveFolderIfChanged() {
    Loop& loop = TheLoop();
    if (loop.saveFolder.empty()) return;
    const std::uintmax_t stamp = FolderStamp(loop.saveFolder);
    if (stamp == loop.writtenStamp) return;
    // The page refuses while a write is under way; the stamp then stays, and a later frame asks
    // again.
    const int accepted =
        EM_ASM_INT({ return Module.blastlaneSyncSaves ? Module.blastlaneSyncSaves() : 0; });
    if (accepted) loop.writtenStamp = stamp;
}

}  // namespace app

#endif
