#pragma once
// What the drawables' tests share: stub surfaces, a texture loader that gives every path a
// texture of its own surface, the device that makes the surface textures' device textures,
// POL models loaded through the test-side writer, and the 3D error messages shown.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine3d/data/error_reporter.h"
#include "engine3d/models/model_textures.h"
#include "engine3d/models/poly_data.h"
#include "engine3d/renderer/surface_texture.h"
#include "foundation/common/ref_forms.h"
#include "foundation/common/sjis.h"
#include "platform/window/message_box.h"
#include "testsupport/writers/pol_writer.h"
#include "tests/engine3d/renderer/graph_engine_fake.h"

namespace drawables_test {

namespace tw = testsupport::writers;
using engine3d::renderer::fakes::CRecordingGraphEngine;
using engine3d::renderer::fakes::CRecordingTexture;
using engine3d::renderer::fakes::SDrawSeen;

class CStubSurface final : public common::CPlainRefCount<ISurface> {
public:
  explicit CStubSurface(bool alpha = false, int size = 4) : m_alpha(alpha), m_size(size) {}
  uint8_t* GetPixelAddress(int, int) override { return nullptr; }
  uint8_t* GetAlphaAddress(int, int) override { return nullptr; }
  int GetWidth() override { return m_size; }
  int GetHeight() override { return m_size; }
  int GetBitsPerPixel() override { return 32; }
  int GetPitch() override { return m_size * 4; }
  int GetAlphaPitch() override { return 0; }
  bool HasColor() override { return true; }
  bool HasAlpha() override { return m_alpha; }

private:
  bool m_alpha;
  int m_size;
};

// Every path gives a texture of its own surface; frames listed in `frames` follow the
// first texture of a list.
class CTextureLoader final : public engine3d::models::IModelTextureLoader {
public:
  explicit CTextureLoader(std::map<std::string, int> frameCounts = {}) : frames(std::move(frameCounts)) {}
  bool LoadList(const std::string& path, const std::string&, std::vector<engine3d::models::ModelTextureRef>& out) override
  {
    out = {Make(path)};
    for (const auto& [file, count] : frames)
      if (path.ends_with(file))
        for (int i = 1; i < count; ++i) out.push_back(Make(path + "[" + std::to_string(i) + "]"));
    return true;
  }
  engine3d::models::ModelTextureRef GetTexture(const std::string& path) override { return Make(path); }
  engine3d::models::ModelTextureRef GetNormalTexture(const std::string& path, const std::string&) override
  {
    return Make(path);
  }
  std::map<std::string, int> frames;  // file name -> frame count

private:
  static engine3d::models::ModelTextureRef Make(const std::string& path)
  {
    return std::make_shared<engine3d::models::CCombinedTexture>(path, new CStubSurface());
  }
};

// Makes recording textures that remember the surface they were made from.
class CTextureDevice final : public engine3d::renderer::ISurfaceTextureDevice {
public:
  explicit CTextureDevice(std::vector<std::string>& log) : m_log(log) {}
  ITexture* MakeSurfaceTexture(ISurface&) override { return new CRecordingTexture(m_log, true); }
  bool IsTextureCreated(ITexture&) override { return true; }

private:
  std::vector<std::string>& m_log;
};

// A loaded render model; released at the end.
struct CLoadedModel {
  explicit CLoadedModel(const tw::PolModel& pol, CTextureLoader* loader = nullptr)
  {
    engine3d::models::ModelServices services;
    services.textures = loader;
    services.report = [this](const std::string& m) { messages.push_back(common::ToUtf8(m)); };
    ok = model->Load(tw::WritePol(pol), nullptr, "data\\m\\m.pol", services, false);
  }
  ~CLoadedModel() { model->Release(); }
  CLoadedModel(const CLoadedModel&) = delete;
  CLoadedModel& operator=(const CLoadedModel&) = delete;
  // The first mesh of that name.
  engine3d::models::CPolyMesh* Mesh(const std::string& name) const
  {
    for (const auto& mesh : model->GetMeshes())
      if (mesh->name == name) return mesh.get();
    return nullptr;
  }

  engine3d::models::CPolyData* model = new engine3d::models::CPolyData("m");
  bool ok = false;
  std::vector<std::string> messages;
};

// An object of one triangle per `triangles`, all corners distinct, with material `material`.
inline tw::PolObject Triangles(const std::string& name, int32_t material, int triangles, float z = 0)
{
  tw::PolObject o;
  o.name = name;
  o.material = material;
  o.uvA = {0, 0, 1, 0, 0, 1};
  for (int t = 0; t < triangles; ++t) {
    const float x = float(t % 256), y = float(t / 256);
    o.vertices.push_back({x, y, z, {}});
    o.vertices.push_back({x + 1, y, z, {}});
    o.vertices.push_back({x, y + 1, z, {}});
    tw::PolFace f;
    for (int k = 0; k < 3; ++k) {
      f.vertices[k] = 3 * t + k;
      f.uv[0][k] = k;
    }
    o.faces.push_back(f);
  }
  return o;
}

inline tw::PolMaterial Material(const std::string& name, bool multi = false, std::vector<tw::PolMaterial> children = {})
{
  return {name, multi, {{name + ".png", 1, 1.0f, 1.0f}}, std::move(children)};
}

// Queues the 3D error reports of the test and shows them in one box on Messages().
class CReportsTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    engine3d::data::Set3DMainThread(std::thread::id());
    engine3d::data::Flush3DErrors();
    m_sink.shown.clear();
  }
  void TearDown() override { engine3d::data::Flush3DErrors(); }
  // The queued reports so far, in UTF-8, one box.
  std::string Messages()
  {
    engine3d::data::Flush3DErrors();
    std::string text;
    for (const auto& box : m_sink.shown) text += common::ToUtf8(box.text);
    m_sink.shown.clear();
    return text;
  }

  platform::window::RecordingMessageBoxSink m_sink;
  platform::window::ScopedMessageBoxSink m_scoped{&m_sink};
};

}  // namespace drawables_test
