#pragma once
// A linked GLSL program with cached uniform locations. Shader sources are written once in the
// common subset of GLSL 3.30 and GLSL ES 3.00; the version line is added for the context.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace app {

/// One shader program.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; false with the compiler's log (naming the program) in `error`.
    bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
               bool gles, std::string& error);
    /// Makes it current.
    void Use() const;
    /// Location of a uniform (-1 when the shader has none by that name; cached).
    int Uniform(const char* name);
    /// The GL program name.
    std::uint32_t id() const { return program_; }

private:
    std::uint32_t program_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

}  // namespace app
