// "LorvaneADVEngine" through the dispatcher the binder finds, as the machine calls it,
// with arguments on the machine's own pages: texts, int arrays and scene structs declared
// as a program declares them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/lorvane/library/lorvane_binding.h"
#include "scenario/lorvane/library/lorvane_library.h"
#include "scenario/lorvane/lorvane_engine.h"
#include "tests/scenario/lorvane/scene_fakes.h"
#include "tests/vm/pages/page_host_double.h"
#include "vm/hll/active_machine.h"
#include "vm/hll/hll_binder.h"
#include "vm/pages/page_manager.h"
#include "vm/views/script_views.h"

namespace {

using namespace korv43vm;

// The values are the indexes handed to the dispatcher, so the order must stay that of the
// library's function table: kClear is 0 and kLoadScenes 19, which makes 20 the first unknown
// index.
enum Fn {
  kClear,
  kAddText,
  kNewLine,
  kCommit,
  kAddSecondText,
  kSetEnabled,
  kIsEnabled,
  kGetCount,
  kGetLineCount,
  kGetLine,
  kGetSecondCount,
  kGetSecondText,
  kSaveLog,
  kLoadLog,
  kAddScene,
  kGetSceneCount,
  kGetScene,
  kClearScenes,
  kSaveScenes,
  kLoadScenes,
};

// Struct numbers of the program: element, message, scene.
constexpr int32_t kElement = 0, kMessage = 1, kScene = 2;

// Each test gets its own engine, page manager and active scope, while the bound component is
// shared state outside the fixture. The constructor binds this fixture's engine and the destructor
// clears the binding.
class LorvaneLibrary : public ::testing::Test {
protected:
  // Runs once before the first test, because Call looks the library up by name and needs it
  // registered by then.
  static void SetUpTestSuite() { lorvane::RegisterScriptLibraries(); }

  LorvaneLibrary()
  {
    // An element has 20 slots, all ints but slot 3, which is a string. The scene test writes slots
    // 3 and 19, so the string and the last slot are both covered.
    std::vector<SlotDecl> element(20, SlotDecl{kTypeInt, -1});
    element[3].type = kTypeString;
    // A struct's number is its place in host.structs, so these three pushes must keep the order of
    // kElement, kMessage and kScene.
    host.structs.push_back({element, -1, -1});
    host.structs.push_back({{{kTypeStructArray, kElement}, {kTypeInt, -1}}, -1, -1});
    // The scene's ten slots: an int, a string, the messages at slot 2, five ints, then int arrays
    // at slots 8 and 9. The tests below reach the slots by these numbers.
    host.structs.push_back({{{kTypeInt, -1},
                             {kTypeString, -1},
                             {kTypeStructArray, kMessage},
                             {kTypeInt, -1},
                             {kTypeInt, -1},
                             {kTypeInt, -1},
                             {kTypeInt, -1},
                             {kTypeInt, -1},
                             {kTypeIntArray, -1},
                             {kTypeIntArray, -1}},
                            -1,
                            -1});
    lorvane::library::BindLorvaneADVEngine(&engine);
  }
  // The body runs before the members are destroyed, so the binding is gone before the engine it
  // points to.
  ~LorvaneLibrary() override { lorvane::library::BindLorvaneADVEngine(nullptr); }

  CHLLValue Int(int32_t v)
  {
    CHLLValue r;
    r.SetInt(v);
    return r;
  }
  CHLLValue Bool(bool v)
  {
    CHLLValue r;
    r.SetBool(v);
    return r;
  }
  CHLLValue Text(const std::string& s)
  {
    CHLLValue r;
    r.SetString(s);
    return r;
  }
  // The value refers to a page of the manager, so a test can read through it what the library
  // wrote during a call.
  CHLLValue IntArray()
  {
    CHLLValue r;
    r.type = kTypeIntArray;
    r.page = pages.CreateArrayPage(kTypeIntArray, -1);
    return r;
  }
  CHLLValue Scene()
  {
    CHLLValue r;
    r.type = kTypeStruct;
    r.page = pages.CreateStructPage(kScene, false);
    return r;
  }
  CHLLNativeValue Call(int index, CHLLArgs args = {})
  {
    // The dispatcher is looked up anew for each call by the library's name, the way the machine
    // reaches it.
    HLLDispatcher d = korv43vm::hll::CHLLBinder("LorvaneADVEngine").FindDispatcher();
    CHLLNativeValue result;
    result.type = 99;  // the dispatcher must always set it
    // The dispatcher must hand back the very result object it was given, not one of its own.
    EXPECT_EQ(d(&result, index, &args), &result);
    return result;
  }
  int32_t CallInt(int index, CHLLArgs args = {})
  {
    CHLLNativeValue r = Call(index, std::move(args));
    EXPECT_EQ(r.type, kTypeInt) << index;
    return r.value;
  }
  bool CallBool(int index, CHLLArgs args = {})
  {
    CHLLNativeValue r = Call(index, std::move(args));
    EXPECT_EQ(r.type, kTypeBool) << index;
    return r.value != 0;
  }
  // The text stays empty if the result gives no string, so a wrong type shows up as a failed check
  // and not as stale text.
  std::string CallText(int index, CHLLArgs args)
  {
    CHLLNativeValue r = Call(index, std::move(args));
    EXPECT_EQ(r.type, kTypeString) << index;
    std::string text;
    r.TryGetString(text);
    return text;
  }
  void CallVoid(int index, CHLLArgs args = {}) { EXPECT_EQ(Call(index, std::move(args)).type, kTypeVoid) << index; }

