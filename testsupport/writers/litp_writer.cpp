/*
 * Writes light-parameter files and derives a valid seed, a version variant, a cut one and one with
 * extra bytes from the same 41 values.
 */
#include "testsupport/writers/litp_writer.h"

#include "foundation/fileimage/maker.h"

namespace testsupport::writers {

std::vector<uint8_t> LitpFile(uint32_t version, const std::vector<float>& values)
{
  fileimage::CFileImageMaker out;
  out.WriteText("LITP");
  out.WriteUInt(version);
  for (float value : values) out.WriteFloat(value);
  return out.GetBytes();
}

seeds::SeedFiles LitpSeeds()
{
  std::vector<float> values(41);
  // Runs from -2 to 8 in quarter steps, which floats hold exactly.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i) * 0.25f - 2.0f;
  const std::vector<uint8_t> good = LitpFile(0, values);
  return {
      {"good.litp", good},
      {"version1.litp", LitpFile(1, values)},
      {"cut100.litp", std::vector<uint8_t>(good.begin(), good.begin() + 100)},
      {"trailing.litp",
       [&] {
         std::vector<uint8_t> b = good;
         // Three extra bytes are too few for another float.
         b.insert(b.end(), {1, 2, 3});
         return b;
       }()},
  };
}

}  // namespace testsupport::writers
