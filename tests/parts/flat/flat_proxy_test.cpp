// A flat part's substitutions: pairs by key, the save record in both forms, the dump and
// the definition keys.
#include <gtest/gtest.h>

#include "datafiles/definitions/reader.h"
#include "flat_fixture.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/flat/flat_proxy.h"
#include "testsupport/flat/proxy_writer.h"

namespace flat_test {
namespace {

using parts::flat::CFlatProxyData;

// Exercises the pair table of a flat part through its whole life: pairs are set, looked up and
// removed, saved to a binary record, loaded back, dumped as text and read again from definition
// keys. The expected record bytes come from the test-side writer, so saving and loading are each
// checked against something other than the other. Loads start both from fresh objects and from one
// that already holds a pair, which shows that old pairs do not survive. This helper returns the
// pairs present among the keys it is given, in the order of those keys.
std::vector<std::pair<std::string, std::string>> CGPairs(const CFlatProxyData& p, const std::vector<std::string>& keys)
{
  std::vector<std::pair<std::string, std::string>> out;
  // HasCGPair decides, not the name, because a pair can be present with an empty name.
  for (const auto& key : keys)
    if (p.HasCGPair(key)) out.emplace_back(key, p.GetCGPair(key));
  return out;
}

TEST(FlatProxy, PairsAreKeyedByTheLookupFormAndAMissingCGLeavesNoPicture)
{
  CFlatProxyData p{parts::sprites::NoSpriteServices()};
  EXPECT_FLOAT_EQ(p.GetPlayRate(), 1.0f);
  p.SetCGPair("fx/a.png", "nothing here");
  // Set with a slash and found with a backslash: both spellings lead to one key.
  EXPECT_TRUE(p.HasCGPair("fx\\a.png"));
  EXPECT_EQ(p.GetCGPair("fx\\a.png"), "nothing here");
  // The pair stays recorded although its CG gives no picture, so a null result here does not mean
  // that there is no pair.
  EXPECT_EQ(p.FindCG("fx/a.png"), nullptr);
  int32_t w = 7, h = 9;
  p.GetCGSize("fx/a.png", w, h);
  EXPECT_EQ(w, 7) << "no picture: the outputs stay";
  // The other spelling of the same key replaces the name, so the count stays at 1.
  p.SetCGPair("fx\\a.png", "other");
  EXPECT_EQ(p.GetCGPairCount(), 1u);

  p.SetSoundPair("se/hit", "click");
  ASSERT_NE(p.FindSound("se\\hit"), nullptr);
  auto* sound = dynamic_cast<parts::sprites::CSound*>(p.FindSound("se\\hit"));
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetSet(), parts::sprites::kFlatSoundSet);
  EXPECT_EQ(sound->GetName(), "click");
  p.RemoveSoundPair("se\\hit");
  // Removing a key that was never set must do no harm.
  p.RemoveSoundPair("absent");
  EXPECT_EQ(p.GetSoundPair("se/hit"), "");
  p.RemoveCGPair("fx/a.png");
  EXPECT_FALSE(p.HasCGPair("fx\\a.png"));
}

TEST(FlatProxy, TheSaveRecordReadsBack)
{
  CFlatProxyData p{parts::sprites::NoSpriteServices()};
  // Set in the order b, a so that the byte comparison below also proves that the saved order comes
  // from the map and not from the calls.
  p.SetCGPair("b", "cg b");
  p.SetCGPair("a", "cg a");
  p.SetSoundPair("s", "voice");
  p.SetPlayRate(0.25f);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(p.Save(out));
  tf::ProxyRecord expected;
  expected.cgPairs = {{"a", "cg a"}, {"b", "cg b"}};  // map order
  expected.soundPairs = {{"s", "voice"}};
  expected.playRate = 0.25f;
  EXPECT_EQ(out.GetBytes(), tf::WriteProxyRecord(expected, 4));

  CFlatProxyData q{parts::sprites::NoSpriteServices()};
  // Load replaces the pairs rather than adding to them, so "old" must be gone afterwards.
  q.SetCGPair("old", "gone");
  fileimage::CFileImageAnalyser in(out.GetData(), out.GetSize());
  ASSERT_TRUE(q.Load(4, in));
  EXPECT_EQ(CGPairs(q, {"a", "b", "old"}),
            (std::vector<std::pair<std::string, std::string>>{{"a", "cg a"}, {"b", "cg b"}}));
  EXPECT_EQ(q.GetSoundPair("s"), "voice");
  EXPECT_FLOAT_EQ(q.GetPlayRate(), 0.25f);
}

TEST(FlatProxy, OlderAndDamagedRecords)
{
  struct Case {
    const char* name;
    int32_t version;
    tf::ProxyRecord record;
    size_t cut;  // bytes taken off the end
    bool ok;
    std::string sound;  // the sound name of key "s"
    size_t cgPairs;
  };
  tf::ProxyRecord numbered;
  numbered.soundNumbers = {{"s", 12}};
  tf::ProxyRecord named;
  named.cgPairs = {{"a", "x"}, {"b", "y"}};
  named.soundPairs = {{"s", "voice"}};
  tf::ProxyRecord noneCounted = named;
  // Both counts have the top bit set and must be taken as zero pairs, not as huge numbers. The
  // pairs are cleared below so that no pair bytes stand where the loader goes on to the play rate.
  noneCounted.cgCountField = 0x80000000u;
  noneCounted.soundCountField = 0xffffffffu;
  noneCounted.cgPairs.clear();
  noneCounted.soundPairs.clear();
  // The cuts work back from the end of the record. Taking 4 bytes removes the play rate, so Load
  // fails with all the pairs already in place. Taking 7 also removes the last 3 bytes of the sound
  // name, so that pair is not kept, while the two CG pairs read before it are. In the version 2
  // record the number 12 becomes the five-digit name "00012".
  const Case cases[] = {
      {"before version 3 sounds are numbers", 2, numbered, 0, true, "00012", 0},
      {"a missing play rate fails", 4, named, 4, false, "voice", 2},
      {"a cut sound name fails, the CG pairs stay", 4, named, 7, false, "", 2},
      {"top-bit counts are none", 4, noneCounted, 0, true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = tf::WriteProxyRecord(c.record, c.version);
    bytes.resize(bytes.size() - c.cut);
    CFlatProxyData p{parts::sprites::NoSpriteServices()};
    fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
    EXPECT_EQ(p.Load(c.version, in), c.ok);
    // Checked after a failed Load too: what was read before the failure stays in the object.
    EXPECT_EQ(p.GetSoundPair("s"), c.sound);
    EXPECT_EQ(p.GetCGPairCount(), c.cgPairs);
  }
}

TEST(FlatProxy, TheDumpReadsBackAsDefinitionKeys)
{
  CFlatProxyData p{parts::sprites::NoSpriteServices()};
  // The key holds a backslash and quotes, so the dump must escape both or the text could not be
  // read back.
  p.SetCGPair("a\\\"q\"", "cg");
  p.SetSoundPair("s", "voice");
  p.SetPlayRate(0.5f);
  std::string text;
  ASSERT_TRUE(p.Dump("*\t", text));
  // The dump is Shift-JIS and is turned into UTF-8 only for this comparison. The prefix passed in
  // starts every line, and the pairs sit one "*\t" deeper than their list heading.
  EXPECT_EQ(common::ToUtf8(text),
            "*\tＣＧ名ペアリスト\r\n*\t*\tペア0 = [\"a\\\\\\\"q\\\"\", \"cg\"]\r\n*\tサウンド名ペアリスト\r\n"
            "*\t*\tペア0 = [\"s\", \"voice\"]\r\n*\tFPS = 0.500000\r\n");

  // P wraps the dump unchanged; Q is written by hand with a one-element pair and no rate.
  const std::string body =
      common::ToSjis("P\r\n") + text + common::ToSjis("Q\r\n*\tＣＧ名ペアリスト\r\n*\t*\tx = [\"k\"]\r\n");
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  CFlatProxyData back{parts::sprites::NoSpriteServices()};
  ASSERT_TRUE(back.LoadEX(reader->GetTree("P")));
  EXPECT_EQ(back.GetCGPair("a\\\"q\""), "cg");
  EXPECT_EQ(back.GetSoundPair("s"), "voice");
  EXPECT_FLOAT_EQ(back.GetPlayRate(), 0.5f);
  std::string again;
  back.Dump("*\t", again);
  EXPECT_EQ(again, text);

  // Without "FPS" the rate is 0 (the clock stands still); a pair without a name keeps "".
  CFlatProxyData q{parts::sprites::NoSpriteServices()};
  ASSERT_TRUE(q.LoadEX(reader->GetTree("Q")));
  EXPECT_FLOAT_EQ(q.GetPlayRate(), 0.0f);
  EXPECT_TRUE(q.HasCGPair("k"));
  EXPECT_EQ(q.GetCGPair("k"), "");
  reader->Release();
  // A null tree is accepted and still empties the pairs: "k" from the load before is gone.
  EXPECT_TRUE(q.LoadEX(nullptr));
  EXPECT_EQ(q.GetCGPairCount(), 0u);
}

TEST(FlatProxySeeds, TheCommittedSeedsAreTheWritersRecords)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("flat_proxy_record", tf::FlatProxySeeds()), std::vector<std::string>{});
  // The first byte of a seed is the record version and the record itself starts at the second,
  // hence the + 1. A seed must load unless its name starts with "bad", so the name of a new seed
  // decides what is expected of it.
  for (const auto& [name, bytes] : tf::FlatProxySeeds()) {
    CFlatProxyData p{parts::sprites::NoSpriteServices()};
    fileimage::CFileImageAnalyser in(bytes.data() + 1, bytes.data() + bytes.size());
    EXPECT_EQ(p.Load(bytes[0], in), name.rfind("bad", 0) != 0) << name;
  }
}

}  // namespace
}  // namespace flat_test