  lorvane::CLorvaneADVEngine engine;  // bound while the test runs
  pages_test::HostDouble host;
  // Declared after the host it points to and before the scope that points to it. Members are
  // destroyed in reverse, so neither pointer outlives its target.
  CPageManager pages{&host};
  hll::CActiveScope active{&pages, nullptr};
};

TEST_F(LorvaneLibrary, LogFunctionsWriteAndReadTheLog)
{
  CallVoid(kAddText, {Text("Hello"), Text("Ann")});
  // The same name as the call before, so this text joins the line already begun; "Bob" below
  // starts a second entry.
  CallVoid(kAddText, {Text(" there"), Text("Ann")});
  CallVoid(kAddSecondText, {Text("voice01")});
  CallVoid(kNewLine);
  CallVoid(kAddText, {Text("Hi"), Text("Bob")});
  EXPECT_EQ(CallInt(kGetCount), 2);
  // The empty line that NewLine opened after "Hello there" is not counted, so the answer is 1 and
  // not 2.
  EXPECT_EQ(CallInt(kGetLineCount, {Int(0)}), 1);
  EXPECT_EQ(CallText(kGetLine, {Int(0), Int(0)}), "Hello there");
  // A negative entry index reads the first entry, while an index past the end gives an empty text
  // below. A negative index into the second list gives an empty text too.
  EXPECT_EQ(CallText(kGetLine, {Int(-3), Int(0)}), "Hello there");
  EXPECT_EQ(CallText(kGetLine, {Int(1), Int(0)}), "Hi");
  EXPECT_EQ(CallInt(kGetSecondCount, {Int(0)}), 1);
  EXPECT_EQ(CallText(kGetSecondText, {Int(0), Int(0)}), "voice01");
  // Outside the log: nothing read past it.
  EXPECT_EQ(CallInt(kGetLineCount, {Int(2)}), 0);
  EXPECT_EQ(CallText(kGetLine, {Int(5), Int(0)}), "");
  EXPECT_EQ(CallText(kGetLine, {Int(0), Int(9)}), "");
  EXPECT_EQ(CallText(kGetSecondText, {Int(0), Int(-1)}), "");
  EXPECT_EQ(CallInt(kGetSecondCount, {Int(7)}), 0);

  CallVoid(kCommit);
  // Bob's entry was counted before it was committed, and the fresh entry that follows holds
  // nothing yet, so the count stays 2.
  EXPECT_EQ(CallInt(kGetCount), 2);
  CallVoid(kSetEnabled, {Bool(false)});
  EXPECT_FALSE(CallBool(kIsEnabled));
  CallVoid(kAddText, {Text("lost"), Text("Cy")});
  EXPECT_EQ(CallInt(kGetCount), 2);
  // Clear also turns logging back on, not just empties the log.
  CallVoid(kClear);
  EXPECT_TRUE(CallBool(kIsEnabled));
  EXPECT_EQ(CallInt(kGetCount), 0);
}

TEST_F(LorvaneLibrary, LogSavesIntoAnIntArrayAndLoadsBack)
{
  CallVoid(kAddText, {Text("one"), Text("A")});
  CallVoid(kAddText, {Text("two"), Text("B")});
  CHLLValue array = IntArray();
  EXPECT_TRUE(CallBool(kSaveLog, {array}));
  EXPECT_EQ(array.GetIVMArray()->GetNumof() > 0, true);
  CallVoid(kClear);
  EXPECT_TRUE(CallBool(kLoadLog, {array}));
  EXPECT_EQ(CallInt(kGetCount), 2);
  EXPECT_EQ(CallText(kGetLine, {Int(1), Int(0)}), "two");

  int size = 3;
  // The failed load must leave the two entries loaded above in place.
  ASSERT_TRUE(array.GetIVMArray()->Alloc(&size, 1));  // three zero ints: no image
  EXPECT_FALSE(CallBool(kLoadLog, {array}));
  EXPECT_EQ(CallInt(kGetCount), 2);
}

TEST_F(LorvaneLibrary, ScenesGoInAndOutOfTheMachinesStructs)
{
  CHLLValue in = Scene();
  IVMStruct* s = in.GetIVMStruct();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->SetInt(0, 42));
  ASSERT_TRUE(s->SetString(1, ("title" + lorvane_test::kSjis).c_str()));
  int one = 1, two = 2;
  // Array slots start without elements, so each level is allocated before its structs can be
  // reached: one message, then two elements inside it.
  ASSERT_TRUE(s->GetArray(2)->Alloc(&one, 1));
  IVMArray* elements = s->GetArray(2)->GetStruct(0)->GetArray(0);
  ASSERT_TRUE(elements->Alloc(&two, 1));
  ASSERT_TRUE(elements->GetStruct(1)->SetString(3, "line"));
  ASSERT_TRUE(elements->GetStruct(1)->SetInt(19, -19));
  ASSERT_TRUE(s->GetArray(9)->Alloc(&two, 1));
  ASSERT_TRUE(s->GetArray(9)->SetInt(1, 9));

