/*
 * Turns the calls a transition makes on its device into lines of text that a test can compare with
 * an expected list. Textures and buffers are made here and keep a pointer back to the device,
 * which must therefore outlive them: a texture logs its bindings, while a buffer stores its vertex
 * bytes and counts its own release. Binding a buffer only sets a shared pointer, and later draw
 * calls are checked against it. 3D shader requests are copied as well as logged. A fail switch
 * makes the matching call report failure for as long as it stays on.
 */
#pragma once
// A transition device that draws nothing and records, in order, what the 3D transitions
// ask of it, keeping the vertices of every buffer and the records of every 3D shader
// request. Switches make each step fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "contracts/graphics/render_param.h"
#include "contracts/graphics/shader_param.h"
#include "contracts/graphics/view_transition.h"
#include "foundation/common/ref_forms.h"

namespace transitions_test {

class CRecordingDevice : public ITransitionDevice {
public:
  struct Texture : common::CPlainRefCount<IRenderTexture> {
    Texture(CRecordingDevice* d, int id) : device(d), id(id) {}
    bool Bind(int stage, int filter, int reserved, int clamp) override
    {
      device->Note("bind " + std::to_string(id) + " " + std::to_string(stage) + " " + std::to_string(filter) + " " +
                   std::to_string(reserved) + " " + std::to_string(clamp));
      // The line is logged before the failure is returned, so a failed binding still shows in the
      // log.
      return !device->failBind;
    }
    int GetWidth() override { return 0; }
    int GetHeight() override { return 0; }
    bool Create(int, int, int, int, int) override { return true; }
    bool BeginDraw() override { return true; }
    bool EndDraw() override { return true; }
    CRecordingDevice* device;
    int id;
  };
  struct Buffer : common::CPlainRefCount<IVertexBuffer> {
    explicit Buffer(CRecordingDevice* d) : device(d) {}
    ~Buffer() override { ++device->buffersReleased; }
    bool CreateDynamic(int n, const int* codes, int count, int flags) override
    {
      elements.assign(codes, codes + count);
      this->flags = flags;
      stride = 0;
      // Codes 0, 4 and 6 add their size in bytes and other codes add nothing: the elements 0, 4, 6
      // give 16 + 4 + 8 = 28, the stride by which a test finds the explosion's background.
      for (int code : elements) stride += code == 0 ? 16 : code == 4 ? 4 : code == 6 ? 8 : 0;
      // A ten-element layout takes a fixed stride instead of the sum, which for codes 1 to 10
      // would be only 4 + 8 = 12.
      if (count == 10) stride = 88;
      bytes.assign(size_t(n) * size_t(stride), 0);
      vertices = n;
      // Failure is reported after the fields are set. The buffer is already in the device's list
      // by then, so its release has to be counted too.
      return !device->failCreate;
    }
    void* Lock() override { return device->failLock ? nullptr : bytes.data(); }
    bool Unlock() override { return true; }
    int GetVertexCount() override { return vertices; }
    bool Bind() override
    {
      device->bound = this;
      return true;
    }
    bool DrawTriangleStrip() override
    {
      // A strip drawn while another buffer, or none, is bound gets a prefix, so the log no longer
      // matches the expected frame.
      device->Note(std::string(device->bound == this ? "" : "unbound ") + "strip " + std::to_string(vertices));
      return true;
    }
    // Copies the bytes out as whole elements instead of casting the pointer, which avoids
    // alignment and aliasing trouble: 352 bytes read as 88-byte vertices give four. T must be
    // trivially copyable, and a remainder at the end is dropped.
    template <class T>
    std::vector<T> As() const
    {
      std::vector<T> out(bytes.size() / sizeof(T));
      std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
      return out;
    }
    CRecordingDevice* device;
    std::vector<int> elements;
    int flags = -1;
    int stride = 0;
    int vertices = 0;
    std::vector<unsigned char> bytes;
  };

