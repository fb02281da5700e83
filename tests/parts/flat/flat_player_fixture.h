#pragma once
// Flats for the player tests: built with the test-side writer from a few layers, read with
// the real decoder, played by views whose sounds are recorded instead of heard.
#include <map>
#include <string>
#include <vector>

#include "flat_fixture.h"
#include "parts/flat/flat_layer_view.h"
#include "parts/flat/flat_proxy.h"
#include "parts/flat/flat_view.h"
#include "testsupport/audio/wav_writer.h"
#include "testsupport/writers/picture.h"
#include "testsupport/writers/picture_files.h"

namespace flat_test {

// Every sound played, in order.
class RecordedSounds final : public parts::flat::IFlatSoundPlayer {
public:
  void Play(parts::sprites::ISound& sound) override { played.push_back(&sound); }
  std::vector<parts::sprites::ISound*> played;
};

inline tf::Bytes SmallWav(uint32_t seed = 1)
{
  testsupport::audio::WavLayout wav;
  wav.channels = 1;
  wav.bits = 8;
  wav.pcm = testsupport::audio::MakePcm(1, 8, 32, seed);
  return testsupport::audio::MakeWav(wav);
}

inline tf::Bytes SolidPng(int width, int height, uint8_t alpha = 255)
{
  testsupport::writers::Picture p(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = uint8_t(x), px[1] = uint8_t(y), px[2] = 90, px[3] = alpha;
    }
  return testsupport::writers::WritePng(p);
}

// A graphic layer of `count` plain keys from `start`, showing `item`.
inline tf::Layer ShowLayer(const std::string& item, int32_t start, int count)
{
  tf::Layer layer{"g", item, 3, start, {}, std::vector<tf::GraphicKey>(size_t(count)), {}, {}, {}};
  return layer;
}

inline tf::Layer ScriptLayer(std::vector<tf::ScriptKey> keys, int32_t frameCount)
{
  tf::Layer layer{"s", "", 5, 0, frameCount, {}, {}, std::move(keys), {}};
  return layer;
}

inline tf::Layer SoundLayer(const std::string& item, std::vector<int32_t> frames, int32_t frameCount)
{
  tf::Layer layer{"se", item, 4, 0, frameCount, {}, std::move(frames), {}, {}};
  return layer;
}

inline tf::Timeline Layers(std::vector<tf::Layer> layers)
{
  tf::Timeline timeline;
  timeline.layers = std::move(layers);
  return timeline;
}

inline tf::ScriptKey Jump(int32_t frame, uint32_t to) { return {frame, to, false, {}, {}}; }
inline tf::ScriptKey Stop(int32_t frame) { return {frame, {}, true, {}, {}}; }
inline tf::ScriptKey Label(int32_t frame, const std::string& label) { return {frame, {}, false, label, {}}; }

class FlatPlayer : public Decoding {
protected:
  // A flat of the main timeline and library (30 frames per second by default); null
  // (failing the test) when it does not read.
  Flat Make(const tf::Timeline& main, const std::vector<tf::Entry>& library = {}, const tf::Header& header = {},
            const std::vector<tf::Atlas>& atlases = {})
  {
    tf::FlatWriter w;
    w.Head(header);
    if (!atlases.empty()) w.Atlases(atlases);
    if (!library.empty()) w.Library(library, tf::Scrambles(header, false));
    w.Main(main, header.version);
    Flat flat = Read(w.Take());
    EXPECT_TRUE(flat) << m_lastError;
    return flat;
  }

  // A view over the flat, shown at frame 0 by its first update.
  common::CRef<parts::flat::CFlatView> Play(CFlatData* flat)
  {
    auto view = common::CRef<parts::flat::CFlatView>::Adopt(new parts::flat::CFlatView(Context()));
    view->SetFlatData(flat);
    view->SetDrawState(parts::core::SDrawState(1280, 720));
    view->Update();
    return view;
  }

  parts::flat::SFlatContext Context() { return {&m_sounds, &m_proxy}; }

  RecordedSounds m_sounds;
  parts::flat::CFlatProxyData m_proxy{parts::sprites::NoSpriteServices()};
};

}  // namespace flat_test
