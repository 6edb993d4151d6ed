// The one place the stb single-file libraries are compiled. Debian's Dear ImGui package is
// built against the system's stb_truetype and stb_rect_pack and leaves their implementation to
// the program, so these definitions serve ImGui's font atlas as well as our own font and
// screenshots. stb_rect_pack comes first: stb_truetype's packer then uses it, as ImGui expects.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#pragma GCC diagnostic pop
