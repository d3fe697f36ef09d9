// The GL foundation shared by every drawing module: the loader include (epoxy, before any SDL GL
// header), the shader dialect chosen at run time (desktop GL 3.3 core or GL ES 3.0, one shader
// source for both), program building with errors that name the shader, RAII buffers, vertex
// arrays, textures and framebuffers, and the GPU copies of the texture library by name.
// Everything here needs a current GL context on the calling thread.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/math.h"
#include "platform/core/result.h"
#include "platform/render/image.h"

namespace engine::render::gl {

/// Which version line shaders get. The body of a shader is the same for both.
enum class Dialect {
    Desktop,  ///< "#version 330 core"
    Es,       ///< "#version 300 es" with default precisions
};

/// Desktop GL's blue-first pixel order (GL_BGRA); the browser's ES headers do not name it.
inline constexpr GLenum kBgra = 0x80E1;

/// The current context's dialect: Es when GL_VERSION starts with "OpenGL ES".
Dialect detectDialect();
/// The lines put before a shader body: the version line, and for ES the default precisions.
std::string_view prelude(Dialect dialect, GLenum stage);

/// A name (GL object id) that is deleted with its owner. Moving hands the name over.
template <void (*Delete)(GLuint)>
class Handle {
  public:
    Handle() = default;
    explicit Handle(GLuint id) : id_(id) {}
    Handle(Handle&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }

    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void reset() {
        if (id_ != 0) {
            Delete(id_);
            id_ = 0;
        }
    }

  private:
    GLuint id_ = 0;
};

void deleteBuffer(GLuint id);
void deleteVertexArray(GLuint id);
void deleteTexture(GLuint id);
void deleteFramebuffer(GLuint id);
void deleteRenderbuffer(GLuint id);
void deleteProgramId(GLuint id);

using Buffer = Handle<deleteBuffer>;
using VertexArray = Handle<deleteVertexArray>;
using Texture = Handle<deleteTexture>;
using Framebuffer = Handle<deleteFramebuffer>;
using Renderbuffer = Handle<deleteRenderbuffer>;

/// A linked shader program with its uniform locations looked up once and kept.
class Program {
  public:
    Program() = default;
    GLuint id() const { return id_.id(); }
    explicit operator bool() const { return static_cast<bool>(id_); }
    const std::string& name() const { return name_; }
    void use() const { glUseProgram(id_.id()); }
    /// -1 when the program has no such active uniform (glUniform ignores -1).
    GLint uniform(std::string_view uniformName) const;

  private:
    friend Result<Program> buildProgram(std::string_view, std::string_view, std::string_view,
                                        Dialect);
    Handle<deleteProgramId> id_;
    std::string name_;
    mutable std::map<std::string, GLint, std::less<>> uniforms_;
};

/// Compiles and links a program from shader bodies without a version line (the dialect's
/// prelude goes first). Attribute locations are set in the bodies with layout qualifiers. A
/// failure names the program and the stage ("sky: fragment shader: 0:12: ...").
Result<Program> buildProgram(std::string_view name, std::string_view vertexBody,
                             std::string_view fragmentBody, Dialect dialect);

/// A buffer filled once (GL_STATIC_DRAW), for data that does not change.
Buffer makeStaticBuffer(GLenum target, const void* data, std::size_t bytes);
/// Grows `buffer` to at least `bytes` (doubling, GL_DYNAMIC_DRAW) and uploads into its start,
/// so buffers refilled each frame stop reallocating once big enough. `capacity` is in and out.
void uploadDynamic(Buffer& buffer, std::size_t& capacity, GLenum target, const void* data,
                   std::size_t bytes);

/// How a mipmapped texture is read when it shrinks: blended between the two nearest levels
/// (trilinear), or from the nearest level alone, which a software rasteriser does in about
/// half the time for a difference hard to see on the game's textures.
enum class MipmapBlend { Blended, NearestLevel };

/// A 2D texture from an image (rows flipped so v = 0 is the bottom row), with the image's wrap,
/// filter and mipmap settings.
Texture makeTexture(const ImageData& image, MipmapBlend blend = MipmapBlend::Blended);
/// Replaces the texture's pixels; the size may change.
void updateTexture(GLuint texture, const ImageData& image,
                   MipmapBlend blend = MipmapBlend::Blended);

/// The GPU side of the texture library: uploads an image the first time it is asked for and
/// again when its library entry was replaced.
class TextureCache {
  public:
    /// The GL texture of `name`; a 1×1 white texture for an empty or unknown name.
    GLuint get(std::string_view name);
    /// 1×1 opaque white, for untextured draws.
    GLuint white();
    /// Drops every GPU copy (the context is going away).
    void clear();
    /// How mipmapped textures are read from now on, those already uploaded included.
    void setMipmapBlend(MipmapBlend blend);
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        Texture texture;
        std::uint64_t revision = 0;
        bool mipmapped = false;
    };
    std::map<std::string, Entry, std::less<>> entries_;
    Texture white_;
    MipmapBlend blend_ = MipmapBlend::Blended;
};

/// Prints GL errors raised since the last call to the log, tagged with `where`; true if any.
bool checkErrors(std::string_view where);

}  // namespace engine::render::gl
