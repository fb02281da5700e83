// The machine's own libraries called through their dispatchers with value records, as
// CALLHLL does, over an active page table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/common/interface.h"
#include "foundation/common/sjis.h"
#include "tests/vm/pages/page_host_double.h"
#include "vm/hll/active_machine.h"
#include "vm/hll/hll_binder.h"
#include "vm/hll/libraries/vm_libraries.h"
#include "vm/pages/page_manager.h"
#include "vm/views/script_views.h"

using namespace korv43vm;

namespace {

// The members are declared in the order they depend on each other: the page table takes the host,
// and the active scope takes the table. Destruction runs in reverse, so the scope ends before the
// table goes.
class VMLibraries : public ::testing::Test {
protected:
  void TearDown() override
  {
    // TearDown runs before the members are destroyed, so the records give up their pages while the
    // page table is still active.
    for (CHLLValue& v : m_kept) v.Release();
  }
  CHLLValue Int(int32_t v)
  {
    CHLLValue r;
    r.SetInt(v);
    return r;
  }
  CHLLValue Float(float v)
  {
    CHLLValue r;
    r.SetFloat(v);
    return r;
  }
  // A string variable (kept until the test ends; reads of it see the edits).
  CHLLValue& Text(const std::string& s)
  {
    // The returned reference holds until the next Text or RefInt call, since growing m_kept may
    // move the records it stores.
    m_kept.emplace_back();
    m_kept.back().SetString(s);
    return m_kept.back();
  }
  CHLLValue& RefInt(int32_t v)
  {
    m_kept.emplace_back();
    m_kept.back().MakeRefInt(v);
    // The type is set by hand so that the record goes to the library as an int reference, code 18,
    // whose cell is the one MakeRefInt made.
    m_kept.back().type = 18;
    return m_kept.back();
  }
  CHLLNativeValue Call(const char* library, int index, CHLLArgs args)
  {
    HLLDispatcher d = korv43vm::hll::CHLLBinder(library).FindDispatcher();
    EXPECT_NE(d, nullptr);
    CHLLNativeValue result;
    result.type = 99;  // the dispatcher must always set it
    // The dispatcher hands back the same result pointer it was given, which lets callers read the
    // result straight from the call.
    EXPECT_EQ(d(&result, index, &args), &result);
    return result;
  }
  std::string CallText(const char* library, int index, CHLLArgs args)
  {
    CHLLNativeValue r = Call(library, index, std::move(args));
    EXPECT_EQ(r.type, 12);
    // The text is copied out first, because Release gives up the result's hold on its string page.
    std::string s = r.GetString();
    r.Release();
    return s;
  }

