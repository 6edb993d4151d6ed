/*
 * Builds a GLSL program from two shader bodies and answers uniform lookups from a cache. Build
 * puts the version header in front of each body, compiles both through Compile and links them, and
 * resets program_ to 0 if the link fails. Uniform asks GL about a name once and remembers the
 * answer, so Build has to come first.
 */
#include "app/gl/GlProgram.h"

#include "app/gl/GlHeaders.h"

#include <algorithm>
#include <string>

namespace app {
namespace {

// GLSL wants the #version line ahead of other code, so the bodies must not bring their own.
std::string Header(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                : "#version 330 core\n";
}

GLuint Compile(GLenum type, const std::string& source, std::string& log) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating null and can be 0, hence the floor of one
    // character.
    log.assign(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

bool GlProgram::Build(std::string_view name, std::string_view vertexBody,
                      std::string_view fragmentBody, bool gles, std::string& error) {
    std::string log;
    const GLuint vs = Compile(GL_VERTEX_SHADER, Header(gles) + std::string(vertexBody), log);
    if (!vs) {
        error = "shader '" + std::string(name) + "' (vertex): " + log;
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, Header(gles) + std::string(fragmentBody), log);
    if (!fs) {
        glDeleteShader(vs);
        error = "shader '" + std::string(name) + "' (fragment): " + log;
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return true;
    GLint length = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    log.assign(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program_, length, nullptr, log.data());
    error = "shader '" + std::string(name) + "' (link): " + log;
    glDeleteProgram(program_);
    program_ = 0;
    return false;
}

void GlProgram::Use() const {
    glUseProgram(program_);
}

// A location of -1 is cached too, and glUniform calls ignore it, so callers may set uniforms a
// shader lacks.
int GlProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const int location = glGetUniformLocation(program_, name);
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace app
