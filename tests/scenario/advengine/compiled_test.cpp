#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scenario/advengine/filler_bits.h"
#include "scenario/advengine/function_syntax.h"
#include "testsupport/scenario/sf_writer.h"

using namespace advengine;
using namespace testsupport::scenario;

namespace {

SfFunction Sample()
{
  SfFunction f;
  f.attributes = {{"bgm", "Theme1"}, {"bgm", "Other"}, {"\x95\x5C", "\x82\xA0"}};
  f.statements = {SfMessage("Good morning."),
                  SfCall("SetFlag", {{false, "door", 4}, {false, "1", 1}}),
                  SfIf("IsFlag", "door", 1),
                  SfBlock(true),
                  SfCall("Wait", {}),
                  SfCall("Foo", {{false, "", 0}, {true, "2.5", 2}, {false, "true", 3}, {true, "x", 5}}),
                  SfBlock(false)};
  return f;
}

TEST(Compiled, WrittenEntriesReadBack)
{
  CFunctionSyntax f;
  ASSERT_TRUE(f.ReadCompiled(WriteSfEntry(Sample())));
  EXPECT_TRUE(f.IsParsed());
  EXPECT_EQ(f.GetAttribute("bgm"), "Theme1");  // a repeated key keeps its first value
  EXPECT_EQ(f.GetAttribute("\x95\x5C"), "\x82\xA0");
  ASSERT_EQ(f.GetLineCount(), 7);
  const int types[] = {2, 1, 3, 4, 1, 1, 5};
  const char* texts[] = {
      "'Good morning.'", "SetFlag(door, 1);", "if (IsFlag(door) == 1)", "{", "Wait();", "Foo(, -2.5, true, -x);", "}"};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.GetLineType(i), types[i]);
    EXPECT_EQ(f.GetLineText(i), texts[i]);
    EXPECT_EQ(f.GetLineNumber(i), 0);
    EXPECT_EQ(f.GetColumnNumber(i), 0);
  }
  EXPECT_EQ(f.GetMessageText(0), "Good morning.");
  EXPECT_EQ(f.GetIfCallName(2), "IsFlag");
  EXPECT_EQ(f.GetIfStringArgument(2), "door");
  EXPECT_EQ(f.GetIfValue(2), 1);
  const CFunctionCallSyntax* call = f.GetCall(5);
  ASSERT_NE(call, nullptr);
  ASSERT_EQ(call->arguments.size(), 4u);
  EXPECT_TRUE(call->arguments[3].minus);
  EXPECT_EQ(call->arguments[3].kind, 5);
  EXPECT_EQ(f.Chars().Decode(call->arguments[1].text), "2.5");
}

TEST(Compiled, EmptyFunctionsAndEdgeShapesRead)
{
  CFunctionSyntax f;
  ASSERT_TRUE(f.ReadCompiled(WriteSfEntry(SfFunction())));
  EXPECT_EQ(f.GetLineCount(), 0);
  EXPECT_EQ(f.Chars().Size(), 0u);

  SfFunction many;
  for (int i = 0; i < 31; ++i) many.attributes.push_back({std::string("k").append(std::to_string(i)), "v"});
  SfStatement closing = SfBlock(true);
  closing.open = false;  // stored type 4, open flag 0
  SfStatement outOfRange = SfMessage("m");
  outOfRange.rawSource = std::vector<int>{0x7FFF, 300, 256};
  many.statements = {closing, outOfRange};
  ASSERT_TRUE(f.ReadCompiled(WriteSfEntry(many)));
  EXPECT_EQ(f.GetAttribute("k30"), "v");
  EXPECT_EQ(f.GetLineType(0), kLineBlockClose);
  EXPECT_EQ(f.GetLineText(1), "");  // every index is past the map

  // A stated body size a little past what the stream gives: the rest of the body is zero
  // bytes, which nothing reads.
  SfOptions longer;
  longer.unpackedSizeDelta = 3;
  ASSERT_TRUE(f.ReadCompiled(WriteSfEntry(Sample(), longer)));
  EXPECT_EQ(f.GetLineCount(), 7);
  EXPECT_EQ(f.GetLineText(5), "Foo(, -2.5, true, -x);");

  // A stream that stops three bytes short of the stated size, where those bytes are the
  // zeros of the closing block's empty text and open flag: they are read, as zeros.
  uint32_t full = 0;
  std::memcpy(&full, WriteSfEntry(Sample()).data() + 12, 4);
  SfOptions stopsShort;
  stopsShort.bodySize = full - 3;
  stopsShort.unpackedSizeDelta = 3;
  ASSERT_TRUE(f.ReadCompiled(WriteSfEntry(Sample(), stopsShort)));
  EXPECT_EQ(f.GetLineCount(), 7);
  EXPECT_EQ(f.GetLineType(6), kLineBlockClose);
  EXPECT_EQ(f.GetLineText(5), "Foo(, -2.5, true, -x);");
}