  EXPECT_TRUE(CallBool(kAddScene, {in}));
  EXPECT_EQ(CallInt(kGetSceneCount), 1);
  CHLLValue image = IntArray();
  EXPECT_TRUE(CallBool(kSaveScenes, {image}));
  CallVoid(kClearScenes);
  EXPECT_EQ(CallInt(kGetSceneCount), 0);
  EXPECT_TRUE(CallBool(kLoadScenes, {image}));
  EXPECT_EQ(CallInt(kGetSceneCount), 1);

  // A second scene page, so the values checked below can come only from the library and not from
  // the struct filled above.
  CHLLValue out = Scene();
  // One scene is stored, so index 1 is the first one out of range.
  EXPECT_FALSE(CallBool(kGetScene, {Int(1), out}));
  EXPECT_TRUE(CallBool(kGetScene, {Int(0), out}));
  IVMStruct* o = out.GetIVMStruct();
  EXPECT_EQ(*o->GetIntAddress(0), 42);
  EXPECT_EQ(std::string(o->GetString(1)->Get()), "title" + lorvane_test::kSjis);
  ASSERT_EQ(o->GetArray(2)->GetNumof(), 1);
  IVMArray* outElements = o->GetArray(2)->GetStruct(0)->GetArray(0);
  ASSERT_EQ(outElements->GetNumof(), 2);
  EXPECT_STREQ(outElements->GetStruct(1)->GetString(3)->Get(), "line");
  EXPECT_EQ(*outElements->GetStruct(1)->GetIntAddress(19), -19);
  // Slot 8 was never allocated in the source scene and must come back with no elements, next to
  // slot 9 with its two.
  EXPECT_EQ(o->GetArray(8)->GetNumof(), 0);
  EXPECT_EQ(*o->GetArray(9)->GetIntAddress(1), 9);

  CHLLValue notAScene;
  notAScene.type = kTypeStruct;
  // A struct page of the wrong declaration is refused, and the scene count below shows that
  // nothing was added.
  notAScene.page = pages.CreateStructPage(kMessage, false);
  EXPECT_FALSE(CallBool(kAddScene, {notAScene}));
  EXPECT_EQ(CallInt(kGetSceneCount), 1);
}

TEST_F(LorvaneLibrary, UnknownIndexesAreInvalidAndWithoutTheComponentDefaultsCome)
{
  // The two indexes just outside the range 0 to 19.
  for (int index : {-1, 20}) EXPECT_EQ(Call(index).type, -1) << index;
  EXPECT_EQ(Call(kGetLine, {Int(0)}).type, -1);  // too few arguments

  CallVoid(kAddText, {Text("kept"), Text("")});
  CallVoid(kCommit);
  ASSERT_EQ(CallInt(kGetCount), 1);
  lorvane::library::BindLorvaneADVEngine(nullptr);
  // Without a component the call still answers with its declared type, here void, and the queries
  // below give 0, false or an empty text.
  CallVoid(kAddText, {Text("a"), Text("b")});
  EXPECT_EQ(CallInt(kGetCount), 0);
  EXPECT_FALSE(CallBool(kIsEnabled));
  EXPECT_EQ(CallText(kGetLine, {Int(0), Int(0)}), "");
  EXPECT_FALSE(CallBool(kSaveLog, {IntArray()}));
  EXPECT_FALSE(CallBool(kAddScene, {Scene()}));
  EXPECT_EQ(CallInt(kGetSceneCount), 0);
  EXPECT_EQ(engine.Log().GetCount(), 1) << "calls without the component reach no component";
}

TEST_F(LorvaneLibrary, EachCallWorksOnTheComponentBoundAtTheTime)
{
  // This engine dies at the end of the test body, before the fixture does, so the binding has to
  // go back to the fixture's engine first.
  lorvane::CLorvaneADVEngine other;
  CallVoid(kAddText, {Text("first"), Text("")});
  CallVoid(kCommit);
  lorvane::library::BindLorvaneADVEngine(&other);
  EXPECT_EQ(CallInt(kGetCount), 0);
  CallVoid(kAddText, {Text("second"), Text("")});
  // Both texts carry the same name, and texts of one name in a row join. The commit between them
  // is what makes two entries.
  CallVoid(kCommit);
  CallVoid(kAddText, {Text("third"), Text("")});
  CallVoid(kCommit);
  EXPECT_EQ(CallInt(kGetCount), 2);
  lorvane::library::BindLorvaneADVEngine(&engine);
  EXPECT_EQ(CallInt(kGetCount), 1);
  EXPECT_EQ(CallText(kGetLine, {Int(0), Int(0)}), "first");
}

}  // namespace
