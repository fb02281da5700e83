// Functions 23-57 run from a program: every function on an activity that is not open
// answers its default and opens none; the tables of an open one; text in and out; closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/mainex/main_ex_file.h"
#include "foundation/common/sjis.h"
#include "tests/parts/library/control_functions_fixture.h"
#include "testsupport/parts/activity_texts.h"

namespace {

using namespace partsapitest;

// Every test queues its library calls on one program, and what a queued call hands back is only
// the index of the global that will hold the answer. Nothing executes until Run, so answers can be
// read only after it, while calls made directly on the engine before Run already count as done
// when the program starts. The queue order is the execution order, and a getter queued between two
// setters reports the state in between. Checks then go through the program's globals or straight
// to scene A.
class ActivityFunctions : public ControlFunctions {
protected:
  // The base fixture is already built here, and the matching Term runs before the base is torn
  // down. The readers that functions 40 and 41 work with are looked up through this module, so it
  // has to be up for the whole test body.
  ActivityFunctions() { MainEXFile_Init(); }
  ~ActivityFunctions() override { MainEXFile_Term(); }
};

TEST_F(ActivityFunctions, AnActivityThatIsNotOpenAnswersTheDefaults)
{
  const std::string none = Text("none");
  // Taken before the array exists, so it is the index of the global the array is about to occupy.
  const int32_t values = p.LastGlobal() + 1;
  const std::string array = p.Array();
  // A single element holding 42 acts as a marker: if function 25 resized or filled the array for
  // an unknown activity, the copy taken later would differ from length 1 and value 42.
  p.Alloc(values, 1);
  p.SetElement(values, 0, 42);
  // A string out-argument needs a further REF instruction after its reference, while an int
  // out-argument is passed as the reference alone.
  const std::string textOut = p.Ref("string") + "\n  REF";
  const std::string intOut = p.Ref("int");
  // These functions have no answer to check, so the proof that they do nothing is the HasActivity
  // check at the end. The list starts with the longest signature, four arguments for 47, and is
  // cut to fit the others: 48 keeps three, 41, 43 and 44 keep two, 45 keeps the name alone, and 53
  // and 54 take a name and an int.
  for (int32_t n : {41, 43, 44, 45, 47, 48, 53, 54}) {
    std::vector<std::string> args{none, Text("x"), Text("y"), Int(1)};
    if (n == 41 || n == 43 || n == 44) args.resize(2);
    if (n == 45) args.resize(1);
    if (n == 48) args.resize(3);
    if (n == 53 || n == 54) args = {none, Int(1)};
    p.Call(n, args);
  }
  struct Case {
    int32_t number;
    std::vector<std::string> args;
  };
  // The name is not the first argument everywhere: 26 takes its out text first, and 35 takes an
  // index first, as 51 does below.
  const Case bools[] = {{23, {none}},
                        {25, {none, array}},
                        {26, {textOut, none}},
                        {31, {none, Text("a"), Int(5)}},
                        {32, {none, Text("a")}},
                        {33, {none}},
                        {35, {Int(0), none, textOut, intOut}},
                        {36, {none, Text("a")}},
                        {37, {none, Int(5)}},
                        {46, {none, Text("a")}},
                        {49, {none, Text("a")}},
                        {55, {none, Int(1)}}};
  const Case ints[] = {
      {34, {none}}, {38, {none, Text("a")}}, {40, {none}}, {50, {none, Text("a")}}, {52, {none, Text("a")}},
      {56, {none}}, {57, {none, Int(0)}}};
  const Case texts[] = {{39, {none, Int(5)}}, {42, {none}}, {51, {Int(0), none, Text("a")}}};
  std::vector<int32_t> boolAnswers, intAnswers, textAnswers;
  for (const Case& c : bools) boolAnswers.push_back(p.Call(c.number, c.args));
  for (const Case& c : ints) intAnswers.push_back(p.Call(c.number, c.args));
  for (const Case& c : texts) textAnswers.push_back(p.Call(c.number, c.args));
  // Queued after the call of 25, so it shows the array as that call left it. The copy yields the
  // length first and then the elements, hence the expected 1, 42.
  const std::vector<int32_t> kept = p.CopyArray(values, 1);
  ASSERT_TRUE(p.Run(run));
  for (size_t i = 0; i < boolAnswers.size(); ++i) EXPECT_FALSE(p.BoolAt(boolAnswers[i])) << bools[i].number;
  // Function 40 is the exception among the int answers: without an activity it gives -1, not 0.
  for (size_t i = 0; i < intAnswers.size(); ++i)
    EXPECT_EQ(p.IntAt(intAnswers[i]), ints[i].number == 40 ? -1 : 0) << ints[i].number;
  for (size_t i = 0; i < textAnswers.size(); ++i) EXPECT_EQ(p.TextAt(textAnswers[i]), "") << texts[i].number;
  EXPECT_EQ(p.IntsAt(kept), (std::vector<int32_t>{1, 42})) << "25 leaves the array alone";
  EXPECT_FALSE(engine.SceneA().HasActivity("none"));
}

// The tables are changed and read in one run, so each getter must stay where it is: moving one
// past the next setter changes its expected value.
TEST_F(ActivityFunctions, TablesOfAnOpenActivity)
{
  const std::string a = Text("act");
  const int32_t created = p.Call(24, {a});
  const int32_t again = p.Call(24, {a});
  const int32_t added = p.Call(31, {a, Text("b"), Int(5)});
  // Number 5 already belongs to "b", so "c" is refused although its name is new.
  const int32_t sameNumber = p.Call(31, {a, Text("c"), Int(5)});
  // Added only to be removed again. With "c" refused and "a" gone, the count is 1.
  p.Call(31, {a, Text("a"), Int(7)});
  const int32_t removed = p.Call(32, {a, Text("a")});
  // Removing a name that was never there also answers true, but it is not recorded: the removed
  // names at the end hold "a" and not "zz".
  const int32_t absent = p.Call(32, {a, Text("zz")});
  const int32_t count = p.Call(34, {a});
  const std::string nameOut = p.Ref("string") + "\n  REF";
  // LastGlobal has to be read before the next Ref, which makes a global of its own.
  const int32_t nameGlobal = p.LastGlobal();
  const std::string numberOut = p.Ref("int");
  const int32_t numberGlobal = p.LastGlobal();
  const int32_t at0 = p.Call(35, {Int(0), a, nameOut, numberOut});
  // Index 1 is past the single entry. Both calls write to the same two globals, so finding "b" and
  // 5 there after the run also shows that the failing call left them untouched.
  const int32_t at1 = p.Call(35, {Int(1), a, nameOut, numberOut});
  const int32_t numberOfB = p.Call(38, {a, Text("b")});
  const int32_t nameOf5 = p.Call(39, {a, Int(5)});
  const int32_t has5 = p.Call(37, {a, Int(5)});
  // Function 48 appends, so two calls under one key give a count of 2. Function 47 then replaces
  // both with the single entry "only" and stores the 4 that function 52 reads back.
  p.Call(48, {a, Text("k"), Text("one")});
  p.Call(48, {a, Text("k"), Text("two")});
  const int32_t appended = p.Call(50, {a, Text("k")});
  p.Call(47, {a, Text("k"), Text("only"), Int(4)});
  const int32_t replaced = p.Call(50, {a, Text("k")});
  const int32_t destination = p.Call(51, {Int(0), a, Text("k")});
  const int32_t past = p.Call(51, {Int(1), a, Text("k")});
  const int32_t method = p.Call(52, {a, Text("k")});
  // Added as 27, 13 but read back as 13, 27: the keys are kept in ascending order, not in the
  // order of adding. An index past the end gives 0.
  p.Call(53, {a, Int(27)});
  p.Call(53, {a, Int(13)});
  const int32_t key0 = p.Call(57, {a, Int(0)});
  const int32_t key1 = p.Call(57, {a, Int(1)});
  const int32_t keyPast = p.Call(57, {a, Int(2)});
  p.Call(54, {a, Int(27)});
  const int32_t keys = p.Call(56, {a});
  // Function 43 marks one name and 45 drops the marks of the whole activity, so the same question
  // is asked once after each.
  p.Call(43, {a, Text("b")});
  const int32_t closed = p.Call(46, {a, Text("b")});
  p.Call(45, {a});
  const int32_t cleared = p.Call(46, {a, Text("b")});
  p.Call(41, {a, Text("v = 3")});
  const int32_t reader = p.Call(40, {a});
  const int32_t extension = p.Call(42, {a});
  ASSERT_TRUE(p.Run(run));
  EXPECT_TRUE(p.BoolAt(created));
  EXPECT_FALSE(p.BoolAt(again));
  EXPECT_TRUE(p.BoolAt(added));
  EXPECT_FALSE(p.BoolAt(sameNumber));
  EXPECT_TRUE(p.BoolAt(removed));
  EXPECT_TRUE(p.BoolAt(absent));
  EXPECT_EQ(p.IntAt(count), 1);
  EXPECT_TRUE(p.BoolAt(at0));
  EXPECT_FALSE(p.BoolAt(at1));
  EXPECT_EQ(p.TextAt(nameGlobal), "b");
  EXPECT_EQ(p.IntAt(numberGlobal), 5);
  EXPECT_EQ(p.IntAt(numberOfB), 5);
  EXPECT_EQ(p.TextAt(nameOf5), "b");
  EXPECT_TRUE(p.BoolAt(has5));
  EXPECT_EQ(p.IntAt(appended), 2);
  EXPECT_EQ(p.IntAt(replaced), 1);
  EXPECT_EQ(p.TextAt(destination), "only");
  EXPECT_EQ(p.TextAt(past), "");
  EXPECT_EQ(p.IntAt(method), 4);
  EXPECT_EQ(p.IntAt(key0), 13);
  EXPECT_EQ(p.IntAt(key1), 27);
  EXPECT_EQ(p.IntAt(keyPast), 0);
  EXPECT_EQ(p.IntAt(keys), 1);
  EXPECT_TRUE(p.BoolAt(closed));
  EXPECT_FALSE(p.BoolAt(cleared));
  // An assertion rather than an expectation, because the next line dereferences the reader found
  // under this number.
  ASSERT_GE(p.IntAt(reader), 2);
  EXPECT_EQ(MainEXFile_GetReader(p.IntAt(reader))->GetInt("v", 0), 3);
  EXPECT_EQ(p.TextAt(extension), "v = 3");
  EXPECT_EQ(engine.SceneA().FindActivity("act")->GetRemovedNames(), std::set<std::string>{"a"});
}

TEST_F(ActivityFunctions, TextInAndOutAndClosing)
{
  // One part with a value line and one nested child, enough for the dump to contain a child list.
  const testsupport::parts::ActivityText text =
      testsupport::parts::ActivityText().Part(testsupport::parts::ActivityPartNode("top")
                                                  .Line("アルファ = 9")
                                                  .Child(testsupport::parts::ActivityPartNode("inner")));
  const std::string source = testsupport::parts::WriteActivityText(text);
  engine.SceneA().CreateActivityFromData("probe", source);  // the program's text is not CP932-safe in a listing
  const int32_t made = p.Call(23, {Text("probe")});
  const std::string textOut = p.Ref("string") + "\n  REF";
  const int32_t textGlobal = p.LastGlobal();
  const int32_t dumped = p.Call(26, {textOut, Text("probe")});
  // As in the first test, the index is read before the array is made. This array is given no
  // elements here, so the two that come back are put there by function 25.
  const int32_t values = p.LastGlobal() + 1;
  const std::string array = p.Array();
  const int32_t deleted = p.Call(25, {Text("probe"), array});
  const std::vector<int32_t> returned = p.CopyArray(values, 2);
  const int32_t gone = p.Call(23, {Text("probe")});
  const int32_t load = p.Call(28, {Text("file"), Text("missing")});
  // "probe" has been deleted by this point of the program, so there is nothing to save.
  const int32_t save = p.Call(29, {Text("probe"), Text("x")});
  // The text holds a plain value and no part, so an activity is made with an empty part table.
  const int32_t fromText = p.Call(27, {Text("plain"), Text("value_name = 12345")});
  const int32_t plainCount = p.Call(34, {Text("plain")});
  ASSERT_TRUE(p.Run(run));
  EXPECT_TRUE(p.BoolAt(made));
  EXPECT_TRUE(p.BoolAt(dumped));
  // The dump is in CP932 while this source is not, so the expected text is converted before the
  // search. The list is written with a comma after its last entry.
  EXPECT_NE(p.TextAt(textGlobal).find(common::ToSjis("子パーツリスト = [\"inner\", ]")), std::string::npos);
  EXPECT_TRUE(p.BoolAt(deleted));
  EXPECT_EQ(p.IntsAt(returned), (std::vector<int32_t>{2, -1, -1}));
  EXPECT_FALSE(p.BoolAt(gone));
  EXPECT_FALSE(p.BoolAt(load)) << "the engine was not started: no file anywhere";
  EXPECT_FALSE(p.BoolAt(save));
  EXPECT_TRUE(p.BoolAt(fromText));
  EXPECT_EQ(p.IntAt(plainCount), 0);
  EXPECT_EQ(engine.Table().GetPartCount(), 4) << "only the two controllers' parts are left";
}

}  // namespace
