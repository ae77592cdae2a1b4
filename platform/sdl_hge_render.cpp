// Drawing: the quad programs, batching and streaming the quads, the offscreen picture and its
// present, textures and screenshots.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl_hge_service.h"

namespace sdl_hge {
namespace {

// Vertex layout is hgeVertex as it stands: the quads go to the buffer without repacking.
static_assert(sizeof(hgeVertex) == 24, "hgeVertex layout is uploaded as is");

// Textured quads with per-corner colours, the colour either multiplied with the texel or added to
// it: one program each, so no fragment pays for the other. Colours arrive as ARGB words, so the
// bytes read B, G, R, A. Everything is flat on the screen, so where the dialect can say so the
// colours and texture coordinates interpolate without perspective. A quad drawn as one triangle has
// its texture coordinates run on to 2 along its far edges, and past 1 is outside the quad. Its
// right and bottom edges keep a quad's rule (a pixel centre on the right edge is out, one on the
// bottom edge in), with half a subpixel to spare so that rounding can't turn it.
// The colour leaves premultiplied by its alpha, and an additive quad (depth above the middle one)
// with no alpha, so that blending by (1, 1 - alpha) gives both kinds what their own functions would.
const char* kVertexBody = R"(
ATTR vec3 aPos;
ATTR vec4 aCol;
ATTR vec2 aUV;
VOUT vec4 vCol;
VOUT vec2 vUV;
uniform vec4 uView;
void main() {
    vCol = aCol.zyxw;
    vUV = aUV;
    gl_Position = vec4(aPos.xy * uView.xy + uView.zw, aPos.z, 1.0);
}
)";

const char* kFragmentBody = R"(
VIN vec4 vCol;
VIN vec2 vUV;
uniform sampler2D uTex;
#ifdef ONE_TRIANGLE
uniform vec4 uRect;
#endif
void main() {
#ifdef ONE_TRIANGLE
    vec2 spare = fwidth(vUV) * (1.0 / 512.0);
    if (vUV.x >= 1.0 - spare.x || vUV.y > 1.0 + spare.y) discard;
    vec4 t = TEX(uTex, uRect.xy + vUV * uRect.zw);
#else
    vec4 t = TEX(uTex, vUV);
#endif
#ifdef COLOR_ADD
    vec4 c = vec4(min(t.rgb + vCol.rgb, vec3(1.0)), t.a * vCol.a);
#else
    vec4 c = t * vCol;
#endif
#ifdef PLAIN
    FRAG = c;
#else
    FRAG = vec4(c.rgb * c.a, c.a - c.a * step(0.625, gl_FragCoord.z));
#endif
}
)";

// Linear filtering clamped to the edges; the filter set before the image is given, so that the
// driver allocates no mipmap levels for it.
void CreateTextureStorage(GLuint name, int w, int h, const void* pixels) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}


GLuint CompileShader(GLenum type, const char* head, const char* defines, const char* body, std::string& log) {
    GLuint shader = glCreateShader(type);
    const char* parts[] = {head, defines, body};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        log = text;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// A program of the dialect; 0 and the reason on failure.
GLuint LinkProgram(const ShaderDialect& dialect, Program kind, std::string& error) {
    std::string log;
    const bool colorAdd = kind == kProgramAdd || kind == kProgramAddOneTriangle;
    const bool oneTriangle = kind == kProgramMulOneTriangle || kind == kProgramAddOneTriangle;
    const std::string defines = std::string(colorAdd ? "#define COLOR_ADD\n" : "") +
                                (oneTriangle ? "#define ONE_TRIANGLE\n" : "") +
                                (kind == kProgramPlain ? "#define PLAIN\n" : "");
    GLuint vs = CompileShader(GL_VERTEX_SHADER, dialect.vertexHead, "", kVertexBody, log);
    GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, dialect.fragmentHead, defines.c_str(), kFragmentBody, log) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        error = "Can't compile the shader: " + log;
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, kAttrPos, "aPos");
    glBindAttribLocation(program, kAttrCol, "aCol");
    glBindAttribLocation(program, kAttrUV, "aUV");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char text[1024] = {};
        glGetProgramInfoLog(program, sizeof text, nullptr, text);
        error = std::string("Can't link the shader: ") + text;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace

