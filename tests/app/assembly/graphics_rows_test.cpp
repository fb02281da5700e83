// The graphics rows: the decoder and the surface factory the component supplier hands out
// carry a reference for the caller, so callers' releases leave the rows' own, and both go
// with their rows.
#include <gtest/gtest.h>

#include "app/assembly/graphics_rows.h"
#include "contracts/components/engine_row_names.h"
#include "contracts/graphics/cg_codec.h"
#include "contracts/graphics/surface.h"
#include "foundation/common/interface.h"
#include "shell/components/engine_rows.h"
#include "shell/components/stand_ins.h"
#include "testsupport/writers/picture_files.h"

namespace {

TEST(GraphicsRows, SuppliedDecoderAndFactoryCarryAReferenceForTheCaller)
{
  assembly::InstallGraphicsEngines();
  const components::EngineRow* factoryRow = components::InstalledEngine(contracts::kSurfaceFactoryRow);
  const components::EngineRow* decoderRow = components::InstalledEngine(contracts::kImageDecoderRow);
  ASSERT_TRUE(factoryRow && decoderRow);
  // In the component order: the factory, then the decoder over it.
  ASSERT_TRUE(factoryRow->create({}));
  ASSERT_TRUE(decoderRow->create({}));
  for (int i = 0; i < 2; ++i) {
    auto* decoder = static_cast<IDecodeCG2*>(components::ImageDecoderAddRef());
    auto* factory = static_cast<ISurfaceFactory*>(components::SurfaceFactoryAddRef());
    ASSERT_TRUE(decoder && factory);
    ASSERT_EQ(decoder, assembly::ImageDecoder());
    ASSERT_EQ(factory, assembly::SurfaceFactory());
    decoder->Release();
    factory->Release();
  }
  const std::vector<uint8_t> bmp = testsupport::writers::WriteBmp(testsupport::writers::RandomPicture(3, 2, 1));
  const auto decoded =
      common::CRef<ICGSurface>::Adopt(assembly::ImageDecoder()->Decode(bmp.data(), static_cast<int>(bmp.size())));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->GetWidth(), 3);
  const auto made = common::CRef<ISurface>::Adopt(assembly::SurfaceFactory()->CreateColorSurface(4, 4, 32));
  EXPECT_TRUE(made);

  EXPECT_TRUE(decoderRow->destroy());
  EXPECT_TRUE(factoryRow->destroy());
  EXPECT_EQ(assembly::ImageDecoder(), nullptr);
  EXPECT_EQ(assembly::SurfaceFactory(), nullptr);
  EXPECT_FALSE(factoryRow->destroy());
  components::UninstallEngines();
}

}  // namespace
