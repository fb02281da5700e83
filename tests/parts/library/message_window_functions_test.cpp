// Functions 419-456 run from a program: the message window's defaults and properties, the
// text with its read state and reveal, the flat queries without a flat, and the program's
// own speed factor and read colour run from inside the update call.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "parts/controls/message_window_view.h"
#include "parts/sprites/parts_view.h"
#include "services/msgskip/msg_skip.h"
#include "tests/parts/library/control_functions_fixture.h"
#include "testsupport/parts/library_declarations.h"

namespace {

using namespace partsapitest;
using parts::controls::CGUIMessageWindowView;

class MessageWindowFunctions : public ControlFunctions {
protected:
  CGUIMessageWindowView* Window(int32_t number)
  {
    parts::core::CGUIComponent* part = engine.Table().FindComponent(number);
    return part ? dynamic_cast<CGUIMessageWindowView*>(part->GetView()) : nullptr;
  }
  // `count` int globals passed by reference; their indexes.
  std::vector<int32_t> Refs(int32_t count, std::vector<std::string>& pushes)
  {
    std::vector<int32_t> globals;
    for (int32_t i = 0; i < count; ++i) {
      pushes.push_back(p.Ref("int"));
      globals.push_back(p.LastGlobal());
    }
    return globals;
  }
  // Ints of the globals, after the run.
  std::vector<int32_t> Ints(const std::vector<int32_t>& globals) { return p.IntsAt(globals); }
};

TEST_F(MessageWindowFunctions, FreshWindowDefaults)
{
  std::vector<std::string> areaPushes{Int(3)};
  const std::vector<int32_t> area = Refs(4, areaPushes);
  p.Call(448, areaPushes);
  std::vector<std::string> spacePushes{Int(3)};
  const std::vector<int32_t> space = Refs(2, spacePushes);
  p.Call(456, spacePushes);
  const int32_t speed = p.Call(454, {Int(3)});
  const int32_t position = p.Call(450, {Int(3)});
  const int32_t red = p.Call(421, {Int(3)});
  const int32_t shown = p.Call(442, {Int(3)});
  const int32_t reached = p.Call(430, {Int(0)});  // no part: true
  const int32_t restarted = p.Call(431, {Int(0)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(Ints(area), (std::vector<int32_t>{10, 15, 0, 0}));
  EXPECT_EQ(Ints(space), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(p.IntAt(speed), 23);
  EXPECT_EQ(p.IntAt(position), 1);
  EXPECT_EQ(p.IntAt(red), 255);
  EXPECT_FALSE(p.BoolAt(shown));
  EXPECT_TRUE(p.BoolAt(reached));
  EXPECT_FALSE(p.BoolAt(restarted));
  ASSERT_NE(Window(3), nullptr);
}

TEST_F(MessageWindowFunctions, PropertiesRoundTrip)
{
  p.Call(420, {Int(4), Int(-5), Int(300), Int(7)});  // stored as given
  const int32_t g = p.Call(422, {Int(4)});
  const int32_t b = p.Call(423, {Int(4)});
  p.Call(424, {Int(4), Text("win")});
  const int32_t cg = p.Call(425, {Int(4)});
  p.Call(426, {Int(4), Text("flat")});
  const int32_t flat = p.Call(427, {Int(4)});
  p.Call(428, {Int(4), Int(12)});
  const int32_t wait = p.Call(429, {Int(4)});
  p.Call(433, {Int(4), Text("mark"), Int(2), Int(4), Int(100)});
  std::vector<std::string> markPushes{Int(4), p.Ref("string") + "\n  REF"};
  const int32_t markName = p.LastGlobal();
  const std::vector<int32_t> loop = Refs(3, markPushes);
  p.Call(434, markPushes);
  p.Call(435, {Int(4), Text("markflat")});
  const int32_t markFlat = p.Call(436, {Int(4)});
  p.Call(437, {Int(4), Int(1), Int(2), Int(3)});
  const int32_t mx = p.Call(438, {Int(4)});
  const int32_t my = p.Call(439, {Int(4)});
  const int32_t mz = p.Call(440, {Int(4)});
  p.Call(441, {Int(4), Bool(true)});
  const int32_t shown = p.Call(442, {Int(4)});
  p.Call(447, {Int(4), Int(100), Int(50), Int(400), Int(100)});
  p.Call(449, {Int(4), Int(5)});
  p.Call(451, {Int(4), Int(1), Int(30), Int(-5), Int(10), Int(300), Float(1.5f), Int(1), Int(2), Int(3), Float(2.0f)});
  std::vector<std::string> fontPushes{Int(4)};
  const std::vector<int32_t> font = Refs(5, fontPushes);
  fontPushes.push_back(p.Ref("float"));
  const std::vector<int32_t> edge = Refs(3, fontPushes);
  fontPushes.push_back(p.Ref("float"));
  p.Call(452, fontPushes);
  p.Call(453, {Int(4), Int(40)});
  const int32_t speed = p.Call(454, {Int(4)});
  p.Call(455, {Int(4), Int(2), Int(6)});
  p.Call(443, {Int(4), Text("hello"), Int(0), Text(""), Int(0), Int(0)});
  const int32_t text = p.Call(444, {Int(4)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntAt(g), 300);
  EXPECT_EQ(p.IntAt(b), 7);
  EXPECT_EQ(p.TextAt(cg), "win");
  EXPECT_EQ(p.TextAt(flat), "flat");
  EXPECT_EQ(p.IntAt(wait), 12);
  EXPECT_EQ(p.TextAt(markName), "mark");
  EXPECT_EQ(Ints(loop), (std::vector<int32_t>{2, 4, 100}));
  EXPECT_EQ(p.TextAt(markFlat), "markflat");
  EXPECT_EQ((std::vector<int32_t>{p.IntAt(mx), p.IntAt(my), p.IntAt(mz)}), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(p.BoolAt(shown));
  EXPECT_EQ(Ints(font), (std::vector<int32_t>{1, 30, 0, 10, 255}));  // colours clamped
  EXPECT_EQ(Ints(edge), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(p.IntAt(speed), 40);
  EXPECT_EQ(p.TextAt(text), "hello");
  CGUIMessageWindowView* window = Window(4);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetModel().GetTextArea(), (parts::controls::STextArea{100, 50, 400, 100}));
  EXPECT_EQ(window->GetModel().GetTextPosition(), 5);
  EXPECT_EQ(window->GetModel().GetCharSpacing(), 2);
  EXPECT_EQ(window->GetModel().GetLineSpacing(), 6);
}

// The wait frame is stored without marking the model: no rebuild follows.
TEST_F(MessageWindowFunctions, WaitFrameNeverMarksTheModel)
{
  p.Call(419, {Int(6), Bool(true)});
  p.Call(13, {Int(16), Bool(false), Bool(false), Float(1.0f), Float(1.0f)});
  p.Call(428, {Int(6), Int(30)});
  ASSERT_TRUE(p.Run(run));
  ASSERT_NE(Window(6), nullptr);
  EXPECT_FALSE(Window(6)->GetModel().IsChanged());
}

// The completion query is false in the call after a new text, even an empty one, until an
// update applied it; the same text again keeps the read state of the first call.
TEST_F(MessageWindowFunctions, TextCompletionAndReadState)
{
  const std::filesystem::path file = testing::TempDir() + "msgwin_" + std::to_string(getpid()) + ".msk";
  msgskip::CMsgSkip store;
  ASSERT_TRUE(store.Init(file.string(), 10));
  store.SetMessageRead(2);
  engine.readStore = &store;

  p.Call(13, {Int(16), Bool(false), Bool(false), Float(1.0f), Float(1.0f)});
  p.Call(443, {Int(8), Text(""), Int(0), Text(""), Int(0), Int(0)});  // equal: nothing
  const int32_t unchanged = p.Call(446, {Int(8)});
  p.Call(443, {Int(8), Text("x"), Int(2), Text(""), Int(0), Int(0)});  // read
  const int32_t afterSet = p.Call(446, {Int(8)});
  p.Call(443, {Int(8), Text("x"), Int(3), Text(""), Int(0), Int(0)});  // same text: read stays
  p.Call(13, {Int(16), Bool(false), Bool(false), Float(1.0f), Float(1.0f)});
  p.Call(445, {Int(8)});
  const int32_t finished = p.Call(446, {Int(8)});
  p.Call(443, {Int(8), Text("y"), Int(0), Text(""), Int(0), Int(0)});  // keeps read
  ASSERT_TRUE(p.Run(run));
  EXPECT_FALSE(p.BoolAt(unchanged));  // a fresh window's model is marked too
  EXPECT_FALSE(p.BoolAt(afterSet));
  EXPECT_TRUE(p.BoolAt(finished));
  ASSERT_NE(Window(8), nullptr);
  EXPECT_TRUE(Window(8)->GetModel().IsRead());
  engine.readStore = nullptr;
  std::filesystem::remove(file);
}

// The update call runs the program's speed factor and read colour inside itself: the
// program's stack and its local page are as they were when the call returns.
TEST_F(MessageWindowFunctions, UpdateRunsTheProgramsMessageFunctionsInsideTheCall)
{
  const std::filesystem::path file = testing::TempDir() + "msgwin_named_" + std::to_string(getpid()) + ".msk";
  msgskip::CMsgSkip store;
  ASSERT_TRUE(store.Init(file.string(), 10));
  store.SetReadLength("scene", 1, 3);
  engine.readStore = &store;

  parts::library::RegisterScriptLibraries();
  run.SetProgram(testsupport::parts::PartsEngineDeclarations() + R"(
global rateCalls: int
global colorCalls: int
global kept: int
global sum: int
function message::detail::GetMessageSpeedRate float()
  local scratch: int
  PUSH_GLOBAL_PAGE
  PUSH rateCalls
  INC
  F_PUSH 2.0
  RETURN
end
function message::detail::GetReadMessageTextColor void(r: ref int, g: ref int, b: ref int)
  PUSH_GLOBAL_PAGE
  PUSH colorCalls
  INC
  PUSH_LOCAL_PAGE
  PUSH g
  REFREF
  PUSH 7
  ASSIGN
  POP
  RETURN
end
function main int()
  local keep: int
  PUSH_LOCAL_PAGE
  PUSH keep
  PUSH 77
  ASSIGN
  POP
  PUSH 5
  S_PUSH "abc"
  PUSH 0
  S_PUSH "scene"
  PUSH 1
  PUSH 3
  CALLHLL PartsEngine Parts_SetMessageWindowText
  PUSH_GLOBAL_PAGE
  PUSH sum
  PUSH 40
  PUSH_GLOBAL_PAGE
  PUSH kept
  PUSH 16
  PUSH 0
  PUSH 0
  F_PUSH 1.0
  F_PUSH 1.0
  CALLHLL PartsEngine Parts_Update
  PUSH_LOCAL_PAGE
  PUSH keep
  REF
  ASSIGN
  POP
  PUSH 2
  ADD
  ASSIGN
  POP
  PUSH 0
  RETURN
end
)");
  ASSERT_TRUE(run.InitAndRun());
  for (const std::string& text : run.Shown()) EXPECT_EQ(text.rfind("main関数の処理が終わりました", 0), 0u) << text;
  EXPECT_EQ(run.Global(0), 1);   // asked once, when the model was applied
  EXPECT_EQ(run.Global(1), 1);   // read before under its name
  EXPECT_EQ(run.Global(2), 77);  // the local page survived
  EXPECT_EQ(run.Global(3), 42);  // values pushed before the call were still there
  CGUIMessageWindowView* window = Window(5);
  ASSERT_NE(window, nullptr);
  auto* text = dynamic_cast<parts::sprites::CGUIPartsView*>(window->GetTextPart().GetView());
  ASSERT_NE(text, nullptr);
  parts::sprites::CTextSprite* sprite = text->GetTextSprite(1);
  EXPECT_EQ(sprite->GetMsPerChar(), 46);
  const int32_t* color = sprite->GetCharProperty().color;
  EXPECT_EQ((std::vector<int32_t>{color[0], color[1], color[2], color[3]}), (std::vector<int32_t>{255, 7, 255, 255}));
  engine.readStore = nullptr;
  std::filesystem::remove(file);
}

}  // namespace