bool SdlHge::CreateRenderer() {
    const ContextKind& kind = *contextKind_;
    bool es = !epoxy_is_desktop_gl();
    if (!es && epoxy_gl_version() < 30 && !epoxy_has_gl_extension("GL_ARB_framebuffer_object"))
        return Fail("OpenGL framebuffer objects are not available");

    // The one-triangle programs need derivatives; without them every quad is two triangles.
    oneTriangles_ = kind.dialect->derivatives;
    for (int i = 0; i < kPrograms; ++i) {
        const bool oneTriangle = i == kProgramMulOneTriangle || i == kProgramAddOneTriangle;
        if (oneTriangle && !oneTriangles_) continue;
        std::string error;
        programs_[i] = LinkProgram(*kind.dialect, static_cast<Program>(i), error);
        if (!programs_[i]) return Fail(error);
        glUseProgram(programs_[i]);
        viewLocations_[i] = glGetUniformLocation(programs_[i], "uView");
        rectLocations_[i] = glGetUniformLocation(programs_[i], "uRect");
        glUniform1i(glGetUniformLocation(programs_[i], "uTex"), 0);
        if (rectLocations_[i] >= 0) glUniform4f(rectLocations_[i], 0, 0, 1, 1);
        rects_[i][0] = rects_[i][1] = 0, rects_[i][2] = rects_[i][3] = 1;
        usedProgram_ = programs_[i];
    }
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    atlas_ = maxTexture >= std::max(kAtlasWidth, kAtlasHeight) ? AtlasPacker() : AtlasPacker(0, 0);
    atlasPages_.clear();
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    clipMargin_ = std::clamp(std::min(maxViewport[0] - screenW_, maxViewport[1] - screenH_) / 2, 0, kClipMargin);
    SetView(screenW_, screenH_, clipMargin_);

    if (kind.needsVertexArray) {
        glGenVertexArrays(1, &vertexArray_);
        glBindVertexArray(vertexArray_);
    }
    // Every batch is a run of quads, so one index list serves them all.
    std::vector<GLushort> indices(kBatchQuads * 6);
    for (int q = 0; q < kBatchQuads; ++q) {
        GLushort base = static_cast<GLushort>(q * 4);
        GLushort* i = &indices[q * 6];
        i[0] = base, i[1] = base + 1, i[2] = base + 2, i[3] = base + 2, i[4] = base + 3, i[5] = base;
    }
    glGenBuffers(1, &triangleIndexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, triangleIndexBuffer_);
    std::vector<GLushort> triangles(kBatchQuads * 3);
    for (int q = 0; q < kBatchQuads; ++q) {  // the quad's first, second and last corners
        GLushort base = static_cast<GLushort>(q * 4);
        triangles[q * 3] = base, triangles[q * 3 + 1] = base + 1, triangles[q * 3 + 2] = base + 3;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, triangles.size() * sizeof(GLushort), triangles.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLushort), indices.data(), GL_STATIC_DRAW);
    boundIndices_ = indexBuffer_;
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, kStreamQuads * 4 * sizeof(hgeVertex), nullptr, GL_STREAM_DRAW);
    streamedQuads_ = 0;
    mapRange_ = es ? epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_EXT_map_buffer_range")
                   : epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_map_buffer_range");
    fences_ = es ? epoxy_gl_version() >= 30 : epoxy_gl_version() >= 32 || epoxy_has_gl_extension("GL_ARB_sync");
    glEnableVertexAttribArray(kAttrPos);
    glEnableVertexAttribArray(kAttrCol);
    glEnableVertexAttribArray(kAttrUV);
    vertices_.assign(kBatchQuads * 4, hgeVertex{});

    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const std::uint32_t white = 0xFFFFFFFF;
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The game's picture: drawn at its own size, so screenshots and the scaled full screen both
    // read one image.
    glGenTextures(1, &pictureTexture_);
    CreateTextureStorage(pictureTexture_, screenW_, screenH_, nullptr);
    glGenFramebuffers(1, &frameBuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pictureTexture_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return Fail("Can't draw into an offscreen picture");
    pictureSized_ = true;
    boundTexture_ = 0;
    glBindTexture(GL_TEXTURE_2D, 0);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    blending_ = 1;
    // The first viewport is the window's; the picture's frames before the first present need their own.
    SetPictureViewport();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    backPreserved_ = false;
    if (epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT) {
        EGLDisplay display = eglGetCurrentDisplay();
        EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
        auto preserved = [&] {
            EGLint behaviour = 0;
            return eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
        };
        // SDL's offscreen driver draws into a pbuffer, on which a swap has no effect.
        const char* driver = SDL_GetCurrentVideoDriver();
        backPreserved_ = preserved() || (driver && std::strcmp(driver, "offscreen") == 0);
    }
    direct_ = false;
    return true;
}

