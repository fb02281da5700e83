// The ".3de" tokenizer: a table of texts and the tokens they give, the number scans, the
// rewind of MatchNext, and the limits (a token that does not fit, a lead byte at the end).
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "engine3d/particles/token_file.h"
#include "foundation/common/sjis.h"

namespace {

using engine3d::particles::CTokenFile;

struct Tok {
  int kind;
  std::string text;
  bool operator==(const Tok&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Tok& t) { return os << "{" << t.kind << ", \"" << t.text << "\"}"; }

// Every token up to and including the failing read (end or error, with empty text).
std::vector<Tok> Tokens(const std::string& text)
{
  CTokenFile tokens(text.data(), text.size());
  std::vector<Tok> out;
  for (;;) {
    std::string token;
    int kind = -1;
    const bool ok = tokens.GetToken(token, kind);
    out.push_back({kind, token});
    if (!ok) return out;
  }
}

constexpr int E = CTokenFile::kError, END = CTokenFile::kEnd, I = CTokenFile::kInteger, R = CTokenFile::kReal,
              W = CTokenFile::kWord, S = CTokenFile::kString, Y = CTokenFile::kSymbol;

TEST(TokenFileTest, TokenTable)
{
  const std::string key = common::ToSjis("ループ開始フレーム");
  const std::string wide = common::ToSjis("Ｘ軸２");
  struct Row {
    std::string text;
    std::vector<Tok> tokens;
  };
  const Row rows[] = {
      {"a=1.5", {{W, "a"}, {Y, "="}, {R, "1.5"}, {END, ""}}},
      {"-0.500000", {{R, "-0.500000"}, {END, ""}}},
      {"--5", {{I, "-"}, {I, "-5"}, {END, ""}}},
      {"5abc abc5", {{I, "5"}, {W, "abc"}, {W, "abc5"}, {END, ""}}},
      {"1. 1.2.3", {{R, "1."}, {R, "1.2"}, {E, ""}}},  // the second full stop starts nothing
      {key + " = 10", {{W, key}, {Y, "="}, {I, "10"}, {END, ""}}},
      {wide + "x", {{W, wide + "x"}, {END, ""}}},
      {"Object_01", {{W, "Object"}, {E, ""}}},
      {"( ) * + , / = [ ] { }", {{Y, "("}, {Y, ")"}, {Y, "*"}, {Y, "+"}, {Y, ","}, {Y, "/"}, {Y, "="}, {Y, "["}, {Y, "]"}, {Y, "{"}, {Y, "}"}, {END, ""}}},
      {"a // note\r\nb", {{W, "a"}, {W, "b"}, {END, ""}}},
      {"a ; note\nb", {{W, "a"}, {W, "b"}, {END, ""}}},
      {"a ; one\n; two\n;three\nb", {{W, "a"}, {W, "b"}, {END, ""}}},
      {"a // last line", {{W, "a"}, {END, ""}}},
      {"a ; last line", {{W, "a"}, {E, ""}}},
      {"\"x // y ; z\r\nw\"", {{S, "x // y ; z\r\nw"}, {END, ""}}},
      {"\"\"", {{S, ""}, {END, ""}}},
      {"\"open", {{E, ""}}},
      {"\x7f\x01\t\r\n a", {{W, "a"}, {END, ""}}},
      {"#", {{E, ""}}},
      {".5", {{E, ""}}},
      {"\xa0", {{E, ""}}},  // a half-width kana byte is not a letter
      {"", {{END, ""}}},
      // A second byte equal to a quote does not end the string.
      {"\"\x83\x22\"", {{S, "\x83\x22"}, {END, ""}}},
      // A lead byte as the very last byte ends a word or a string as an error.
      {"ab\x83", {{E, ""}}},
      {"\"ab\x83", {{E, ""}}},
      {"\x83", {{E, ""}}},
      // ... and a comment runs to the end.
      {"a // \x83", {{W, "a"}, {END, ""}}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Tokens(row.text), row.tokens) << common::ToUtf8(row.text);
  }
}

TEST(TokenFileTest, AfterAnErrorEveryReadFails)
{
  const std::string text = "a _ b";
  CTokenFile tokens(text.data(), text.size());
  std::string token;
  int kind = -1;
  ASSERT_TRUE(tokens.GetToken(token, kind));
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(tokens.GetToken(token, kind));
    EXPECT_EQ(kind, CTokenFile::kError);
    EXPECT_EQ(tokens.Position(), 2u);
  }
  // An unterminated string consumes to the end: the next read is a clean end.
  const std::string open = "\"abc";
  CTokenFile unterminated(open.data(), open.size());
  EXPECT_FALSE(unterminated.GetToken(token, kind));
  EXPECT_EQ(kind, CTokenFile::kError);
  EXPECT_FALSE(unterminated.GetToken(token, kind));
  EXPECT_EQ(kind, CTokenFile::kEnd);
}

TEST(TokenFileTest, TokensLongerThanTheBufferAreErrors)
{
  const size_t max = CTokenFile::kMaxToken;
  struct Row {
    std::string text;
    bool fits;
  };
  const Row rows[] = {
      {std::string(max, 'a'), true},
      {std::string(max + 1, 'a'), false},
      {std::string(max, '7'), true},
      {std::string(max + 1, '7'), false},
      {"\"" + std::string(max, 'q') + "\"", true},
      {"\"" + std::string(max + 1, 'q') + "\"", false},
      {std::string((max + 1) / 2 * 2, '\x88'), false},  // double-byte word of 16384 bytes
  };
  for (const Row& row : rows) {
    CTokenFile tokens(row.text.data(), row.text.size());
    std::string token;
    int kind = -1;
    EXPECT_EQ(tokens.GetToken(token, kind), row.fits) << row.text.size();
    if (row.fits) {
      EXPECT_EQ(token.size(), max);
    } else {
      EXPECT_EQ(kind, CTokenFile::kError);
      EXPECT_TRUE(token.empty());
    }
  }
}

TEST(TokenFileTest, MatchNextConsumesOnlyAMatch)
{
  const std::string text = ", } \"=\" x";
  CTokenFile tokens(text.data(), text.size());
  EXPECT_FALSE(tokens.MatchNext("}"));
  EXPECT_EQ(tokens.Position(), 0u);
  EXPECT_TRUE(tokens.MatchNext(","));
  EXPECT_FALSE(tokens.MatchNext("}}"));
  EXPECT_TRUE(tokens.MatchNext("}"));
  EXPECT_TRUE(tokens.MatchNext("="));  // a quoted "=" matches too
  EXPECT_FALSE(tokens.MatchNext("y"));
  EXPECT_TRUE(tokens.MatchNext("x"));
  EXPECT_FALSE(tokens.MatchNext("x"));  // at the end

  // Comments before a symbol are skipped with it, and the position lands right after it.
  const std::string commented = "\t// note\r\n,; more\n}//";
  CTokenFile more(commented.data(), commented.size());
  EXPECT_TRUE(more.MatchNext(","));
  EXPECT_EQ(more.Position(), commented.find(',') + 1);
  EXPECT_FALSE(more.MatchNext("{"));
  EXPECT_EQ(more.Position(), commented.find(',') + 1);
  EXPECT_TRUE(more.MatchNext("}"));
  EXPECT_EQ(more.Position(), commented.size() - 2);
  EXPECT_FALSE(more.MatchNext("}"));
}

TEST(TokenFileTest, NumberScans)
{
  struct Row {
    const char* text;
    bool intOk;
    int32_t intValue;
    bool floatOk;
    float floatValue;
  };
  const Row rows[] = {
      {"12", true, 12, true, 12.0f},
      {"-7", true, -7, true, -7.0f},
      {"1.5", false, 0, true, 1.5f},
      {"-0.500000", false, 0, true, -0.5f},
      {"1.", false, 0, true, 1.0f},
      {"-", false, 0, false, 0.0f},
      {"-.", false, 0, false, 0.0f},
      {"-.25", false, 0, true, -0.25f},
      {"abc", false, 0, false, 0.0f},
      {"\"5\"", false, 0, false, 0.0f},
      {"4294967297", true, 1, true, 1.0f},  // beyond 32 bits the int wraps
  };
  for (const Row& row : rows) {
    const std::string text = std::string(row.text) + " next";
    CTokenFile a(text.data(), text.size());
    int32_t i = 0;
    EXPECT_EQ(a.GetInt(i), row.intOk) << row.text;
    if (row.intOk) {
      EXPECT_EQ(i, row.intValue) << row.text;
    }
    EXPECT_TRUE(a.MatchNext("next")) << row.text;  // consumed either way
    CTokenFile b(text.data(), text.size());
    float f = 0.0f;
    EXPECT_EQ(b.GetFloat(f), row.floatOk) << row.text;
    if (row.floatOk) {
      EXPECT_FLOAT_EQ(f, row.floatValue) << row.text;
    }
    EXPECT_TRUE(b.MatchNext("next")) << row.text;
  }
}

}  // namespace

namespace {

// Every real the writer can print ("%f") reads back as the full decimal scan reads it.
TEST(TokenFileTest, RealsScanAsTheFullDecimalScan)
{
  std::vector<std::string> texts = {"0.1", "-0.0", "16777216.5", "16777217.0", "0.0000001", "123456789.123456", "1.",
                                    "99999999999999999999.5", "0.333333", "-2.675000", "8388608.25", "0.00000000001"};
  uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float v = static_cast<float>(static_cast<int32_t>(seed)) / static_cast<float>(1u << (seed % 31));
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    float expected = 0.0f;
    std::from_chars(text.data(), text.data() + text.size(), expected, std::chars_format::fixed);
    CTokenFile tokens(text.data(), text.size());
    float value = 1.0f;
    ASSERT_TRUE(tokens.GetFloat(value)) << text;
    EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(expected)) << text;
  }
}

}  // namespace