  pages_test::HostDouble host;
  CPageManager pages{&host};
  hll::CActiveScope active{&pages, nullptr};
  std::vector<CHLLValue> m_kept;
};

TEST_F(VMLibraries, NumbersToText)
{
  EXPECT_EQ(CallText("Int", 0, {RefInt(-42)}), "-42");
  struct Row {
    float value;
    int digits;
    const char* text;
  };
  // A negative digit count, whether -1 or -7, falls back to printf's default of six decimals. Zero
  // digits round, so 1.5 becomes "2".
  for (const Row& r : {Row{1.5f, 2, "1.50"}, Row{1.5f, -1, "1.500000"}, Row{1.5f, 0, "2"}, Row{-0.25f, 3, "-0.250"},
                       Row{3.0f, -7, "3.000000"}}) {
    CHLLValue& cell = RefInt(0);
    *reinterpret_cast<float*>(cell.GetRefInt()) = r.value;
    // The cell is an int page that now holds float bits. Code 19 makes the library read those bits
    // as a float; left at 18 the record would still say int reference.
    cell.type = 19;
    EXPECT_EQ(CallText("Float", 0, {cell, Int(r.digits)}), r.text) << r.value << " " << r.digits;
    cell.type = 18;  // released as the int page it is
  }
  EXPECT_EQ(Call("Int", 1, {RefInt(1)}).type, -1);
  EXPECT_EQ(Call("Float", 0, {}).type, -1);  // too few arguments
}

TEST_F(VMLibraries, StringQueriesCountCharactersNotBytes)
{
  const std::string wide = common::SJIS("１２");
  // Full-width digits are accepted as numbers: the two characters here take four bytes and still
  // read as 12.
  EXPECT_EQ(Call("String", 0, {Text(wide)}).value, 12);
  CHLLNativeValue f = Call("String", 1, {Text(common::SJIS("１．5"))});
  EXPECT_EQ(f.type, 11);
  EXPECT_FLOAT_EQ(f.GetFloat(), 1.5f);
  EXPECT_EQ(Call("String", 0, {Text("x1")}).value, 0);

  const std::string mixed = common::SJIS("あいb");
  EXPECT_EQ(Call("String", 2, {Text(mixed)}).value, 3);
  // The same text gives 3 characters but 2 + 2 + 1 = 5 bytes.
  EXPECT_EQ(Call("String", 3, {Text(mixed)}).value, 5);
  CHLLNativeValue empty = Call("String", 4, {Text("")});
  EXPECT_EQ(empty.type, 47);
  EXPECT_EQ(empty.value, 1);
  EXPECT_EQ(Call("String", 4, {Text("a")}).value, 0);
  EXPECT_EQ(Call("String", 4, {Int(3)}).value, 1);  // no string page
  // The position is counted in characters: "b" starts at byte 4 but is character 2.
  EXPECT_EQ(Call("String", 5, {Text(mixed), Text("b")}).value, 2);
  // The string functions end at index 9, so 10 is the first index past them and comes back as type
  // -1.
  EXPECT_EQ(Call("String", 10, {Text(mixed)}).type, -1);
}

TEST_F(VMLibraries, StringEditsChangeTheVariable)
{
  CHLLValue& s = Text(common::SJIS("あb"));
  // The edit returns void, type 0; the result is seen by reading s again, because the copy in the
  // argument list names the same page.
  EXPECT_EQ(Call("String", 7, {s, Int(0x41)}).type, 0);
  EXPECT_EQ(s.GetString(), common::SJIS("あbA"));
  Call("String", 7, {s, Int(0xA082)});  // low byte first: 0x82 0xA0 is "あ"
  EXPECT_EQ(s.GetString(), common::SJIS("あbAあ"));
  Call("String", 8, {s});
  EXPECT_EQ(s.GetString(), common::SJIS("あbA"));
  // Erase takes a character index, so index 0 removes both bytes of the first character.
  Call("String", 9, {s, Int(0)});
  EXPECT_EQ(s.GetString(), "bA");
  // With two characters left, -1 and 2 lie just outside the valid indices 0 and 1, and both calls
  // leave the text as it is.
  Call("String", 9, {s, Int(-1)});
  Call("String", 9, {s, Int(2)});
  EXPECT_EQ(s.GetString(), "bA");
  EXPECT_EQ(CallText("String", 6, {s, Int(1), Int(5)}), "A");
}

// Text operations on the bytes, with the lead-byte rule.
TEST(ShiftJisText, PartsFindsAndEdits)
{
  using namespace korv43vm::hll::sjistext;
  const std::string five = common::SJIS("あいうえお");
  // Slices by character; multiplying by 2 works because the five characters take two bytes apiece.
  auto chars = [&](int from, int n) { return five.substr(size_t(from) * 2, size_t(n) * 2); };
  struct Part {
    int start, length;
    std::string expected;
  };
  // A negative length does not simply mean "to the end". For {1, -5} start plus length is -4,
  // below zero, and the rest of the text is expected; for {3, -1} it is 2, before the start, and
  // nothing is. A negative start counts as 0, and a length past the end is cut off there.
  for (const Part& p :
       {Part{1, 2, chars(1, 2)}, Part{0, -1, five}, Part{3, -1, ""}, Part{10, 2, ""}, Part{-3, 2, chars(0, 2)},
        Part{4, 9, chars(4, 1)}, Part{2, 0, ""}, Part{5, -9, ""}, Part{1, -5, chars(1, 4)}}) {
    EXPECT_EQ(GetPart(five, p.start, p.length), p.expected) << p.start << "," << p.length;
  }
  EXPECT_EQ(Find(five, common::SJIS("う")), 2);
  // An empty needle is found at 0 in a text that has characters, but not in an empty text.
  EXPECT_EQ(Find(five, ""), 0);
  EXPECT_EQ(Find("", ""), -1);
  // "ア" is 0x83 0x41: the 'A' inside it is no match.
  EXPECT_EQ(Find(common::SJIS("アA"), "A"), 1);
  EXPECT_EQ(Find("ab", "abc"), -1);
  EXPECT_EQ(PopBack(""), "");
  EXPECT_EQ(PopBack(five), chars(0, 4));
  // Just the low bits count: 0x100 has a zero low byte and adds nothing, like 0, while -1 adds the
  // single byte 0xFF, which is no lead byte and so brings no second one.
  EXPECT_EQ(PushBack("a", 0), "a");
  EXPECT_EQ(PushBack("a", 0x100), "a");
  EXPECT_EQ(PushBack("a", -1), "a\xFF");
  // A lead byte at the very end is one character and never read past.
  EXPECT_EQ(Length("a\x82"), 2);
  EXPECT_EQ(Erase("a\x82", 1), "a");
  // Full-width digits and the full-width point become ASCII; the katakana letter keeps its two
  // bytes.
  EXPECT_EQ(Normalise(common::SJIS("０９．ア")), std::string("09.") + common::SJIS("ア"));
}

}  // namespace
