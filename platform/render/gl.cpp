/*
 * Wraps raw GL calls into owned objects and reportable results. A program is built by compiling
 * two stages behind the dialect's prelude, linking them, and handing the id to a Program only on
 * success, so the failure paths before that delete ids by hand. Buffer and texture helpers bind
 * what they work on and leave it bound, which changes the context's state for the caller.
 * TextureCache compares the library's revisions with its own copies, uploads through the same
 * helpers, and falls back to one white texel.
 */
#include "platform/render/gl.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace engine::render::gl {

Dialect detectDialect() {
    // glGetString returns null when no context is current; that case ends up as Desktop instead of
    // reaching strncmp.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version != nullptr && std::strncmp(version, "OpenGL ES", 9) == 0) {
        return Dialect::Es;
    }
    return Dialect::Desktop;
}

// The views point at string literals, so they outlive the call. Each literal ends in a newline
// because #version must stand on a line of its own before the body.
std::string_view prelude(Dialect dialect, GLenum stage) {
    if (dialect == Dialect::Desktop) {
        return "#version 330 core\n";
    }
    // ES has no default float precision in fragment shaders; highp keeps fog and depth maths
    // steady on phones that have it (every ES 3.0 device must).
    return stage == GL_FRAGMENT_SHADER
               ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
               : "#version 300 es\nprecision highp float;\n";
}

// These deleters give Handle one signature, a single id by value, where the GL calls for buffers,
// textures and the like take a count and an array.
void deleteBuffer(GLuint id) {
    glDeleteBuffers(1, &id);
}
void deleteVertexArray(GLuint id) {
    glDeleteVertexArrays(1, &id);
}
void deleteTexture(GLuint id) {
    glDeleteTextures(1, &id);
}
void deleteFramebuffer(GLuint id) {
    glDeleteFramebuffers(1, &id);
}
void deleteRenderbuffer(GLuint id) {
    glDeleteRenderbuffers(1, &id);
}
void deleteProgramId(GLuint id) {
    glDeleteProgram(id);
}

GLint Program::uniform(std::string_view uniformName) const {
    auto found = uniforms_.find(uniformName);
    if (found != uniforms_.end()) {
        return found->second;
    }
    // The lookup above works on the view without building a string. Only a miss pays for this
    // copy, which GL needs because it expects a terminated name. A result of -1 is stored too, so
    // an absent uniform is asked for once.
    const std::string key(uniformName);
    const GLint location = glGetUniformLocation(id_.id(), key.c_str());
    uniforms_.emplace(key, location);
    return location;
}

namespace {

// The reported length counts the terminating zero, so the raw text ends in one, often after a
// newline; both are trimmed. The log "bad" plus newline plus zero has length 5 and comes back as 3
// letters.
std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        glGetShaderInfoLog(shader, length, nullptr, text.data());
    }
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) {
        text.pop_back();
    }
    return text;
}

// Same steps as shaderLog through the program queries, because link errors are kept on the program
// and not on its shaders.
std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        glGetProgramInfoLog(program, length, nullptr, text.data());
    }
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) {
        text.pop_back();
    }
    return text;
}

// On success the caller owns the returned shader and must delete it; on failure no shader object
// is left behind.
Result<GLuint> compile(std::string_view name, GLenum stage, std::string_view body,
                       Dialect dialect) {
    const char* stageName = stage == GL_VERTEX_SHADER ? "vertex" : "fragment";
    const GLuint shader = glCreateShader(stage);
    if (shader == 0) {
        return Error{std::string(name) + ": " + stageName + " shader: glCreateShader failed"};
    }
    const std::string_view head = prelude(dialect, stage);
    const char* parts[2] = {head.data(), body.data()};
    // Explicit lengths let GL read the string views directly, which need not end in a zero.
    const GLint lengths[2] = {static_cast<GLint>(head.size()), static_cast<GLint>(body.size())};
    glShaderSource(shader, 2, parts, lengths);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log belongs to the shader object, so it has to be read before glDeleteShader.
        std::string message =
            std::string(name) + ": " + stageName + " shader: " + shaderLog(shader);
        glDeleteShader(shader);
        return Error{std::move(message)};
    }
    return shader;
}

}  // namespace

Result<Program> buildProgram(std::string_view name, std::string_view vertexBody,
                             std::string_view fragmentBody, Dialect dialect) {
    auto vertex = compile(name, GL_VERTEX_SHADER, vertexBody, dialect);
    if (!vertex) {
        return Error{vertex.error()};
    }
    auto fragment = compile(name, GL_FRAGMENT_SHADER, fragmentBody, dialect);
    if (!fragment) {
        // The vertex shader compiled already and no handle owns it, so it is released here before
        // the error goes out.
        glDeleteShader(vertex.value());
        return Error{fragment.error()};
    }
    const GLuint id = glCreateProgram();
    glAttachShader(id, vertex.value());
    glAttachShader(id, fragment.value());
    glLinkProgram(id);
    // The program keeps what it needs; the shader objects are only a step on the way.
    glDeleteShader(vertex.value());
    glDeleteShader(fragment.value());
    GLint ok = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::string message = std::string(name) + ": link: " + programLog(id);
        glDeleteProgram(id);
        return Error{std::move(message)};
    }
    Program program;
    // From here the handle deletes the program, so the raw id must not be deleted by hand any
    // more.
    program.id_ = Handle<deleteProgramId>(id);
    program.name_ = std::string(name);
    return program;
}

