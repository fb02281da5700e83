// links: engine3d_particles engine3d_data foundation
// Reading a ".3de" particle-effect text of about 1 MB (objects in the writer's own layout,
// each with key lists and an animated texture), against a plain tokenising pass over the
// same bytes that only classifies and counts tokens without building them. The texture
// frames are looked up through a sorted name index, one query per texture. Before timing,
// the load must hold every object and key, and the peer must count as many tokens as the
// effect tokenizer gives.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "engine3d/particles/particle_effect.h"
#include "engine3d/particles/token_file.h"
#include "foundation/format/format.h"

using namespace engine3d::particles;

namespace {

// The effect text and the name index are each built once, on first use, and then shared, so the
// check and the timed passes read the same bytes. main calls CheckOutputs first; that call also
// builds both, which keeps the building out of the timed loops. A load turns the text into objects
// and finds texture frames through the index, while the two token passes only walk the text. main
// names the benchmark functions in strings when it prints the ratios, so a renamed function needs
// its string changed too.
constexpr int kObjects = 200;
constexpr int kKeysPerList = 12;
constexpr int kTextureFrames = 8;

// The resource index of the archive: sorted lower-case names, a range per prefix.
class CSortedIndex : public IEffectFileIndex {
public:
  explicit CSortedIndex(std::vector<std::string> paths) : m_paths(std::move(paths)) { std::sort(m_paths.begin(), m_paths.end()); }
  // The paths are sorted, so those that begin with folder + prefix lie side by side: lower_bound
  // finds the first and the walk stops at the first that does not match. The two are joined as
  // they stand, so folder must bring its own backslash. Folder "fx\" with prefix "tex012" appends
  // tex012.png, then tex012_01.png to tex012_08.png; names already in the vector are kept.
  void ListFiles(std::string_view folder, std::string_view prefix, std::vector<std::string>& names) const override
  {
    const std::string start = std::string(folder) + std::string(prefix);
    for (auto it = std::lower_bound(m_paths.begin(), m_paths.end(), start); it != m_paths.end() && it->compare(0, start.size(), start) == 0; ++it) {
      // A backslash beyond the folder part means the file sits in a subfolder, so it is passed
      // over.
      if (it->find('\\', folder.size()) == std::string::npos) names.push_back(it->substr(folder.size()));
    }
  }

private:
  std::vector<std::string> m_paths;
};

const CSortedIndex& Index()
{
  static const CSortedIndex index = [] {
    std::vector<std::string> paths;
    for (int o = 0; o < kObjects; ++o) {
      // Frames count from 1, and one unnumbered name is added beside them: 200 * (8 + 1) = 1,800
      // paths.
      for (int f = 1; f <= kTextureFrames; ++f) paths.push_back(Format("fx\\tex%03d_%02d.png", o, f));
      paths.push_back(Format("fx\\tex%03d.png", o));
    }
    return CSortedIndex(std::move(paths));
  }();
  return index;
}

const std::string& Text()
{
  static const std::string text = [] {
    CParticleEffect effect("fx", "fx.3de");
    effect.loopStart = 0;
    effect.loopEnd = 100;
    for (int o = 0; o < kObjects; ++o) {
      effect.AddObject(o);
      CEmitter& e = effect.objects.back();
      // Has to match the names in Index(): object 7 gets tex007, whose frames are fx\tex007_01.png
      // to fx\tex007_08.png.
      e.textures[0] = Format("tex%03d", o);
      for (int k = 0; k < kKeysPerList; ++k) {
        // Multiples of 1/8 have exact float values and short decimals; object 3, key 2 gives (14 +
        // 3) * 0.125 = 2.125.
        const float v = static_cast<float>(k * 7 + o) * 0.125f;
        e.posTrack.push_back({k * 10, k % 3, {v, -v, v * 2, v, 45.0f}, -1});
        e.sizeTrack.push_back({k * 10, 1, {v}, -1});
        e.sizeXTrack.push_back({k * 10, 1, {v}, -1});
        e.sizeYTrack.push_back({k * 10, 1, {v}, -1});
        e.rotateTrack.push_back({k * 10, 2, {v, v, v}, -1});
        e.alphaTrack.push_back({k * 10, 1, {v}, -1});
        e.mulColorTrack.push_back({k * 10, 1, {v, v, v, 1}, -1});
        e.addColorTrack.push_back({k * 10, 0, {v, v, v, 0}, -1});
      }
    }
    std::string out;
    for (const CEmitter& e : effect.objects) CParticleEffect::SaveObject(out, e);
    return out;
  }();
  return text;
}

bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
// Taken as the first byte of a two-byte character. The scans step over both bytes, so a second
// byte that happens to equal a quote or a newline is not mistaken for one.
bool IsLead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }

