/*
 * Passes a URL to SDL_OpenURL and turns its zero-on-success result into true, logging SDL's error
 * otherwise.
 */
#include "app/sdl/SdlBrowserBackend.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace app {

bool SdlBrowserBackend::Open(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    engine::Log::Error("Browser: could not open '{}': {}", url, SDL_GetError());
    return false;
}

}  // namespace app
