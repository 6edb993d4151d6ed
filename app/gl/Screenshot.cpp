/*
 * Captures the back buffer to a PNG in one call: read the pixels, turn the rows over, force full
 * alpha, encode.
 */
#include "app/gl/Screenshot.h"

#include "app/gl/GlHeaders.h"

#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace app {

bool WriteScreenshot(const std::string& path, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "nothing to capture (the window has no size)";
        return false;
    }
    // Widened before multiplying, so a large window can't overflow int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // Rows are packed without padding, as the row arithmetic below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Has to happen before the buffers are swapped, since the back buffer's content is undefined
    // afterwards.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up, PNG rows top-down; the capture is opaque like the screen.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped(pixels.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(height - 1 - y) * row],
                    &pixels[static_cast<std::size_t>(y) * row], row);
    // Alpha is every fourth byte, starting at index 3.
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        error = "cannot write the screenshot to " + path;
        return false;
    }
    return true;
}

}  // namespace app