void SdlHge::DestroyRenderer() {
    for (GLsync& fence : frameFences_) {
        if (fence) glDeleteSync(fence);
        fence = nullptr;
    }
    for (auto& [handle, texture] : textures_)
        if (texture.slot.page < 0) glDeleteTextures(1, &texture.name);
    textures_.clear();
    for (GLuint page : atlasPages_)
        if (page) glDeleteTextures(1, &page);
    atlasPages_.clear();
    atlas_ = AtlasPacker(0, 0);
    lookupKnown_ = false;
    GLuint textures[] = {pictureTexture_, whiteTexture_};
    glDeleteTextures(2, textures);
    if (frameBuffer_) glDeleteFramebuffers(1, &frameBuffer_);
    GLuint buffers[] = {vertexBuffer_, indexBuffer_, triangleIndexBuffer_};
    glDeleteBuffers(3, buffers);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    for (GLuint& program : programs_) {
        if (program) glDeleteProgram(program);
        program = 0;
    }
    usedProgram_ = 0;
    vertexArray_ = vertexBuffer_ = indexBuffer_ = triangleIndexBuffer_ = boundIndices_ = 0;
    frameBuffer_ = pictureTexture_ = whiteTexture_ = 0;
    direct_ = false;
    vertices_.clear();
    batchQuads_ = 0;
}

void SdlHge::System_Snapshot(const char* path) {
    if (!context_ || !path || !*path) return;
    Flush();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(screenW_) * screenH_ * 4);
    glReadPixels(0, 0, screenW_, screenH_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, screenW_, screenH_, 24, SDL_PIXELFORMAT_RGB24);
    if (!shot) return;
    // GL rows run bottom to top; the file's run top to bottom.
    for (int y = 0; y < screenH_; ++y) {
        const std::uint8_t* from = &pixels[static_cast<std::size_t>(screenH_ - 1 - y) * screenW_ * 4];
        auto* to = static_cast<std::uint8_t*>(shot->pixels) + static_cast<std::size_t>(y) * shot->pitch;
        for (int x = 0; x < screenW_; ++x, from += 4, to += 3) to[0] = from[0], to[1] = from[1], to[2] = from[2];
    }
    SDL_SaveBMP(shot, path);
    SDL_FreeSurface(shot);
}

// ---- drawing ----

void SdlHge::UseProgram(GLuint program) {
    if (program == usedProgram_) return;
    glUseProgram(program);
    usedProgram_ = program;
}

// Every program draws a w x h picture in its own pixels, top row first, into a viewport `margin`
// pixels larger on every side.
void SdlHge::SetView(int w, int h, int margin) {
    const float vw = static_cast<float>(w + 2 * margin), vh = static_cast<float>(h + 2 * margin);
    const float m = static_cast<float>(margin);
    for (int i = 0; i < kPrograms; ++i) {
        if (!programs_[i]) continue;
        UseProgram(programs_[i]);
        glUniform4f(viewLocations_[i], 2.0f / vw, -2.0f / vh, 2.0f * m / vw - 1.0f, 1.0f - 2.0f * m / vh);
    }
}

void SdlHge::SetPictureViewport() {
    glViewport(-clipMargin_, -clipMargin_, screenW_ + 2 * clipMargin_, screenH_ + 2 * clipMargin_);
}

bool SdlHge::Gfx_BeginScene() {
    if (!context_ || inScene_) return false;
    inScene_ = true;
    BindTarget();
    return true;
}

