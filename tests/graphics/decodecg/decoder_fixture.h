#pragma once
// The global factory and decoder for one test, and a factory that counts what it was
// asked to make, to show that a refused header allocated nothing.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/common/ref_forms.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "tests/graphics/decodecg/test_decoder.h"
#include "tests/graphics/surface_helpers.h"

namespace graphics_test {

class CountingFactory final : public common::CPlainRefCount<ISurfaceFactory> {
public:
  ISurface* CreateColorAlphaSurface(int w, int h, int bpp) override
  {
    return Count(m_real->CreateColorAlphaSurface(w, h, bpp));
  }
  ISurface* CreateColorSurface(int w, int h, int bpp) override { return Count(m_real->CreateColorSurface(w, h, bpp)); }
  ISurface* CreateAlphaSurface(int w, int h) override { return Count(m_real->CreateAlphaSurface(w, h)); }
  int made = 0;

private:
  ISurface* Count(ISurface* s)
  {
    ++made;
    return s;
  }
  surfacefactory::CSurfaceFactory* m_real = new surfacefactory::CSurfaceFactory;

public:
  ~CountingFactory() override { m_real->Release(); }
};

class DecoderTest : public ::testing::Test {
protected:
  common::CRef<ICGSurface> Decode(const std::vector<uint8_t>& bytes)
  {
    return common::CRef<ICGSurface>::Adopt(m_decoder->Decode(bytes.data(), static_cast<int>(bytes.size())));
  }
  common::CRef<IDecodeCG2> m_decoder = NewDecoder();
};

// Every pixel as the picture expects: colour from `expected` or forced, alpha likewise.
inline void ExpectPixels(ISurface* s, const Picture& expected, const char* what)
{
  ASSERT_EQ(s->GetWidth(), expected.width) << what;
  ASSERT_EQ(s->GetHeight(), expected.height) << what;
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x)
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(s->GetPixelAddress(x, y)[c], expected.At(x, y)[c])
            << what << " at (" << x << ", " << y << ") byte " << c;
}

// The picture with the colour bytes or the alpha byte replaced.
inline Picture WithColor(Picture p, int r, int g, int b)
{
  for (size_t i = 0; i < p.rgba.size(); i += 4)
    p.rgba[i] = uint8_t(r), p.rgba[i + 1] = uint8_t(g), p.rgba[i + 2] = uint8_t(b);
  return p;
}
inline Picture WithAlpha(Picture p, int a)
{
  for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = uint8_t(a);
  return p;
}

}  // namespace graphics_test
