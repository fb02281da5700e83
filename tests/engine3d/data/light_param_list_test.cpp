// Light parameters: defaults, index bounds and the LITP image.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine3d/data/light_param_list.h"
#include "testsupport/writers/litp_writer.h"

namespace {

using engine3d::data::CLightParamList;
namespace litp = engine3d::data::litp;
using testsupport::writers::LitpFile;

// Checks a list of 41 light parameters: its defaults, its index bounds, copying, and its binary
// image. Images come from a separate test-side writer, so loading and saving are each compared
// with bytes the list did not produce itself. The table below gives the defaults in index order,
// which is also the order in the file. Loads that fail are checked value by value, since values
// read before the failure stay and the rest must equal this table.
constexpr float kDefaults[41] = {1.0f,  1.0f,  0.22f, 0.3f,  0.1f, 0.2f, 0.01f, 0.3f, -1.0f, -1.0f, 1.0f,
                                 1.2f,  1.2f,  1.2f,  0.5f,  0.5f, 0.5f, 0.3f,  0.3f, 0.3f,  0.25f, 1.25f,
                                 0.05f, 140.f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f,  1.0f, 0.5f,  0.5f,  0.5f,
                                 0,     0,     0,     0,     0,    0,    0,     0};

std::vector<float> Numbered(float base)
{
  std::vector<float> values(41);
  // Steps of 0.5 are exact in a float, so values can be compared for equality, and neighbours
  // differ, so a shifted index shows up.
  for (size_t i = 0; i < values.size(); ++i) values[i] = base + static_cast<float>(i) * 0.5f;
  return values;
}

bool Load(CLightParamList& list, const std::vector<uint8_t>& bytes)
{
  fileimage::CFileImageAnalyser reader(bytes.data(), bytes.size());
  return list.Load(reader);
}

TEST(LightParamList, SavingTheDefaultsGivesTheSignatureVersionAndDefaultsInOrder)
{
  auto* list = new CLightParamList();
  fileimage::CFileImageMaker writer;
  EXPECT_TRUE(list->Save(writer));
  EXPECT_EQ(writer.GetBytes(), LitpFile(0, std::vector<float>(std::begin(kDefaults), std::end(kDefaults))));
  // 4 bytes of signature, 4 of version and 41 floats of 4 bytes: 8 + 164 = 172.
  EXPECT_EQ(writer.GetSize(), 172u);
  // A new list carries one reference, so this single Release brings the count to 0.
  EXPECT_EQ(list->Release(), 0);
}

TEST(LightParamList, AFileRoundTrips)
{
  const std::vector<uint8_t> file = LitpFile(0, Numbered(-3.0f));
  CLightParamList list;
  ASSERT_TRUE(Load(list, file));
  for (int i = 0; i < 41; ++i) EXPECT_EQ(list.Get(i), -3.0f + static_cast<float>(i) * 0.5f) << i;
  fileimage::CFileImageMaker writer;
  list.Save(writer);
  EXPECT_EQ(writer.GetBytes(), file);
}

TEST(LightParamList, RefusedFilesKeepTheDefaultsOfWhatWasNotRead)
{
  const std::vector<uint8_t> good = LitpFile(0, Numbered(7.0f));
  std::vector<uint8_t> wrongSignature = good;
  wrongSignature[3] = 'X';
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // How many leading values must come from the file; from this index on the defaults apply. The
    // header takes 8 bytes, so a cut after 100 leaves (100 - 8) / 4 = 23 whole floats, and a cut
    // after 171 leaves 40.
    int valuesRead;
  };
  const Case cases[] = {
      {"version 1", LitpFile(1, Numbered(7.0f)), 0},
      {"wrong signature", wrongSignature, 0},
      {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 6), 0},
      {"cut after 100 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 100), 23},
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), 40},
      {"empty", {}, 0},
  };
  for (const Case& c : cases) {
    CLightParamList list;
    // In the cases that read no value, index 0 must come back as the default 1.0, so a load that
    // kept earlier contents would show here.
    list.Set(0, 99.0f);  // a load starts from the defaults
    EXPECT_FALSE(Load(list, c.bytes)) << c.what;
    for (int i = 0; i < 41; ++i)
      EXPECT_EQ(list.Get(i), i < c.valuesRead ? 7.0f + static_cast<float>(i) * 0.5f : kDefaults[i])
          << c.what << " " << i;
  }
}

TEST(LightParamList, AnEmbeddedImageLeavesTheReaderAfterIt)
{
  std::vector<uint8_t> bytes = LitpFile(0, Numbered(1.0f));
  // The extra byte stands for whatever follows the image in a larger file. Load must consume
  // exactly its 172 bytes, or the next read would not give 0xAB.
  bytes.push_back(0xAB);
  fileimage::CFileImageAnalyser reader(bytes.data(), bytes.size());
  CLightParamList list;
  ASSERT_TRUE(list.Load(reader));
  uint8_t next = 0;
  ASSERT_TRUE(reader.ReadByte(next));
  EXPECT_EQ(next, 0xAB);
}

TEST(LightParamList, IndicesOutsideTheListAndCopies)
{
  CLightParamList list;
  // Valid indices run from 0 to 40, so -1 and 41 are the nearest ones outside. Get answers 0 for
  // them and Set refuses.
  for (int index : {-1, 41, 1000}) {
    EXPECT_EQ(list.Get(index), 0.0f) << index;
    EXPECT_FALSE(list.Set(index, 5.0f)) << index;
  }
  EXPECT_TRUE(list.Set(40, 5.0f));
  EXPECT_EQ(list.Get(40), 5.0f);

  CLightParamList copy;
  EXPECT_FALSE(copy.CopyFrom(nullptr));
  // Index 40 is 0 by default, so the refused copy changed nothing there, even though the source
  // list already holds 5 at that index.
  EXPECT_EQ(copy.Get(40), 0.0f);
  EXPECT_TRUE(copy.CopyFrom(&list));
  EXPECT_EQ(copy.Values(), list.Values());
  list.SetDefaults();
  EXPECT_EQ(list.Get(40), 0.0f);
  EXPECT_EQ(list.Get(23), 140.0f);
}

TEST(LightParamList, TheCommittedSeedsAreTheWritersFiles)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("litp_file", testsupport::writers::LitpSeeds()),
            std::vector<std::string>{});
}

}  // namespace