// Where the next frame draws. The window itself, when the picture fills it unscaled and stays in it
// after the swap: that spares a full-screen pass and the wait for the frame's rasterisation it brings.
void SdlHge::BindTarget() {
    if (!context_) return;
    Flush();
    bool direct = backPreserved_ && fit_.x == 0 && fit_.y == 0 && fit_.w == screenW_ && fit_.h == screenH_ &&
                  drawableW_ == screenW_ && drawableH_ == screenH_;
    // The offscreen picture keeps its memory only while frames are drawn into it.
    if (direct == pictureSized_) {
        glBindTexture(GL_TEXTURE_2D, pictureTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, direct ? 1 : screenW_, direct ? 1 : screenH_, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, boundTexture_);
        pictureSized_ = !direct;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, direct ? 0 : frameBuffer_);
    SetPictureViewport();
    if (direct && !direct_) {
        // The window's alpha stays opaque, or a compositor would show through.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, direct ? GL_FALSE : GL_TRUE);
    direct_ = direct;
}

void SdlHge::Gfx_EndScene() {
    if (!inScene_) return;
    Flush();
    Present();
    inScene_ = false;
}

void SdlHge::ChooseDrawableQuery() {
    drawableQuery_ = DrawableQuery::kSdl;
    if (epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT) {
        drawableQuery_ = DrawableQuery::kEgl;
        return;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11 || !glXGetCurrentContext()) return;
    Display* display = glXGetCurrentDisplay();
    // Drawable queries came with GLX 1.3.
    if (display && epoxy_glx_version(display, DefaultScreen(display)) >= 13) drawableQuery_ = DrawableQuery::kGlx;
}

// The size the window's pixels really have, and the picture fitted into it.
void SdlHge::FitToDrawable() {
    if (!window_) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (drawableQuery_ == DrawableQuery::kEgl) {
        EGLDisplay display = eglGetCurrentDisplay();
        EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
        EGLint ew = 0, eh = 0;
        if (eglQuerySurface(display, surface, EGL_WIDTH, &ew) && eglQuerySurface(display, surface, EGL_HEIGHT, &eh) &&
            ew > 0 && eh > 0)
            w = ew, h = eh;
    } else if (drawableQuery_ == DrawableQuery::kGlx) {
        Display* display = glXGetCurrentDisplay();
        GLXDrawable drawable = glXGetCurrentDrawable();
        unsigned gw = 0, gh = 0;
        if (display && drawable) {
            glXQueryDrawable(display, drawable, GLX_WIDTH, &gw);
            glXQueryDrawable(display, drawable, GLX_HEIGHT, &gh);
        }
        if (gw > 0 && gh > 0) w = static_cast<int>(gw), h = static_cast<int>(gh);
    }
    drawableW_ = w;
    drawableH_ = h;
    fit_ = FitPicture(w, h, screenW_, screenH_);
}

// A software rasteriser under a window that never holds the swap back (the offscreen driver, no
// vsync) lets the frames handed to it pile up, each with its binned triangles: over a gigabyte in
// level play. At most kFramesInFlight frames wait for it; the oldest is waited for.
void SdlHge::ThrottleFrames() {
    if (!fences_) return;
    GLsync& oldest = frameFences_[nextFence_];
    if (oldest) {
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameFenceTimeoutNs);
        glDeleteSync(oldest);
    }
    oldest = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    nextFence_ = (nextFence_ + 1) % kFramesInFlight;
}

void SdlHge::Present() {
    if (!context_) return;
    if (direct_) {
        // The picture stays bound, where screenshots until the next frame read it.
        SDL_GL_SwapWindow(window_);
        ThrottleFrames();
        FitToDrawable();
        return;
    }
    FitToDrawable();
    const int dw = drawableW_, dh = drawableH_;
    const PictureRect r = fit_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The picture's alpha stays out of the window, or a compositor would show through.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glViewport(r.x, dh - r.y - r.h, r.w, r.h);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, pictureTexture_);
    // The picture's quad fills the fitted viewport exactly: nothing of it needs clipping.
    SetView(screenW_, screenH_, 0);
    UseProgram(programs_[kProgramPlain]);
    // The picture texture holds its top row last, so the quad's v runs from 1 at the top.
    const float w = static_cast<float>(screenW_), h = static_cast<float>(screenH_);
    hgeVertex quad[4];
    quad[0].x = 0, quad[0].y = 0, quad[0].tx = 0, quad[0].ty = 1;
    quad[1].x = w, quad[1].y = 0, quad[1].tx = 1, quad[1].ty = 1;
    quad[2].x = w, quad[2].y = h, quad[2].tx = 1, quad[2].ty = 0;
    quad[3].x = 0, quad[3].y = h, quad[3].tx = 0, quad[3].ty = 0;
    DrawQuads(quad, 1);
    SDL_GL_SwapWindow(window_);
    ThrottleFrames();

    glEnable(GL_BLEND);
    boundTexture_ = pictureTexture_;
    blending_ = 1;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    SetView(screenW_, screenH_, clipMargin_);
    SetPictureViewport();
}