// The peer: one pass that skips blanks and comments and finds the extent of each token by
// the same rules, counting tokens and hashing their first bytes; no strings are built.
uint64_t PlainTokenPass(const std::string& text, size_t& tokens)
{
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  uint64_t hash = 0;
  tokens = 0;
  size_t i = 0;
  while (i < n) {
    const uint8_t c = p[i];
    if (c <= 0x20 || c == 0x7F) {
      ++i;
      continue;
    }
    if (c == ';' || (c == '/' && i + 1 < n && p[i + 1] == '/')) {
      while (i < n && p[i] != '\n') i += IsLead(p[i]) ? 2 : 1;
      ++i;
      continue;
    }
    const size_t start = i;
    if (IsLetter(c) || IsLead(c)) {
      while (i < n && (IsLetter(p[i]) || IsDigit(p[i]) || IsLead(p[i]))) i += IsLead(p[i]) ? 2 : 1;
    } else if (IsDigit(c) || c == '-') {
      // A minus sign counts only as the first byte and one dot is accepted, so 1.5.2 splits into
      // 1.5, a lone dot and 2: three tokens.
      bool dot = false;
      ++i;
      while (i < n && (IsDigit(p[i]) || (p[i] == '.' && !dot))) dot |= p[i++] == '.';
    } else if (c == '"') {
      ++i;
      while (i < n && p[i] != '"') i += IsLead(p[i]) ? 2 : 1;
      // Steps over the closing quote. An unclosed string runs to the end of the text and still
      // counts as one token.
      ++i;
    } else {
      ++i;
    }
    // Mixing in the first byte and the length makes the result depend on each token's extent, so
    // the scan cannot be optimised away once the caller uses the hash.
    hash = hash * 31 + p[start] + (i - start);
    ++tokens;
  }
  return hash;
}

void BM_LoadEffectText(benchmark::State& state)
{
  const std::string& text = Text();
  for (auto _ : state) {
    CParticleEffect effect("fx", "fx.3de");
    benchmark::DoNotOptimize(effect.Load(text.data(), text.size(), &Index()));
    benchmark::DoNotOptimize(effect.objects.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_PlainTokenPass(benchmark::State& state)
{
  const std::string& text = Text();
  for (auto _ : state) {
    size_t tokens = 0;
    benchmark::DoNotOptimize(PlainTokenPass(text, tokens));
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The effect tokenizer alone, every token's text taken.
void BM_EffectTokenizer(benchmark::State& state)
{
  const std::string& text = Text();
  std::string token;
  for (auto _ : state) {
    CTokenFile tokens(text.data(), text.size());
    size_t count = 0;
    int kind = 0;
    while (tokens.GetToken(token, kind)) ++count;
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Repeat(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->MinTime(0.3); }

BENCHMARK(BM_LoadEffectText)->Apply(Repeat);
BENCHMARK(BM_PlainTokenPass)->Apply(Repeat);
BENCHMARK(BM_EffectTokenizer)->Apply(Repeat);

void CheckOutputs()
{
  const std::string& text = Text();
  bench::Require(text.size() > 900 * 1024 && text.size() < 1400 * 1024, "the text is not about 1 MB: " + std::to_string(text.size()));
  CParticleEffect effect("fx", "fx.3de");
  bench::Require(effect.Load(text.data(), text.size(), &Index()), "the text does not load");
  bench::RequireSame(effect.objects.size(), size_t{kObjects}, "objects loaded");
  size_t keys = 0;
  for (const CEmitter& e : effect.objects) {
    keys += e.posTrack.size() + e.sizeTrack.size() + e.sizeXTrack.size() + e.sizeYTrack.size() + e.rotateTrack.size() +
            e.alphaTrack.size() + e.mulColorTrack.size() + e.addColorTrack.size();
    // Frame 8 of object 0 must be tex000_08 and frame 9 must give an empty name, so the lookup has
    // to end at the eighth frame.
    bench::RequireSame(e.GetTextureName(kTextureFrames), Format("%s_%02d", e.textures[0], kTextureFrames), "the last texture frame");
    bench::RequireSame(e.GetTextureName(kTextureFrames + 1), std::string(), "no frame past the last");
  }
  // Eight key lists per object: 200 * 8 * 12 = 19,200 keys.
  bench::RequireSame(keys, size_t{kObjects} * 8 * kKeysPerList, "keys loaded");
  CTokenFile tokens(text.data(), text.size());
  size_t ours = 0;
  std::string token;
  int kind = 0;
  while (tokens.GetToken(token, kind)) ++ours;
  // A false return from GetToken is not enough by itself; the last kind tells whether the loop
  // stopped at the end of the text.
  bench::RequireSame(kind, int{CTokenFile::kEnd}, "the tokenizer reaches the end");
  size_t peer = 0;
  PlainTokenPass(text, peer);
  bench::RequireSame(ours, peer, "tokens counted");
  bench::Checked("the load holds every object, key and texture frame; the peer counts the tokenizer's tokens");
}

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nreading a 1 MB .3de text / a plain tokenising pass over the same bytes; goal at most 3.0:\n");
  reporter.PrintMinMedianRatio("load", "BM_LoadEffectText", "BM_PlainTokenPass");
  std::printf("the effect tokenizer alone (token texts taken) / the plain pass:\n");
  reporter.PrintMinMedianRatio("tokenizer", "BM_EffectTokenizer", "BM_PlainTokenPass");
  benchmark::Shutdown();
  return 0;
}