TEST(Compiled, BrokenEntriesAreRefused)
{
  const std::vector<uint8_t> good = WriteSfEntry(Sample());
  struct Case {
    const char* name;
    std::vector<uint8_t> entry;
  };
  SfOptions badTag;
  std::memcpy(badTag.tag, "SFxx", 4);
  SfOptions version2;
  version2.version = 2;
  SfOptions damaged;
  damaged.damageStream = true;
  SfOptions shortBody;
  shortBody.bodySize = 40;
  SfOptions hugeSize;
  hugeSize.unpackedSizeDelta = 0x7FFF0000;
  SfFunction type0 = Sample(), type6 = Sample();
  type0.statements[1].type = 0;
  type6.statements[1].type = 6;
  const Case cases[] = {
      {"empty", {}},
      {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 15)},
      {"short stream", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"bad tag", WriteSfEntry(Sample(), badTag)},
      {"version 2", WriteSfEntry(Sample(), version2)},
      {"damaged stream", WriteSfEntry(Sample(), damaged)},
      {"short body", WriteSfEntry(Sample(), shortBody)},
      {"size no stream can give", WriteSfEntry(Sample(), hugeSize)},
      {"statement type 0", WriteSfEntry(type0)},
      {"statement type 6", WriteSfEntry(type6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFunctionSyntax f;
    EXPECT_FALSE(f.ReadCompiled(c.entry));
  }
}

// The lists are cut from the body in one piece: a body cut anywhere is refused, never read
// past its end.
TEST(Compiled, EveryCutBodyIsRefused)
{
  const std::vector<uint8_t> good = WriteSfEntry(Sample());
  uint32_t full = 0;
  std::memcpy(&full, good.data() + 12, 4);
  for (size_t size = 0; size < full; ++size) {
    SfOptions cut;
    cut.bodySize = size;
    CFunctionSyntax f;
    EXPECT_FALSE(f.ReadCompiled(WriteSfEntry(Sample(), cut))) << size;
  }
}

// Lists of many lengths, past the counts whose filler runs are kept too, each starting at
// another bit offset, and the last ones in the final bytes of the body: every index reads
// back.
TEST(Compiled, ListsOfEveryLengthAndOffsetReadBack)
{
  SfFunction f;
  int next = 0;
  // Characters in turn from 90 values: the character map gives them indexes 0 to 89.
  const auto text = [&next](int n) {
    std::string t;
    for (int i = 0; i < n; ++i, ++next) t += char(0x20 + next % 90);
    return t;
  };
  for (int n : {0, 1, 2, 3, 7, 8, 9, 16, 17, 31, 33, 64, 100, 255, 1023, 1024, 1500, 2, 1}) {
    f.statements.push_back(SfMessage(text(n)));
    // A call whose lengths move the next list to another bit offset.
    f.statements.push_back(SfCall(text(n % 5 + 1), {{n % 2 == 0, text(n % 3), n % 6}}));
  }
  // Indexes 85 and 42, 01010101 and 00101010, in the last bits of the body.
  f.statements.push_back(SfMessage("uJu"));
  CFunctionSyntax read;
  ASSERT_TRUE(read.ReadCompiled(WriteSfEntry(f)));
  ASSERT_EQ(read.GetLineCount(), int(f.statements.size()));
  for (size_t i = 0; i < f.statements.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read.GetLineText(int(i)), f.statements[i].source);
    if (f.statements[i].type == kLineMessage) {
      EXPECT_EQ(read.GetMessageText(int(i)), f.statements[i].text);
    }
  }
}

TEST(Compiled, StatementsWriteTheirOwnFields)
{
  // A statement written by its own writer reads back through the class's reader.
  CFunctionSyntax parsed;
  ASSERT_TRUE(parsed.ParseText(std::string("void F { Foo(\"a\", -1.5, , x); if (G() == 3) '\x82\xA0' { } }"), "F"));
  CToken failing;
  std::string error;
  ASSERT_TRUE(parsed.ParseStatements(failing, error));
  for (int i = 0; i < parsed.GetLineCount(); ++i) {
    SCOPED_TRACE(i);
    const ILineSyntax* line = parsed.GetLine(i);
    fileimage::CFileImageBitMaker out;
    line->Write(out, parsed.Chars());
    CLineSyntax copy(CreateLineOfType(line->GetType()));
    fileimage::CFileImageBitAnalyser in(out.GetData(), out.GetSize());
    CCharMap read = parsed.Chars();
    ASSERT_TRUE(copy.Get()->Read(in, read));
    EXPECT_EQ(copy.Get()->GetType(), line->GetType());
    EXPECT_EQ(copy.Get()->GetText(read), line->GetText(parsed.Chars()));
    // The copy keeps the text it read; written again it gives the same bytes.
    fileimage::CFileImageBitMaker again;
    copy.Get()->Write(again, read);
    EXPECT_EQ(std::vector<uint8_t>(again.GetData(), again.GetData() + again.GetSize()),
              std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize()));
    // The last byte always holds data: without it the read fails instead of running on.
    fileimage::CFileImageBitAnalyser cut(out.GetData(), out.GetSize() - 1);
    CLineSyntax partial(CreateLineOfType(line->GetType()));
    EXPECT_FALSE(partial.Get()->Read(cut, read));
  }
}

TEST(Compiled, FillerRunsFollowTheGenerator)
{
  // Run lengths of the first elements for a few counts.
  const std::vector<std::vector<int>> expected = {{3}, {3, 4}, {1, 3, 1}, {1, 1, 1, 4}, {4, 3, 3, 3, 3}};
  for (uint32_t count = 1; count <= 5; ++count) {
    SCOPED_TRACE(count);
    const auto& fillers = sf::FillersFor(count);
    ASSERT_EQ(fillers.size(), count);
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(fillers[i].bits, expected[count - 1][i]);
  }
}

}  // namespace