void SdlHge::Gfx_Clear(std::uint32_t color) {
    if (!context_) return;
    Flush();
    glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                 (color >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void SdlHge::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
    // No vertical scale means no transform (all zero is how callers reset it).
    if (vscale == 0.0f) {
        transformed_ = false;
        return;
    }
    // p' = R(-rot) * S * (p - c) + c + d, with c = (x, y), d = (dx, dy).
    float c = std::cos(rot), s = std::sin(rot);
    float a = c * hscale, b = s * vscale, d = -s * hscale, e = c * vscale;
    matrix_[0] = a, matrix_[1] = b, matrix_[2] = x + dx - (a * x + b * y);
    matrix_[3] = d, matrix_[4] = e, matrix_[5] = y + dy - (d * x + e * y);
    transformed_ = true;
}

namespace {

// One colour, the whole texture the right way round, upright, unmirrored and small.
bool FitsOneTriangle(const hgeVertex* v) {
    const std::uint32_t col = v[0].col;
    if (v[1].col != col || v[2].col != col || v[3].col != col) return false;
    if (v[0].tx != 0 || v[0].ty != 0 || v[1].tx != 1 || v[1].ty != 0 || v[2].tx != 1 || v[2].ty != 1 ||
        v[3].tx != 0 || v[3].ty != 1)
        return false;
    if (v[1].y != v[0].y || v[2].y != v[3].y || v[3].x != v[0].x || v[2].x != v[1].x) return false;
    const float w = v[1].x - v[0].x, h = v[3].y - v[0].y;
    return w > 0 && h > 0 && w <= kOneTriangleMaxSide && h <= kOneTriangleMaxSide;
}

}  // namespace

void SdlHge::Gfx_RenderQuad(const hgeQuad* quad) {
    if (!context_ || !quad) return;
    hgeVertex v[4];
    std::copy(quad->v, quad->v + 4, v);
    if (transformed_) {
        for (hgeVertex& corner : v) {
            float x = corner.x, y = corner.y;
            corner.x = matrix_[0] * x + matrix_[1] * y + matrix_[2];
            corner.y = matrix_[3] * x + matrix_[4] * y + matrix_[5];
        }
    }
    const Texture* texture = FindTexture(quad->tex);
    const GLuint name = texture ? texture->name : whiteTexture_;
    const bool oneTriangle = oneTriangles_ && FitsOneTriangle(v);
    const bool alphaBlend = (quad->blend & BLEND_ALPHABLEND) != 0;
    // A missing texture draws white, which is opaque.
    const bool opaque = alphaBlend && (v[0].col & v[1].col & v[2].col & v[3].col) >> 24 == 0xFF &&
                        (!texture || texture->opaque);
    const bool colorAdd = (quad->blend & BLEND_COLORADD) != 0;
    if (batchQuads_ > 0 && (name != batchName_ || colorAdd != batchColorAdd_ || oneTriangle != batchOneTriangle_ ||
                            opaque != batchOpaque_ || (oneTriangle && quad->tex != batchTex_)))
        Flush();
    if (batchQuads_ == kBatchQuads) Flush();
    batchTex_ = quad->tex;
    batchName_ = name;
    batchColorAdd_ = colorAdd;
    batchOneTriangle_ = oneTriangle;
    batchOpaque_ = opaque;
    const float depth = alphaBlend ? kAlphaBlendDepth : kAdditiveDepth;
    for (hgeVertex& corner : v) corner.z = depth;
    if (oneTriangle) {
        // Corners 1 and 3 pushed out to twice the quad; corner 2 is not drawn.
        v[1].x = 2 * v[1].x - v[0].x, v[1].tx = 2;
        v[3].y = 2 * v[3].y - v[0].y, v[3].ty = 2;
    } else if (texture && texture->slot.page >= 0) {
        for (hgeVertex& corner : v) {
            corner.tx = texture->u0 + corner.tx * texture->su;
            corner.ty = texture->v0 + corner.ty * texture->sv;
        }
    }
    std::copy(v, v + 4, &vertices_[static_cast<std::size_t>(batchQuads_) * 4]);
    ++batchQuads_;
}

const Texture* SdlHge::FindTexture(HTEXTURE tex) {
    if (lookupKnown_ && tex == lookupTex_) return lookup_;
    auto it = textures_.find(tex);
    lookupKnown_ = true;
    lookupTex_ = tex;
    lookup_ = it == textures_.end() ? nullptr : &it->second;
    return lookup_;
}

void SdlHge::BindBatchState() {
    if (batchName_ != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, batchName_);
        boundTexture_ = batchName_;
    }
    const int program = (batchColorAdd_ ? kProgramAdd : kProgramMul) + (batchOneTriangle_ ? kProgramMulOneTriangle : 0);
    UseProgram(programs_[program]);
    if (batchOneTriangle_) {
        const Texture* texture = FindTexture(batchTex_);
        const float rect[4] = {texture ? texture->u0 : 0, texture ? texture->v0 : 0, texture ? texture->su : 1,
                               texture ? texture->sv : 1};
        if (!std::equal(rect, rect + 4, rects_[program])) {
            glUniform4fv(rectLocations_[program], 1, rect);
            std::copy(rect, rect + 4, rects_[program]);
        }
    }
    const int blending = batchOpaque_ ? 0 : 1;
    if (blending != blending_) {
        if (blending)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        blending_ = blending;
    }
}

