/*
 * Turns a shader record or a filter request into a bound GL program with freshly filled constants.
 * The record becomes a vertex and a pixel key, the pair finds or links a program, and Upload makes
 * it current, then updates and binds the two constant buffers. 3D draws and filters share one
 * current record, so going from one to the other selects again, while a repeated request only
 * refills constants. Init has to succeed first, because it makes the buffers and images used here.
 */
#include "graphics/glrenderer/shader_manager.h"

#include <cstdio>
#include <utility>

#include "graphics/glrenderer/shader_constants_3d.h"
#include "graphics/glrenderer/shader_keys_3d.h"
#include "graphics/glrenderer/shader_source_3d.h"
#include "platform/gpu/gl_draw.h"

namespace glrenderer {
namespace {

using namespace constants3d;

// In the order of the Buffer enum: Init uses one index for size, buffer and image, so a new entry
// goes into both lists at the same place.
constexpr int kBufferBytes[] = {kRendererVertexBytes, kRendererPixelBytes, kShadowVertexBytes,
                                kShadowPixelBytes,    kFilterVertexBytes,  kFilterPixelBytes};

std::string KeyMessage(const char* utf8Format, uint32_t key)
{
  char text[128];
  std::snprintf(text, sizeof text, utf8Format, key);
  return text;
}

}  // namespace

CShaderManager::CShaderManager(CRenderDevice* device, Hooks hooks) : m_device(device), m_hooks(std::move(hooks)) {}

// Clear may call the useProgram hook, so whatever the hook refers to has to outlive the manager.
CShaderManager::~CShaderManager() { Clear(); }

void CShaderManager::Message(const char* text)
{
  if (m_hooks.showMessage) m_hooks.showMessage(text);
}

bool CShaderManager::Init()
{
  // Images are appended below, so a second Init without this would leave twelve and fail the count
  // check in Set3DShader.
  Clear();
  for (int i = 0; i < kBuffers; ++i) {
    m_buffers[i] = std::make_unique<CConstantBuffer>(m_device);
    if (!m_buffers[i]->Create(kBufferBytes[i])) return false;
    m_images.emplace_back(kBufferBytes[i]);
  }
  return true;
}

void CShaderManager::Clear()
{
  // Comes before the deletions so that the engine is not left with a current program that is about
  // to be deleted.
  ResetCurrentShader();
  for (auto& buffer : m_buffers) buffer.reset();
  m_images.clear();
  m_programs.ForEachProgram([](uint32_t program) { platform::gpu::DeleteProgram(program); });
  m_programs.Clear();
}

void CShaderManager::ResetCurrentShader()
{
  // The engine forgets the program too when it is current there.
  if (m_program && m_hooks.useProgram) m_hooks.useProgram(0);
  m_program = 0;
  m_vertexKey = m_pixelKey = 0;
  m_current.Reset();
}

uint32_t CShaderManager::GetProgram(uint32_t vertexKey, uint32_t pixelKey)
{
  if (const uint32_t found = FindProgram(vertexKey, pixelKey)) return found;
  // The sources are made here only to tell which key has no template; CreateProgram3D makes them
  // again for compiling. A failure is not stored, so the next request for the pair tries again.
  if (VertexSource3D(vertexKey).empty()) {
    Message(KeyMessage("頂点シェーダ【 0x%08x 】の作成に失敗しました", vertexKey).c_str());
    return 0;
  }
  if (PixelSource3D(pixelKey).empty()) {
    Message(KeyMessage("ピクセルシェーダ【 0x%08x 】の作成に失敗しました", pixelKey).c_str());
    return 0;
  }
  std::string log;
  const uint32_t program = CreateProgram3D(vertexKey, pixelKey, &log);
  if (!program) {
    std::fprintf(stderr, "3D shader %08x/%08x: %s\n", vertexKey, pixelKey, log.c_str());
    Message("ピクセルシェーダの作成に失敗しました");
    return 0;
  }
  m_programs.Insert(CProgramTable::Pair(vertexKey, pixelKey), program);
  return program;
}

// Only selects: binding is left to Upload and the record to the caller. The members change once
// the program is known, so a failure after ResetCurrentShader leaves m_program at 0 and the next
// request selects again.
bool CShaderManager::Start(const IShaderParam& shader, int alphaTestMode)
{
  const uint32_t vertexKey = MakeVertexShaderKey(shader);
  const uint32_t pixelKey = MakePixelShaderKey(shader, alphaTestMode);
  const uint32_t program = GetProgram(vertexKey, pixelKey);
  if (!program) return false;
  m_program = program;
  m_vertexKey = vertexKey;
  m_pixelKey = pixelKey;
  return true;
}

bool CShaderManager::Upload(Buffer vertex, const void* vertexData, Buffer pixel, const void* pixelData, int vertexBytes)
{
  if (!m_buffers[vertex] || !m_buffers[pixel]) return false;
  // Another family may have bound its program in between: ours goes back first.
  if (!m_hooks.useProgram || !m_hooks.useProgram(m_program)) {
    Message("シェーダの開始に失敗しました");
    return false;
  }
  const bool vertexDone =
      vertexBytes > 0 ? m_buffers[vertex]->Update(vertexData, vertexBytes) : m_buffers[vertex]->Update(vertexData);
  return vertexDone && m_buffers[pixel]->Update(pixelData) && m_buffers[vertex]->BindToVertexStage() &&
         m_buffers[pixel]->BindToPixelStage();
}

bool CShaderManager::Set3DShader(const IRenderParam& render, const IDrawParam& draw, const IShaderParam& shader,
                                 int alphaTestMode, float alphaTestReference, float specularPower)
{
  const uint8_t mode = uint8_t(alphaTestMode);
  // The program is tested too, because a blank record equals an all-zero request even when nothing
  // has been selected.
  if (!m_program || !m_current.Matches(shader, mode)) {
    ResetCurrentShader();
    if (!Start(shader, alphaTestMode)) return false;
    m_current.SetFrom(shader);
    // Has to follow SetFrom, which puts the stored mode back to 0.
    m_current.SetAlphaTestMode(mode);
  }
  if (m_images.size() != kBuffers) return false;
  // Every register before the palette is written by each fill; the palette goes up only
  // with skinning, zeroed first as a fresh buffer would be.
  const bool skinned = shader.GetVertexOperation();
  const bool shadow = shader.GetMode() == 1;
  CConstantImage& vertex = m_images[shadow ? kShadowVertex : kRendererVertex];
  CConstantImage& pixel = m_images[shadow ? kShadowPixel : kRendererPixel];
  const int palette = shadow ? kShadowPaletteRegister : kRendererPaletteRegister;
  if (skinned) vertex.ZeroFrom(palette);
  // Registers are 16 bytes and 0 means the whole image. The shadow block has one matrix, 4
  // registers, ahead of its bones, so an unskinned shadow draw sends 4 * 16 = 64 bytes.
  const int vertexBytes = skinned ? 0 : palette * 16;
  if (shadow) {
    if (!FillShadowConstants(render, draw, shader, alphaTestReference, &vertex, &pixel)) return false;
    return Upload(kShadowVertex, vertex.Data(), kShadowPixel, pixel.Data(), vertexBytes);
  }
  if (!FillRendererConstants(render, draw, shader, alphaTestReference, specularPower, &vertex, &pixel)) return false;
  return Upload(kRendererVertex, vertex.Data(), kRendererPixel, pixel.Data(), vertexBytes);
}

bool CShaderManager::StartFilter(const CShaderParam& preset)
{
  if (m_program && !m_current.Differs(preset)) return true;
  ResetCurrentShader();
  if (!Start(preset, 0)) return false;
  m_current.Assign(preset);
  return true;
}

// Direction and size are not part of the preset, so the horizontal and vertical passes of one blur
// share a program and differ only in constants; another tap count, gauss or wide setting selects
// again.
bool CShaderManager::SetBlurShader(bool gauss, bool wide, int taps, bool horizontal, int width, int height)
{
  CShaderParam preset;
  preset.SetBlurFilter(gauss, wide, taps);
  // The size is checked first, so a request refused for it leaves the current shader as it was.
  if (width < 1 || height < 1 || !StartFilter(preset)) return false;
  CConstantImage vertex(kFilterVertexBytes), pixel(kFilterPixelBytes);
  FillFilterVertexConstants(float(width), float(height), &vertex);
  FillBlurConstants(wide, taps, horizontal, width, height, &pixel);
  return Upload(kFilterVertex, vertex.Data(), kFilterPixel, pixel.Data());
}

bool CShaderManager::SetDepthOfFieldShader(float p1, float p2, float p3, float p4, float width, float height)
{
  CShaderParam preset;
  preset.SetDepthOfFieldFilter();
  // The negated comparison refuses NaN sizes as well as zero and negative ones.
  if (!(width > 0.0f && height > 0.0f) || !StartFilter(preset)) return false;
  CConstantImage vertex(kFilterVertexBytes), pixel(kFilterPixelBytes);
  FillFilterVertexConstants(width, height, &vertex);
  FillDepthOfFieldConstants(p1, p2, p3, p4, width, &pixel);
  return Upload(kFilterVertex, vertex.Data(), kFilterPixel, pixel.Data());
}

// None of the arguments enters the preset, so changing them alone keeps the program; the size
// reaches just the vertex constants.
bool CShaderManager::SetSSAOShader(float fieldOfView, int a, int b, float s1, float s2, float s3, float turns,
                                   float inner, float outer, float nearZ, float farZ, int width, int height)
{
  CShaderParam preset;
  preset.SetSSAOFilter();
  if (width < 1 || height < 1 || !StartFilter(preset)) return false;
  CConstantImage vertex(kFilterVertexBytes), pixel(kFilterPixelBytes);
  FillFilterVertexConstants(float(width), float(height), &vertex);
  FillSSAOConstants(fieldOfView, a, b, s1, s2, s3, turns, inner, outer, nearZ, farZ, &pixel);
  return Upload(kFilterVertex, vertex.Data(), kFilterPixel, pixel.Data());
}

// The destination size feeds the vertex constants and the source size the pixel constants.
bool CShaderManager::SetBicubicShader(int destinationWidth, int destinationHeight, int sourceWidth, int sourceHeight)
{
  CShaderParam preset;
  preset.SetBicubicFilter();
  if (destinationWidth < 1 || destinationHeight < 1 || sourceWidth < 1 || sourceHeight < 1 || !StartFilter(preset))
    return false;
  CConstantImage vertex(kFilterVertexBytes), pixel(kFilterPixelBytes);
  FillFilterVertexConstants(float(destinationWidth), float(destinationHeight), &vertex);
  FillBicubicConstants(sourceWidth, sourceHeight, &pixel);
  return Upload(kFilterVertex, vertex.Data(), kFilterPixel, pixel.Data());
}

}  // namespace glrenderer
