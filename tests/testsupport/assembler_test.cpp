// The program-image writer checked against the byte layout, independently of the
// runtime's loader.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

#include "foundation/common/sjis.h"
#include "testsupport/wex/disassembler.h"
#include "testsupport/wex/listing.h"

using namespace testsupport::wex;

namespace {

// Undoes the image file's packing. The unpacked size is the little-endian word at offset 8, and
// the zlib data follows the 16-byte header. uncompress overwrites size with what it really
// produced, so the resize makes a body shorter than the header claims show up in the caller's
// comparison.
Bytes Inflate(const Bytes& file)
{
  uLongf size = static_cast<uLongf>(file[8] | file[9] << 8 | file[10] << 16 | file[11] << 24);
  Bytes body(size);
  EXPECT_EQ(uncompress(body.data(), &size, file.data() + 16, file.size() - 16), Z_OK);
  body.resize(size);
  return body;
}

// The content of the first chunk with this tag (up to the end of the body).
Bytes After(const Bytes& body, const char* tag)
{
  // Looks at every byte position instead of walking the chunks, so the first match counts even if
  // it lies inside other data. Writing the bound as i + 4 keeps a body shorter than four bytes
  // from wrapping the unsigned subtraction.
  for (size_t i = 0; i + 4 <= body.size(); ++i)
    if (std::memcmp(body.data() + i, tag, 4) == 0) return Bytes(body.begin() + i + 4, body.end());
  ADD_FAILURE() << "no " << tag;
  return {};
}

// Reads a little-endian word without a bounds check; the caller must leave four bytes from at. The
// top byte is made unsigned before the shift so that a set high bit does not overflow an int: FE
// FF FF FF gives -2.
int32_t Word(const Bytes& b, size_t at)
{
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// Gives just the instructions of the listing. The message functions are switched off because their
// code would be added to it, and the length word at the start of CODE is used to cut off the
// chunks that After returns along with it.
Bytes CodeOf(const std::string& listing)
{
  Assembler a;
  a.addSpecialFunctions = false;
  AssembleListing(a, listing);
  const Bytes code = After(a.BuildBody(), "CODE");
  const int32_t length = Word(code, 0);
  return Bytes(code.begin() + 4, code.begin() + 4 + length);
}

}  // namespace

TEST(Assembler, InstructionEncoding)
{
  const Bytes code = CodeOf(R"(
library L0
end
library L1
end
library Lib
  void F0()
  void F1()
  void F2()
  void F3()
  void F4()
  int F5(int, ref int)
end
function main int
  CALLHLL Lib F5
  CALLHLL 2 5
  JUMP 0x120
  F_PUSH 1
  PUSH -2
  op 43 7
end
)");
  // An instruction is a two-byte code followed by four-byte operands, low byte first. Lib is the
  // third library and F5 its sixth function, so the named call and the call by numbers 2 and 5
  // give the same ten bytes. F_PUSH 1 is stored as the float 0x3F800000, and op takes its code,
  // 43, as a plain number.
  const Bytes expected = {0x5A, 0,    2, 0, 0,    0,    5,    0,    0,  0, 0x5A, 0,    2, 0, 0,
                          0,    5,    0, 0, 0,    0x2C, 0,    0x20, 1,  0, 0,    0x40, 0, 0, 0,
                          0x80, 0x3F, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 43, 0, 7,    0,    0, 0};
  EXPECT_EQ(code, expected);
}

TEST(Assembler, LabelsAndNamesResolveForwards)
{
  const Bytes code = CodeOf(R"(
function main int
  local x: int
  JUMP @end        ; forward
  PUSH x
  CALLFUNC helper  ; forward
top:
  JUMPZ @top
end:
  RETURN
end
function helper void
  RETURN
end
)");
  // JUMP(6) PUSH(6) CALLFUNC(6) top: JUMPZ(6) end: RETURN
  EXPECT_EQ(Word(code, 2), 24);
  EXPECT_EQ(Word(code, 8), 0);   // local slot
  // helper is the second function in the listing, so its number is 1 although the call comes
  // before it.
  EXPECT_EQ(Word(code, 14), 1);  // function number
  // top marks the JUMPZ itself, which starts at 3 * 6 = 18. Jump operands are offsets from the
  // start of the code, not distances.
  EXPECT_EQ(Word(code, 20), 18);
}

TEST(Assembler, AddsTheMessageFunctionsAndRefArgumentsTakeTwoVariables)
{
  Assembler a;
  AssembleListing(a, R"(
function main int(r: ref int, s: string)
  PUSH 0
  RETURN
end
)");
  const Bytes body = a.BuildBody();
  // The listing's own function keeps number 0; the added ones are numbered after it.
  EXPECT_EQ(a.FunctionNumber("main"), 0);
  EXPECT_EQ(a.FunctionNumber("message"), 1);
  EXPECT_EQ(a.FunctionNumber("message::detail::GetMessageSpeedRate"), 2);
  EXPECT_EQ(a.FunctionNumber("message::detail::GetReadMessageTextColor"), 3);
  const Bytes func = After(body, "FUNC");
  // main and three added functions. The first entry starts at byte 4: address 4 to 7, name with
  // its zero 8 to 12, result 13, struct 17, slots 21, variables 25.
  EXPECT_EQ(Word(func, 0), 4);
  // main: address, "main\0", result 10, struct -1, slots 3, variables 3, crc.
  EXPECT_EQ(std::string(func.begin() + 8, func.begin() + 12), "main");
  EXPECT_EQ(Word(func, 13), 10);
  // The ref argument r takes two slots and the string s one.
  EXPECT_EQ(Word(func, 21), 3);
  EXPECT_EQ(Word(func, 25), 3);
  // Building twice gives the same image.
  EXPECT_EQ(a.BuildBody(), body);
  // MAIN names function 0.
  EXPECT_EQ(Word(After(body, "MAIN"), 0), 0);
}

TEST(Assembler, TextsAreConvertedToCodePage932)
{
  Assembler a;
  a.addSpecialFunctions = false;
  // The doubled backslash leaves the escape for the assembler to resolve; it becomes the single
  // byte 1 after the two bytes of the converted character.
  AssembleListing(a, "function main int\n  S_PUSH \"あ\\x01\"\n  MESSAGE \"テスト\"\nend\n");
  const Bytes body = a.BuildBody();
  const Bytes strings = After(body, "STR0");
  EXPECT_EQ(Word(strings, 0), 1);
  EXPECT_EQ(std::string(strings.begin() + 4, strings.begin() + 7), std::string(common::SJIS("あ")) + "\x01");
  const Bytes messages = After(body, "MSG1");
  const std::string plain = common::SJIS("テスト");
  ASSERT_EQ(Word(messages, 8), static_cast<int32_t>(plain.size()));
  // Message bytes are stored shifted by their index plus 0x60, cut to eight bits. The first
  // character is 83 65 in code page 932, so it is stored as E3 (83 + 0 + 60) and C6 (65 + 1 + 60).
  for (size_t i = 0; i < plain.size(); ++i)
    EXPECT_EQ(messages[12 + i], static_cast<uint8_t>(static_cast<uint8_t>(plain[i]) + i + 0x60)) << i;
}

TEST(Assembler, ErrorsNameTheLine)
{
  // One fault per text. A missing label or function is reported at the line that uses it, not at
  // the end of the listing where the search for it fails.
  const std::pair<const char*, const char*> cases[] = {
      {"function main int\n  BOGUS 1\nend\n", "line 2"},
      {"function main int\n  JUMP @nowhere\nend\n", "line 2"},
      {"function main int\n  PUSH\nend\n", "line 2"},
      {"function main int\n  CALLFUNC nobody\nend\n", "line 2"},
      {"struct S\n  x int\nend\n", "line 2"},
      {"PUSH 1\n", "line 1"},
      {"function main int\n  local a: int[] = 1\nend\n", "line 2"},
  };
  for (const auto& [text, where] : cases) {
    try {
      AssembleImage(text);
      ADD_FAILURE() << text;
    } catch (const AsmError& e) {
      EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
    }
  }
}

TEST(ImageFile, HeaderFields)
{
  const Bytes body = {'V', 'E', 'R', 'S', 8, 0, 0, 0};
  // The spare value lands in the fourth byte, right behind the three letters. The two lengths
  // differ in meaning: offset 8 holds the unpacked size, offset 12 the packed size without the
  // header.
  const Bytes file = MakeImageFile(body, {.spare = 9});
  EXPECT_EQ(std::string(file.begin(), file.begin() + 3), "OR2");
  EXPECT_EQ(file[3], 9);
  EXPECT_EQ(Word(file, 4), 0);
  EXPECT_EQ(Word(file, 8), 8);
  EXPECT_EQ(Word(file, 12), static_cast<int32_t>(file.size() - 16));
  EXPECT_EQ(Inflate(file), body);
}

TEST(Disassembler, ListsWhatTheAssemblerWrote)
{
  const Bytes code = CodeOf(R"(
function main int
start:
  PUSH 7
  F_PUSH 0.5
  JUMPNZ @start
  op 300
  RETURN
end
)");
  // The label comes back as the plain offset 0. Code 300 is listed by number and takes no operand,
  // so RETURN follows two bytes later at 20.
  const std::vector<std::string> expected = {"0: PUSH 7", "6: F_PUSH 0.500000", "12: JUMPNZ 0", "18: op 300",
                                             "20: RETURN"};
  EXPECT_EQ(Disassemble(code), expected);
  // CALLHLL needs two operands, ten bytes in all, but seven are given; the listing stops there
  // instead of reading on. In the next line POP takes two bytes and the last one is too short for
  // a code.
  EXPECT_EQ(Disassemble({0x5A, 0, 1, 0, 0, 0, 2}), (std::vector<std::string>{"0: CALLHLL <truncated>"}));
  EXPECT_EQ(Disassemble({0x01, 0, 0x01}), (std::vector<std::string>{"0: POP", "2: <1 stray byte>"}));
}

TEST(Assembler, OperandsResolveByWhatTheInstructionExpects)
{
  // The structs, delegates, switches, globals, locals and the member named here are the second of
  // their kind, so a correct look-up gives 1 and cannot be mistaken for a default of 0.
  const Bytes code = CodeOf(R"(
struct A
  a0: int
end
struct B
  b0: int
  b1: string
end
delegate D0 void()
delegate D1 int(x: int)
switch s0 int
end
switch s1 string
  case "k" @done
end
global g0: int
global g1: int
function main int
  local l0: int
  local l1: B
  SR_REF B
  LOCALCREATE l1 B
  LOCALDELETE l1
  CMD_SWITCH s1
  DG_CALLBEGIN D1
  DG_CALL D1 @done
  FILE_END_MARK "b.src"
  MESSAGE "m1"
  PUSH g1
  PUSH B.b1
  PUSH D1
done:
  RETURN
end
)");
  // Offsets: SR_REF 0, LOCALCREATE 6, LOCALDELETE 16, CMD_SWITCH 22, DG_CALLBEGIN 28,
  // DG_CALL 34, FILE_END_MARK 44, MESSAGE 50, PUSH 56, PUSH 62, PUSH 68, done 74.
  const std::pair<size_t, int32_t> words[] = {{2, 1},   {8, 1},  {12, 1}, {18, 1}, {24, 1}, {30, 1}, {36, 1},
                                              {40, 74}, {46, 0}, {52, 0}, {58, 1}, {64, 1}, {70, 1}};
  for (const auto& [at, value] : words) EXPECT_EQ(Word(code, at), value) << at;
}