  // What a 3D shader request carried, copied while the records were alive.
  struct ShaderRequest {
    ITexture* texture = nullptr;
    // Starts at the opposite of what the flip test expects, as do the sampler and texturing flags,
    // so a field left uncopied shows up.
    bool lighting = true;
    bool textureSampler = false;
    float nearZ = 0, farZ = 0;
    math3d::SMatrix projection;
    math3d::SMatrix view;
    math3d::SMatrix world;
    int viewportWidth = 0, viewportHeight = 0;
    int kind = 0;
    bool texturing = false, lit = false, fog = false;
  };

  void Note(std::string text) { log.push_back(std::move(text)); }

  // Ids count from 1 in order of creation, which lets a test tell the two pictures apart in the
  // log.
  IRenderTexture* CreateRenderTexture() override { return new Texture(this, ++texturesMade); }
  IVertexBuffer* CreateVertexBuffer() override
  {
    // Returns before anything is made or listed, so this failure leaves the made and released
    // counts equal.
    if (failBuffer) return nullptr;
    auto* b = new Buffer(this);
    buffers.push_back(b);
    return b;
  }
  int GetMultiSampleLevel() override { return 0; }
  bool UsesHalfPixelOffset() override { return false; }
  void ClearTargetAndDepth(uint32_t argb, float depth) override
  {
    char text[40];
    std::snprintf(text, sizeof text, "clear %08X %.1f", argb, double(depth));
    Note(text);
  }
  void SetDepthEnable(bool on) override { Note(on ? "depth on" : "depth off"); }
  void SetDepthWrite(bool on) override { Note(on ? "depth write on" : "depth write off"); }
  bool SetTransformedSpriteShader(bool texture, bool vertexColor, bool vertexAlpha, bool textureAlpha, int size,
                                  uint32_t mul) override
  {
    // Only the vertex alpha flag may vary. The other arguments are checked on the spot and need no
    // place in the log.
    EXPECT_TRUE(texture && !vertexColor && !textureAlpha && size == 0 && mul == 0xFFFFFFFF);
    Note(vertexAlpha ? "2d blended" : "2d opaque");
    return true;
  }
  bool DrawTriangles(IVertexBuffer* b, int first, int count) override
  {
    Note(std::string(bound == b ? "" : "unbound ") + "list " + std::to_string(first) + " " + std::to_string(count));
    return true;
  }
  bool Set3DShader(const IRenderParam* render, const IDrawParam* draw, const IShaderParam* shader) override
  {
    ShaderRequest r;
    r.texture = draw->GetTexture();
    r.lighting = draw->IsLighting();
    r.textureSampler = draw->GetTextureSampler();
    r.world = *draw->GetWorldMatrix();
    r.nearZ = render->GetNear();
    r.farZ = render->GetFar();
    r.projection = *render->GetProjectionMatrix();
    r.view = *render->GetViewMatrix();
    r.viewportWidth = render->GetViewportWidth();
    r.viewportHeight = render->GetViewportHeight();
    r.kind = shader->GetKind();
    r.texturing = shader->GetTexture();
    r.lit = shader->GetLighting();
    r.fog = shader->GetFog();
    requests.push_back(r);
    Note("3d shader");
    return !failShader;
  }
  void ResetCurrentShader() override { Note("reset shader"); }
  bool SetRasterizerState(int index) override
  {
    Note("rasterizer " + std::to_string(index));
    return true;
  }
  bool SetBlendMode(int index) override
  {
    Note("blend " + std::to_string(index));
    return true;
  }

  std::vector<std::string> log;
  std::vector<Buffer*> buffers;  // every buffer made, alive while the effect holds it
  std::vector<ShaderRequest> requests;
  Buffer* bound = nullptr;
  int texturesMade = 0;
  int buffersReleased = 0;
  bool failBuffer = false, failCreate = false, failLock = false, failShader = false, failBind = false;
};

}  // namespace transitions_test
