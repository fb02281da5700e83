// links: graphics datafiles testsupport
// The CG manager's LoadCG of a 1280 x 720 QNT and of a difference picture over it (half of
// its tiles from the base), uncached and cached, against decoding the QNT alone in the
// same run. Before timing, the loaded QNT must be the decoder's pixels (cached or not), and
// the difference picture 1280 x 720, other than the base where its picture changed and the
// same cached or not. Ratios (our time / decode time) are printed after the table.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/startup/ini_interfaces.h"
#include "datafiles/opkfactory/opkfactory.h"
#include "foundation/filesystem/file_path.h"
#include "graphics/cgmanager/cg_manager.h"
#include "graphics/decodecg/decode_cg.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/writers/dcf_writer.h"
#include "testsupport/writers/picture_files.h"

namespace {

using testsupport::writers::GradientPicture;

// Encoded once and returned by reference, so the separate data() and size() calls of a decode look
// at the same buffer.
const std::vector<uint8_t>& BaseFile()
{
  static const std::vector<uint8_t> file = testsupport::writers::WriteQnt(GradientPicture(1280, 720));
  return file;
}

std::vector<uint8_t> DifferenceFile()
{
  testsupport::writers::DcfLayout layout;
  // Names the archive entry "bg" that Game writes next to "ev", so the two names must stay in
  // step.
  layout.baseName = "bg";
  layout.flags = testsupport::writers::TileFlags(1280, 720, false);
  for (size_t i = 0; i < layout.flags.size(); i += 2) layout.flags[i] = 1;
  // The same kind of picture as the base, with a changed face-sized region.
  testsupport::writers::Picture picture = GradientPicture(1280, 720);
  // Inverts byte 0 of each pixel in a 300 x 300 region. A value of 100 becomes 155, and since 255
  // is odd no value maps to itself, so every pixel there differs from the base. Without such a
  // change the check against showing the base alone could not tell the two pictures apart.
  for (int y = 200; y < 500; ++y)
    for (int x = 500; x < 800; ++x) picture.At(x, y)[0] = uint8_t(255 - picture.At(x, y)[0]);
  layout.picture = testsupport::writers::WriteQnt(picture);
  return testsupport::writers::WriteDcf(layout);
}

// Hands out two services by GUID and null for anything else. The pointers are raw: the objects
// belong to this class, which has to outlive their use.
class BenchMainSystem final : public IMainSystem {
public:
  void* GetInterface(const GUID* guid) override
  {
    // The cast picks the interface's own address before the type is lost in void*, as the caller
    // can only cast back to IKorv40Ini2.
    if (*guid == guids::IKorv40Ini2) return static_cast<IKorv40Ini2*>(&m_ini);
    if (*guid == guids::IOPKFactory) return archives.Get();
    return nullptr;
  }

  common::CRef<IOPKFactory> archives = MakeOPKFactory();

private:
  struct Ini final : IKorv40Ini2 {
    int GetIniFileVersion() override { return 1; }
    const char* GetGameName() override { return "bench"; }
    const char* GetRegName() override { return "bench"; }
    const char* GetCodeName() override { return "game.wex"; }
    const char* GetDLLFolder() override { return ""; }
    const char* GetLoadDLL(int) override { return nullptr; }
    const char* GetSaveFolder() override { return "save"; }
  } m_ini;
};

// A game folder with the CG archive, and the services the manager takes at start-up.
struct Game {
  // The members are already built when this body runs, but the manager gets its services only in
  // Restart, by which time the archive is written and the start directory set.
  Game()
  {
    folder = std::filesystem::temp_directory_path() / "brenvik-bench-cg";
    std::filesystem::create_directories(folder);
    testsupport::archive::WriteBytes(
        (folder / "gameCG.opk").string(),
        testsupport::archive::WriteArchiveV3({{{"bg", BaseFile()}, {"ev", DifferenceFile()}}}));
    filesystem::CFilePath::InitStartDirectory(folder.string());
  }
  ~Game() { std::filesystem::remove_all(folder); }
  // A fresh start-up: an empty cache.
  void Restart() { manager->Init(&mainSystem, {decoder.Get(), factory.Get()}, {}); }

