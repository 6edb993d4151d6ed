#pragma once
// PNG captures of the frame being drawn.

#include <string>

namespace app {

/// Reads the current back buffer (width × height pixels from the lower-left corner) and writes
/// it as a PNG, top row first. False with a one-line reason in `error` when the file cannot be
/// written.
bool WriteScreenshot(const std::string& path, int width, int height, std::string& error);

}  // namespace app