// The new buffer stays bound to the target. With GL_ELEMENT_ARRAY_BUFFER that binding is recorded
// in the vertex array bound at the time, so the right one has to be bound first.
Buffer makeStaticBuffer(GLenum target, const void* data, std::size_t bytes) {
    GLuint id = 0;
    glGenBuffers(1, &id);
    glBindBuffer(target, id);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    return Buffer(id);
}

void uploadDynamic(Buffer& buffer, std::size_t& capacity, GLenum target, const void* data,
                   std::size_t bytes) {
    if (!buffer) {
        GLuint id = 0;
        glGenBuffers(1, &id);
        buffer = Buffer(id);
        // A new buffer has no storage yet; a capacity left over from an earlier one would skip the
        // allocation below.
        capacity = 0;
    }
    glBindBuffer(target, buffer.id());
    if (bytes > capacity) {
        // Starts at 4096 and doubles until it fits: 10000 bytes for an empty buffer go through
        // 4096 and 8192 to 16384.
        std::size_t grown = capacity > 0 ? capacity : 4096;
        while (grown < bytes) {
            grown *= 2;
        }
        // Allocating with a null pointer discards the old contents, so data must hold everything
        // the buffer needs, not just the part that was added.
        glBufferData(target, static_cast<GLsizeiptr>(grown), nullptr, GL_DYNAMIC_DRAW);
        capacity = grown;
    }
    if (bytes > 0) {
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
}

namespace {

// Decides both the shrink filter and whether levels are generated. The two must agree: a mipmap
// filter on a texture without its levels makes the texture incomplete.
bool isMipmapped(const ImageData& image) {
    return image.filter == TextureFilter::Smooth && image.mipmaps;
}

GLint shrinkFilter(MipmapBlend blend) {
    return blend == MipmapBlend::Blended ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

// Works on whatever texture is bound to GL_TEXTURE_2D, so callers bind first. Enlarging has no
// mipmap modes, hence the plain filter there.
void applySampling(const ImageData& image, MipmapBlend blend) {
    const bool smooth = image.filter == TextureFilter::Smooth;
    const bool mipmapped = isMipmapped(image);
    const GLint wrap = image.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmapped ? shrinkFilter(blend) : (smooth ? GL_LINEAR : GL_NEAREST));
}

void uploadPixels(const ImageData& image) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Too few bytes would make the row copy read past the vector; a 2x2 image needs 16. Such an
    // image becomes one white texel, and a 1x1 texture is complete with level 0 alone, even under
    // a mipmap filter.
    if (image.empty() ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        return;
    }
    // GL reads the first row as v = 0, the bottom; image rows run top first.
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> flipped(image.pixels.size());
    for (int y = 0; y < image.height; ++y) {
        // With height 3, row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
        std::memcpy(flipped.data() + static_cast<std::size_t>(image.height - 1 - y) * row,
                    image.pixels.data() + static_cast<std::size_t>(y) * row, row);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, flipped.data());
    // The levels are computed from level 0, so this has to follow the upload.
    if (isMipmapped(image)) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
}

}  // namespace

Texture makeTexture(const ImageData& image, MipmapBlend blend) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    applySampling(image, blend);
    uploadPixels(image);
    return Texture(id);
}

// Redefines the storage under the same id, so ids handed out earlier stay valid and show the new
// pixels.
void updateTexture(GLuint texture, const ImageData& image, MipmapBlend blend) {
    glBindTexture(GL_TEXTURE_2D, texture);
    applySampling(image, blend);
    uploadPixels(image);
}

GLuint TextureCache::white() {
    if (!white_) {
        ImageData pixel = ImageData::filled(1, 1, Color(1.0f));
        // Without mipmaps the white texel uses a plain filter, so setMipmapBlend can leave it
        // alone.
        pixel.mipmaps = false;
        white_ = makeTexture(pixel);
    }
    return white_.id();
}

GLuint TextureCache::get(std::string_view name) {
    if (name.empty()) {
        return white();
    }
    const std::uint64_t revision = textures().revision(name);
    if (revision == 0) {
        return white();
    }
    auto found = entries_.find(name);
    if (found != entries_.end() && found->second.revision == revision) {
        return found->second.texture.id();
    }
    // Reached on a first request or a changed revision. The shared pointer holds the image through
    // the upload; the revision is stored after it, so the next call returns early above.
    std::shared_ptr<const ImageData> image = textures().find(name);
    if (found == entries_.end()) {
        found = entries_.emplace(std::string(name), Entry{}).first;
    }
    if (found->second.texture) {
        updateTexture(found->second.texture.id(), *image, blend_);
    } else {
        found->second.texture = makeTexture(*image, blend_);
    }
    found->second.revision = revision;
    found->second.mipmapped = isMipmapped(*image);
    return found->second.texture.id();
}

// Ids returned earlier by get or white are dead after this; later calls upload again.
void TextureCache::clear() {
    entries_.clear();
    white_.reset();
}

void TextureCache::setMipmapBlend(MipmapBlend blend) {
    if (blend == blend_) {
        return;
    }
    blend_ = blend;
    for (const auto& [name, entry] : entries_) {
        // Textures without levels keep their plain filter, since a mipmap filter would make them
        // incomplete. The last one touched stays bound.
        if (entry.mipmapped) {
            glBindTexture(GL_TEXTURE_2D, entry.texture.id());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, shrinkFilter(blend));
        }
    }
}

bool checkErrors(std::string_view where) {
    bool any = false;
    // GL can hold several error flags, and each call returns and clears one, so it is asked until
    // none is left.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        log::error("render", "GL error 0x{:04x} in {}", static_cast<unsigned>(error), where);
        any = true;
    }
    return any;
}

}  // namespace engine::render::gl