// Copies the quads into the next free part of the vertex buffer and draws them.
void SdlHge::DrawQuads(const hgeVertex* vertices, int quads, bool oneTriangle) {
    if (streamedQuads_ + quads > kStreamQuads) {
        glBufferData(GL_ARRAY_BUFFER, kStreamQuads * 4 * sizeof(hgeVertex), nullptr, GL_STREAM_DRAW);
        streamedQuads_ = 0;
    }
    const std::size_t bytes = static_cast<std::size_t>(quads) * 4 * sizeof(hgeVertex);
    const std::size_t at = static_cast<std::size_t>(streamedQuads_) * 4 * sizeof(hgeVertex);
    void* mapped = mapRange_ ? glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes),
                                                GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT)
                             : nullptr;
    if (mapped) {
        std::memcpy(mapped, vertices, bytes);
        glUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes), vertices);
    }
    auto offset = [at](std::size_t field) { return reinterpret_cast<const void*>(at + field); };
    glVertexAttribPointer(kAttrPos, 3, GL_FLOAT, GL_FALSE, sizeof(hgeVertex), offset(offsetof(hgeVertex, x)));
    glVertexAttribPointer(kAttrCol, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(hgeVertex), offset(offsetof(hgeVertex, col)));
    glVertexAttribPointer(kAttrUV, 2, GL_FLOAT, GL_FALSE, sizeof(hgeVertex), offset(offsetof(hgeVertex, tx)));
    const GLuint indices = oneTriangle ? triangleIndexBuffer_ : indexBuffer_;
    if (indices != boundIndices_) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        boundIndices_ = indices;
    }
    glDrawElements(GL_TRIANGLES, quads * (oneTriangle ? 3 : 6), GL_UNSIGNED_SHORT, nullptr);
    streamedQuads_ += quads;
}

void SdlHge::Flush() {
    if (batchQuads_ == 0 || !context_) return;
    BindBatchState();
    DrawQuads(vertices_.data(), batchQuads_, batchOneTriangle_);
    batchQuads_ = 0;
}

// ---- textures ----