  std::filesystem::path folder;
  // Declaration order matters: the decoder is built from the factory, and the manager, declared
  // last, is let go first, ahead of the main system and decoder passed to Init as raw pointers.
  const common::CRef<ISurfaceFactory> factory =
      common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
  const common::CRef<IDecodeCG2> decoder = common::CRef<IDecodeCG2>::Adopt(new decodecg::CDecodeCG(factory.Get()));
  BenchMainSystem mainSystem;
  const common::CRef<cgmanager::CCGManager> manager =
      common::CRef<cgmanager::CCGManager>::Adopt(new cgmanager::CCGManager);
};

// Built on first use, which is in CheckOutputs, so encoding the pictures and writing the archive
// fall outside every timing.
Game& TheGame()
{
  static Game game;
  return game;
}

void QntDecodeAlone(benchmark::State& state)
{
  IDecodeCG2* decoder = TheGame().decoder.Get();
  for (auto _ : state) {
    ICGSurface* s = decoder->Decode(BaseFile().data(), int(BaseFile().size()));
    // SkipWithError does not leave the loop body, it only ends the loop at its next test, so the
    // lines below still run and Release needs its own null test.
    if (!s) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(s);
    if (s) s->Release();
  }
}

// Restart before the loop empties what an earlier benchmark cached. With `cached` set, the first
// iteration therefore does the full load and the later ones find the picture in the cache.
void Load(benchmark::State& state, const char* name, bool cached)
{
  Game& game = TheGame();
  game.Restart();
  for (auto _ : state) {
    if (!cached) {
      // The start-up is kept out of the time. For "ev" it also drops a cached "bg", so each
      // uncached load has to get the base again.
      state.PauseTiming();
      game.Restart();
      state.ResumeTiming();
    }
    ISurface* s = game.manager->LoadCG(name);
    if (!s) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(s);
    if (s) s->Release();
  }
}

void LoadQntUncached(benchmark::State& state) { Load(state, "bg", false); }
void LoadQntCached(benchmark::State& state) { Load(state, "bg", true); }
void LoadDifferenceUncached(benchmark::State& state) { Load(state, "ev", false); }
void LoadDifferenceCached(benchmark::State& state) { Load(state, "ev", true); }

// Hashes row by row, since the pitch may be wider than the pixels: at 1280 wide, 5120 bytes a row,
// each row continuing the hash of the one before. The size is not part of the hash, which is why
// Loaded checks it separately.
uint64_t PixelHash(ISurface* s)
{
  uint64_t h = bench::Hash(nullptr, 0);
  for (int y = 0; y < s->GetHeight(); ++y)
    h = bench::Hash(s->GetPixelAddress(0, y), static_cast<size_t>(s->GetWidth()) * 4, h);
  return h;
}

// The hash of LoadCG(name) after a fresh start-up (uncached), and of a second load (cached).
std::pair<uint64_t, uint64_t> Loaded(const char* name)
{
  TheGame().Restart();
  uint64_t hashes[2];
  // No Restart between the two passes, and the first surface is released before the second load,
  // so the second can only be served by what the manager kept.
  for (uint64_t& h : hashes) {
    ISurface* s = TheGame().manager->LoadCG(name);
    bench::Require(s && s->GetWidth() == 1280 && s->GetHeight() == 720, std::string("LoadCG of ") + name);
    h = PixelHash(s);
    s->Release();
  }
  return {hashes[0], hashes[1]};
}

void CheckOutputs()
{
  ICGSurface* decoded = TheGame().decoder->Decode(BaseFile().data(), int(BaseFile().size()));
  bench::Require(decoded != nullptr, "the QNT does not decode");
  const uint64_t base = PixelHash(decoded);
  decoded->Release();
  const auto [qnt, qntCached] = Loaded("bg");
  bench::RequireSame(qnt, base, "LoadCG of the QNT / the decoder's pixels");
  bench::RequireSame(qntCached, base, "cached LoadCG of the QNT / the decoder's pixels");
  const auto [difference, differenceCached] = Loaded("ev");
  // Testing the uncached hash is enough, as the next line requires the cached one to equal it.
  bench::Require(difference != base, "the difference picture shows the base alone");
  bench::RequireSame(differenceCached, difference, "cached LoadCG of the difference picture");
  bench::Checked("LoadCG gives the decoder's pixels; the difference picture its own, cached or not");
}

}  // namespace

BENCHMARK(QntDecodeAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadQntUncached)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadQntCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadDifferenceUncached)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadDifferenceCached)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 3);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nLoadCG of a 1280 x 720 QNT and of a difference picture over it, our time / QNT decode time:\n");
  // The last two arguments are the names BENCHMARK takes from the functions, so renaming a
  // function means changing them here too. The reporter has times to divide only after the run
  // above.
  reporter.PrintRatio("QNT, uncached", "LoadQntUncached", "QntDecodeAlone");
  reporter.PrintRatio("QNT, cached", "LoadQntCached", "QntDecodeAlone");
  reporter.PrintRatio("difference picture, uncached", "LoadDifferenceUncached", "QntDecodeAlone");
  reporter.PrintRatio("difference picture, cached", "LoadDifferenceCached", "QntDecodeAlone");
  benchmark::Shutdown();
  return 0;
}
