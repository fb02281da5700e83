#pragma once
// The 41 float parameters that light and shade a 3D scene, and their file form ("LITP").
// A scene owns one current list that the renderer reads by index every frame; a light
// instance carries its own, loaded from and saved to a LITP file.
//
// LITP (172 bytes, little-endian): "LITP" (no terminator), u32 version 0, the 41 values
// as f32, index 0 first. The same image is embedded in the instance state image.
#include <array>
#include <cstddef>
#include <cstdint>

#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"

namespace engine3d::data {

namespace litp {
inline constexpr char kSignature[4] = {'L', 'I', 'T', 'P'};
inline constexpr uint32_t kVersion = 0;
inline constexpr int kValueCount = 41;
inline constexpr size_t kFileSize = 8 + 4 * kValueCount;
}  // namespace litp

// Reference counted (count 1 at creation, under the object's own section; the lock
// guards only the count). A list is read by the entry thread's renderer and written by a
// light job on the worker only while its instance waits for that job.
class CLightParamList final : public common::CLockedRefCount<IInterface> {
public:
  CLightParamList() { SetDefaults(); }
  CLightParamList(const CLightParamList&) = delete;
  CLightParamList& operator=(const CLightParamList&) = delete;

  // Every value 0, then indices 0-32 to their defaults.
  void SetDefaults();
  // False, nothing copied, for null.
  bool CopyFrom(const CLightParamList* other);

  // 0.0 for an index outside 0-40.
  float Get(int index) const;
  // False, nothing changed, for an index outside 0-40.
  bool Set(int index, float value);
  const std::array<float, litp::kValueCount>& Values() const { return m_values; }

  // Appends the LITP image; true.
  bool Save(fileimage::CFileImageMaker& writer) const;
  // Defaults first, then the image. A wrong signature or version, or an image cut short,
  // gives false; the values read before the cut stay and the rest keep their defaults.
  bool Load(fileimage::CFileImageAnalyser& reader);

private:
  std::array<float, litp::kValueCount> m_values{};
};

}  // namespace engine3d::data