// Puts the image into an atlas page, opening one when none has room; false when it keeps a
// texture of its own.
bool SdlHge::LoadIntoAtlas(Texture& texture, const std::uint8_t* pixels, int pitch) {
    bool opened = false;
    const AtlasSlot slot = atlas_.Place(texture.width, texture.height, opened);
    if (slot.page < 0) return false;
    const auto page = static_cast<std::size_t>(slot.page);
    if (opened) {
        if (atlasPages_.size() <= page) atlasPages_.resize(page + 1, 0);
        glGenTextures(1, &atlasPages_[page]);
        CreateTextureStorage(atlasPages_[page], atlas_.Width(), atlas_.PageHeight(slot.page), nullptr);
    }
    std::vector<std::uint32_t> bordered;
    CopyWithBorder(pixels, pitch, texture.width, texture.height, bordered);
    glBindTexture(GL_TEXTURE_2D, atlasPages_[page]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x, slot.y, texture.width + 2 * kAtlasBorder,
                    texture.height + 2 * kAtlasBorder, GL_RGBA, GL_UNSIGNED_BYTE, bordered.data());
    const float pw = static_cast<float>(atlas_.Width()), ph = static_cast<float>(atlas_.PageHeight(slot.page));
    texture.name = atlasPages_[page];
    texture.slot = slot;
    texture.u0 = static_cast<float>(slot.x + kAtlasBorder) / pw;
    texture.v0 = static_cast<float>(slot.y + kAtlasBorder) / ph;
    texture.su = static_cast<float>(texture.width) / pw;
    texture.sv = static_cast<float>(texture.height) / ph;
    return true;
}

HTEXTURE SdlHge::Texture_Load(const char* file) {
    if (!context_ || !file) return 0;
    SDL_Surface* loaded = IMG_Load(file);
    if (!loaded) return 0;
    // ABGR8888 is R, G, B, A in memory: what GL_RGBA reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return 0;
    Texture texture;
    texture.width = rgba->w;
    texture.height = rgba->h;
    const auto* rows = static_cast<const std::uint8_t*>(rgba->pixels);
    texture.opaque = true;
    for (int y = 0; y < texture.height && texture.opaque; ++y) {
        const std::uint8_t* row = rows + static_cast<std::size_t>(y) * rgba->pitch;
        for (int x = 0; x < texture.width && texture.opaque; ++x) texture.opaque = row[x * 4 + 3] == 0xFF;
    }
    Flush();
    lookupKnown_ = false;
    if (!LoadIntoAtlas(texture, rows, rgba->pitch)) {
        std::vector<std::uint8_t> packed;
        const void* pixels = rgba->pixels;
        if (rgba->pitch != rgba->w * 4) {  // GL ES has no row length: pack the rows tightly
            packed.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
            for (int y = 0; y < rgba->h; ++y)
                std::copy_n(rows + static_cast<std::size_t>(y) * rgba->pitch, rgba->w * 4,
                            &packed[static_cast<std::size_t>(y) * rgba->w * 4]);
            pixels = packed.data();
        }
        glGenTextures(1, &texture.name);
        CreateTextureStorage(texture.name, texture.width, texture.height, pixels);
    }
    boundTexture_ = texture.name;
    SDL_FreeSurface(rgba);
    HTEXTURE handle = nextTexture_++;
    textures_[handle] = texture;
    return handle;
}

void SdlHge::Texture_Free(HTEXTURE tex) {
    auto it = textures_.find(tex);
    if (it == textures_.end()) return;
    const Texture& texture = it->second;
    if (batchQuads_ > 0 && batchName_ == texture.name) Flush();
    lookupKnown_ = false;
    GLuint unused = texture.name;
    if (texture.slot.page >= 0) {
        // A page stays while any of its images does; a freed place is only written by a later load.
        unused = 0;
        if (atlas_.Release(texture.slot)) std::swap(unused, atlasPages_[static_cast<std::size_t>(texture.slot.page)]);
    }
    if (unused) {
        if (boundTexture_ == unused) boundTexture_ = 0;
        glDeleteTextures(1, &unused);
    }
    textures_.erase(it);
}

int SdlHge::Texture_GetWidth(HTEXTURE tex) {
    auto it = textures_.find(tex);
    return it == textures_.end() ? 0 : it->second.width;
}

int SdlHge::Texture_GetHeight(HTEXTURE tex) {
    auto it = textures_.find(tex);
    return it == textures_.end() ? 0 : it->second.height;
}

}  // namespace sdl_hge
