#pragma once
// A second reading of the movie picture rules, for the tests: it reconstructs pictures
// straight from their macroblock descriptions (no bit stream), with the inverse
// transform written as butterfly stages over arrays and the prediction per sample.
#include <array>
#include <cstdint>
#include <vector>

#include "testsupport/movie/qmov_writer.h"

namespace moviemodel {

struct Planes {
  int width = 0;  // aligned
  int height = 0;
  std::vector<int> y, cb, cr;  // 16-bit values kept in int
};

// The transform of 64 prescaled coefficients.
std::array<int, 64> ReferenceIdct(const std::array<int64_t, 64>& coefficients);
// Direct floating-point inverse DCT of dequantised (not prescaled) coefficients.
std::array<double, 64> FloatIdct(const std::array<double, 64>& coefficients);
// Integer nearest to 32 a(r) a(c), computed from the cosine.
int Prescale(int position);
// 32 a(r) a(c) without rounding.
double ExactPrescale(int position);

class Model {
public:
  Model(int width, int height, const std::array<uint8_t, 64>& intra, const std::array<uint8_t, 64>& nonIntra);
  // Decodes in order; returns the picture (references handed over as the stream says).
  Planes Decode(const testsupport::movie::PictureDesc& picture);

private:
  std::array<int, 64> Block(const testsupport::movie::BlockDesc& b, bool intra, int component);
  void Predict(Planes& out, int n, const Planes& ref, int vx, int vy, const Planes* ref2, int wx, int wy);
  void Put(Planes& out, int n, const std::array<std::array<int, 64>, 6>& blocks);

  int m_width, m_height, m_columns, m_rows;
  std::array<uint8_t, 64> m_intra, m_nonIntra;
  int m_q = 1;
  int m_dc[3] = {128, 128, 128};
  int m_mv[4] = {0, 0, 0, 0};
  std::vector<Planes> m_refs;  // [older, newer] as they exist
};

}  // namespace moviemodel
