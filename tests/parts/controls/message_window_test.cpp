// The message window: its children filled from the model (default picture and mark, CG,
// loop mark), the text's reveal speed, anchor and read colour from faked program calls, the
// tint and fade from the draw state, the read state rules, and its stored forms.
#include <array>

#include "controls_fixture.h"
#include "datafiles/definitions/reader.h"
#include "parts/controls/message_program.h"
#include "parts/controls/message_window_view.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/loop_cg_sprite.h"
#include "testsupport/parts/message_window_record.h"

namespace controls_test {
namespace {

using namespace parts::core;
using parts::construction::CConstructionSprite;
using parts::controls::CGUIMessageWindowModel;
using parts::controls::CGUIMessageWindowView;
using parts::sprites::CGUIPartsView;
using parts::sprites::CTextSprite;
namespace pc = parts::construction;

// Drives a message window part whose program calls are faked, and reads back what the window hands
// to its background, mark and text children. Tests change the model or call SetText, run a frame
// that applies the changes, and then look at the children's sprites and part data. The fakes read
// the fixture's fields when they are called, so a test can set these at any time. Stored forms are
// checked on the model, and once through a whole view.
class MessageWindow : public ControlsTest {
protected:
  void SetUp() override
  {
    ControlsTest::SetUp();
    parts::controls::SMessageProgram program;
    // The calls are counted, so a test can tell a frame that applies the model from one that does
    // not.
    program.speedRate = [this] {
      ++rateCalls;
      return rate;
    };
    program.readColor = [this](int32_t& r, int32_t& g, int32_t& b) {
      r = readColor[0];
      g = readColor[1];
      b = readColor[2];
    };
    program.isMessageRead = [this](int32_t message) { return message == readMessage; };
    // Only "seen" with id 1 counts as read, and only up to a length of 5. The read state cases use
    // both sides of that limit.
    program.isNamedMessageRead = [](const std::string& name, int32_t id, int32_t length) {
      return name == "seen" && id == 1 && length <= 5;
    };
    // The program and the colour array are in place before the part is made, so the window finds
    // them from its first frame on.
    m_controls.messageProgram = std::move(program);
    m_host.arrays[Sjis("Ｅ＿メッセージウィンドウ.明るさ乗算色")] = {0, 0, 0};
    part = MakePart(10);
    view = dynamic_cast<CGUIMessageWindowView*>(part->GetView());
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override
  {
    // The part is released before the base takes down the services it was made with.
    part.Reset();
    ControlsTest::TearDown();
  }

  static CGUIPartsView& PlainOf(CGUIComponent& child) { return *dynamic_cast<CGUIPartsView*>(child.GetView()); }
  CTextSprite& Text() const { return *PlainOf(view->GetTextPart()).GetTextSprite(1); }
  // Gives whatever sprite fills state 1 of a child, as the base type. Callers cast it or ask for
  // its kind, because a model change can replace the sprite by one of another kind.
  parts::sprites::CSprite* Slot(CGUIComponent& child) const { return PlainOf(child).GetHolder().GetSprite(1); }
  const SModelData& Data(CGUIComponent& child) const { return child.GetModel().Data(); }
  // One frame with the message-window factors of the draw state.
  void FrameWith(float brightness, float alpha)
  {
    SDrawState state(1280, 720);
    state.SetMessageWindowBrightness(brightness);
    state.SetMessageWindowAlpha(alpha);
    part->Update(16, false, state, 0.0f, 0.0f);
  }

  common::CRef<CGUIComponent> part;
  CGUIMessageWindowView* view = nullptr;
  float rate = 2.0f;
  int32_t rateCalls = 0;
  // Two values lie outside 0 to 255 on purpose, for the clamping of the read colour.
  std::array<int32_t, 3> readColor{300, -5, 10};
  int32_t readMessage = 4;
};

// Without a CG name the background is drawn by construction steps and the mark is a text sprite.
// The window's size is the size of that background.
TEST_F(MessageWindow, FreshWindowShowsTheDefaultPictureAndMark)
{
  view->GetModel().SetKeyWaitMarkShow(true);
  Frame(*part.Get());
  auto* face = dynamic_cast<CConstructionSprite*>(Slot(view->GetBackgroundPart()));
  ASSERT_NE(face, nullptr);
  const auto& steps = face->GetProcessList().steps;
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps[0].dest.width, 1024);
  EXPECT_EQ(steps[0].dest.height, 256);
  // The flag keeps the loop from passing when there is no gradient step at all. The colours are
  // the default grey of 200 plus and minus 10.
  bool gradient = false;
  for (const auto& step : steps) {
    if (step.command != pc::kGradient) continue;
    gradient = true;
    EXPECT_EQ(step.color1.r, 210);
    EXPECT_EQ(step.color2.r, 190);
  }
  EXPECT_TRUE(gradient);
  EXPECT_EQ(view->GetWidth(1), 1024);
  EXPECT_EQ(view->GetHeight(1), 256);

  CTextSprite* mark = PlainOf(view->GetMarkPart()).GetTextSprite(1);
  EXPECT_EQ(mark->GetText(), Sjis("▼"));
  EXPECT_EQ(mark->GetCharProperty().fontSize, 24);
  EXPECT_FLOAT_EQ(mark->GetCharProperty().edge, 1.0f);
  EXPECT_TRUE(Data(view->GetMarkPart()).show);

  EXPECT_EQ(Data(view->GetTextPart()).x, 10.0f);
  EXPECT_EQ(Data(view->GetTextPart()).y, 15.0f);
  // The default 23 ms per character times the program's rate of 2.
  EXPECT_EQ(Text().GetMsPerChar(), 46);
  EXPECT_TRUE(Text().GetTagProcessing());
  EXPECT_EQ(Text().GetCharProperty().fontSize, 26);
  EXPECT_EQ(rateCalls, 1);
  Frame(*part.Get());
  EXPECT_EQ(rateCalls, 1);  // asked only when the model is applied
}

// The position, 1 to 9 by rows, picks a point of the text area and also becomes the part's origin
// mode. Position 5 gives (100 + 400 / 2, 50 + 100 / 2) = (300, 100), and 9 gives the far corner
// (500, 150).
TEST_F(MessageWindow, TextAnchorAndRowAlignment)
{
  struct Case {
    int32_t position;
    float x, y;
    int32_t rows;
  };
  // Area (100, 50, 400, 100); halves of odd sizes round down.
  const Case cases[] = {{1, 100, 50, 7}, {5, 300, 100, 8}, {9, 500, 150, 9}, {6, 500, 100, 9}, {2, 300, 50, 8}};
  view->GetModel().SetTextArea(100, 50, 400, 100);
  for (const Case& c : cases) {
    view->GetModel().SetTextPosition(c.position);
    Frame(*part.Get());
    EXPECT_EQ(Data(view->GetTextPart()).x, c.x) << c.position;
    EXPECT_EQ(Data(view->GetTextPart()).y, c.y) << c.position;
    EXPECT_EQ(Data(view->GetTextPart()).originMode, c.position);
    // For the rows only the column of the position counts: left gives 7, middle 8, right 9. So 6
    // and 9 both give 9.
    EXPECT_EQ(Text().GetTextPosition(), c.rows) << c.position;
  }
  view->GetModel().SetTextArea(0, 0, 5, 3);
  view->GetModel().SetTextPosition(5);
  Frame(*part.Get());
  // Whole-number halves: 5 / 2 = 2 and 3 / 2 = 1.
  EXPECT_EQ(Data(view->GetTextPart()).x, 2.0f);
  EXPECT_EQ(Data(view->GetTextPart()).y, 1.0f);
  // Any other position leaves the text part where it was.
  view->GetModel().SetTextPosition(0);
  Frame(*part.Get());
  EXPECT_EQ(Data(view->GetTextPart()).x, 2.0f);
  // The window's origin mode moves every child with the window.
  part->GetModel().Set(&SModelData::originMode, 5);
  view->GetModel().SetTextPosition(1);
  Frame(*part.Get());
  EXPECT_EQ(Data(view->GetBackgroundPart()).x, -512.0f);
  EXPECT_EQ(Data(view->GetTextPart()).y, -128.0f);
}

TEST_F(MessageWindow, SetTextRestartsTheRevealAndKeepsOrTakesTheReadState)
{
  view->SetText("abc", 0, "", 0, 0);
  Frame(*part.Get(), 100);
  const int32_t elapsed = Text().GetElapsedTime();
  EXPECT_GT(elapsed, 0);
  // The message number is one that counts as read, yet the state stays unread: an equal text ends
  // the call before the read check has any effect.
  view->SetText("abc", readMessage, "", 0, 0);  // equal: no restart, read unchanged
  EXPECT_EQ(Text().GetElapsedTime(), elapsed);
  EXPECT_FALSE(view->GetModel().IsRead());

  struct Case {
    const char* text;
    int32_t number;
    const char* name;
    int32_t length;
    bool read;
  };
  // The order matters. "c" has neither number nor name and keeps the true left by "b", and "f"
  // follows a read text so that its false is a real change. Its number 4 alone would be read, but
  // length 6 is past what the named check accepts.
  const Case cases[] = {
      {"b", 4, "", 0, true},       // read by number
      {"c", 0, "", 0, true},       // neither: kept
      {"d", 3, "", 0, false},      // unread number
      {"e", 0, "seen", 5, true},   // by name
      {"f", 4, "seen", 6, false},  // the name's answer wins
  };
  for (const Case& c : cases) {
    view->SetText(c.text, c.number, c.name, 1, c.length);
    // The reveal restarts within SetText, with no frame between. Completion stays false until a
    // frame has applied the text.
    EXPECT_EQ(Text().GetElapsedTime(), 0) << c.text;
    EXPECT_EQ(view->GetModel().IsRead(), c.read) << c.text;
    EXPECT_FALSE(view->IsTextDisplayComplete()) << c.text;  // not applied yet
  }
}

// The program's (300, -5, 10) arrives as (255, 0, 10) with alpha 255. It replaces the model's
// colour only in the sprite, so the next unread text shows the model's own colour again.
TEST_F(MessageWindow, ReadTextTakesTheProgramsColourClamped)
{
  view->GetModel().SetCharProperty({0, 20, 1, 2, 3, 0.0f, 0.0f, 0, 0, 0});
  view->SetText("read", readMessage, "", 0, 0);
  Frame(*part.Get());
  const int32_t* color = Text().GetCharProperty().color;
  EXPECT_EQ((std::array<int32_t, 4>{color[0], color[1], color[2], color[3]}),
            (std::array<int32_t, 4>{255, 0, 10, 255}));
  EXPECT_EQ(Text().GetText(), "read");
  view->SetText("new", 3, "", 0, 0);
  Frame(*part.Get());
  EXPECT_EQ(Text().GetCharProperty().color[0], 1);
}

TEST_F(MessageWindow, TintAndAlphaFollowTheDrawState)
{
  struct Case {
    bool active;
    float brightness, alpha;
    int32_t mul, alphaOut;
  };
  // An inactive window scales its inactive colour, 128 * 0.5 = 64, and an active one scales white,
  // 255 * 0.5 = 127.5, cut to 127. The array set to zeros in SetUp is the dark end of the scale.
  // Alpha is clamped to 0 to 1 first, so 1.2 gives 255 and -0.5 gives 0.
  const Case cases[] = {{false, 0.5f, 1.2f, 64, 255},
                        {false, 1.0f, -0.5f, 128, 0},
                        {true, 0.5f, 0.5f, 127, 127},
                        {true, 0.0f, 1.0f, 0, 255}};
  view->GetModel().SetInactiveColor(128, 128, 128);
  for (const Case& c : cases) {
    view->GetModel().SetActive(c.active);
    FrameWith(c.brightness, c.alpha);
    const SModelData& d = Data(view->GetBackgroundPart());
    EXPECT_EQ((std::array<int32_t, 3>{d.mulColor[0], d.mulColor[1], d.mulColor[2]}),
              (std::array<int32_t, 3>{c.mul, c.mul, c.mul}))
        << c.brightness;
    EXPECT_EQ(d.alpha, c.alphaOut) << c.alpha;
  }
  // A hidden window keeps what it had.
  SDrawState hidden(1280, 720);
  hidden.SetShown(false);
  hidden.SetMessageWindowAlpha(0.0f);
  part->Update(16, false, hidden, 0.0f, 0.0f);
  // The last case left 255. The state's alpha of 0 would have replaced it if a hidden window were
  // still updated.
  EXPECT_EQ(Data(view->GetBackgroundPart()).alpha, 255);
}

TEST_F(MessageWindow, PicturesAndMarksFromTheModel)
{
  const std::string cg = Sjis("btn／通常");  // 32 x 16
  view->GetModel().SetCGName(cg);
  // The numbers after the name are the loop's first number, its count and its time. A count of 0
  // gives a still CG, and the count of 4 below turns the same name into a loop sprite.
  view->GetModel().SetKeyWaitMarkCG(cg, 0, 0, 0);
  view->GetModel().SetKeyWaitMarkPos(5, 6, 7);
  Frame(*part.Get());
  EXPECT_EQ(Slot(view->GetBackgroundPart())->GetType(), parts::sprites::kCGSpriteKind);
  EXPECT_EQ(view->GetWidth(1), 32);
  EXPECT_EQ(Slot(view->GetMarkPart())->GetType(), parts::sprites::kCGSpriteKind);
  EXPECT_EQ(Data(view->GetMarkPart()).x, 5.0f);
  EXPECT_EQ(Data(view->GetMarkPart()).z, 7);
  // Giving the mark a picture does not show it. That takes SetKeyWaitMarkShow.
  EXPECT_FALSE(Data(view->GetMarkPart()).show);

  view->GetModel().SetKeyWaitMarkCG(cg, 0, 4, 0);
  Frame(*part.Get());
  EXPECT_EQ(Slot(view->GetMarkPart())->GetType(), parts::sprites::kLoopCGSpriteKind);

  // A flat name nobody knows: the CG is shown, but the size follows the flat name.
  view->GetModel().SetFlatName("noflat");
  part->GetModel().Set(&SModelData::originMode, 9);
  Frame(*part.Get());
  EXPECT_EQ(Slot(view->GetBackgroundPart())->GetType(), parts::sprites::kCGSpriteKind);
  EXPECT_EQ(view->GetWidth(1), 0);
  // With origin mode 9 the children move back by the window's full size. That size is 0 here, so x
  // stays 0 although the CG itself is 32 wide.
  EXPECT_EQ(Data(view->GetBackgroundPart()).x, 0.0f);
}

// A restored window does not play its text again: the reveal is complete and the text is in the
// sprite right after Load, without a frame. The mark was saved while shown and still comes back
// hidden.
TEST_F(MessageWindow, LoadShowsTheWholeTextWithTheMarkHidden)
{
  CGUIMessageWindowModel& m = view->GetModel();
  m.SetText("saved text", 0, "", 0, 0);
  m.SetKeyWaitMarkShow(true);
  m.SetTextArea(1, 2, 3, 4);
  Frame(*part.Get());
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(view->Save(out));
  const std::vector<uint8_t>& bytes = out.GetBytes();

  auto restored = MakePart(10);
  auto* back = dynamic_cast<CGUIMessageWindowView*>(restored->GetView());
  fileimage::CFileImageAnalyser in(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_TRUE(back->Load(in, 1));
  EXPECT_FALSE(back->GetModel().GetKeyWaitMark().shown);
  EXPECT_EQ(back->GetModel().GetTextArea(), (parts::controls::STextArea{1, 2, 3, 4}));
  EXPECT_TRUE(back->IsTextDisplayComplete());
  EXPECT_EQ(PlainOf(back->GetTextPart()).GetTextSprite(1)->GetText(), "saved text");

  // The cuts cover an empty record, a single byte, the middle and one byte short of the end. Load
  // has to fail at each of them.
  for (size_t cut : {size_t{0}, size_t{1}, bytes.size() / 2, bytes.size() - 1}) {
    fileimage::CFileImageAnalyser shortRecord(bytes.data(), static_cast<int>(cut));
    EXPECT_FALSE(CGUIMessageWindowModel().Load(shortRecord)) << cut;
  }
}

TEST(MessageWindowModel, DumpAndDefinitionText)
{
  CGUIMessageWindowModel m;
  m.SetActive(true);
  // 300 is out of range for a colour, but the model keeps it unchanged through Dump and LoadEX.
  m.SetInactiveColor(1, 2, 300);
  m.SetCGName("win");
  m.SetKeyWaitMarkCG("mark", 1, 2, 3);
  m.SetKeyWaitMarkPos(4, 5, 6);
  m.SetText(Sjis("一\"行\n"), 0, "", 0, 0);
  // The flat wait frame has no line in the dump, so the model loaded from that text has 0 and not
  // 9.
  m.SetFlatWaitFrame(9);
  std::string text;
  m.Dump("", text);
  EXPECT_EQ(common::ToUtf8(text),
            "アクティブ = 1\r\n非アクティブ時の乗算カラー = [1, 2, 300]\r\nＣＧ名 = \"win\"\r\nフラット名 = \"\"\r\n"
            "キー待ちマーク\r\n*\tＣＧ名 = \"mark\"\r\n*\tフラット名 = \"\"\r\n*\tループＣＧ開始番号 = 1\r\n"
            "*\tループＣＧ枚数 = 2\r\n*\tループＣＧ切り替え時間 = 3\r\n*\t座標 = [4, 5, 6]\r\n"
            "テキスト = \"一\\\"行\\n\"\r\nテキストエリア = [10, 15, 0, 0]\r\nテキスト位置 = 1\r\n"
            "フォントタイプ = 0\r\nフォントサイズ = 26\r\nフォント色 = [255, 255, 255]\r\n"
            "フォント太さ = 0.000000\r\nフォント縁取り = 0.000000\r\nフォント縁取り色 = [0, 0, 0]\r\n"
            "字速度 = 23\r\n文字間隔 = 0\r\n行間隔 = 3\r\n既読判定 = 0\r\n");

  const auto load = [](const std::string& lines) {
    const std::string body = Sjis("A\r\n") + lines;
    IEXReader* reader =
        exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    CGUIMessageWindowModel loaded;
    // Shown before loading, so that the later check proves LoadEX hides the mark.
    loaded.SetKeyWaitMarkShow(true);
    // The lambda returns a model, and the ASSERT macros work only in functions returning void.
    // Hence an EXPECT, with an if to guard the reader.
    EXPECT_NE(reader, nullptr);
    if (reader) {
      EXPECT_TRUE(loaded.LoadEX(reader->GetTree("A")));
      reader->Release();
    }
    return loaded;
  };
  std::string lines;
  // With this prefix the window's lines become children of A, and the mark's lines go one level
  // deeper, under their own node.
  m.Dump("*\t", lines);
  const CGUIMessageWindowModel loaded = load(lines);
  EXPECT_TRUE(loaded.IsActive());
  EXPECT_EQ(loaded.GetInactiveColor()[2], 300);
  EXPECT_EQ(loaded.GetKeyWaitMark().cgName, "mark");
  EXPECT_EQ(loaded.GetKeyWaitMark().loopTime, 3);
  EXPECT_EQ(loaded.GetKeyWaitMark().z, 6);
  EXPECT_FALSE(loaded.GetKeyWaitMark().shown);
  EXPECT_EQ(loaded.GetText(), m.GetText());
  EXPECT_EQ(loaded.GetTextArea(), m.GetTextArea());
  EXPECT_EQ(loaded.GetLineSpacing(), 3);
  EXPECT_EQ(loaded.GetFlatWaitFrame(), 0);
  EXPECT_TRUE(loaded.IsChanged());

  // Missing keys read 0 and an absent mark node gives the mark's defaults.
  const CGUIMessageWindowModel sparse = load(Sjis("*\tテキスト = \"x\"\r\n"));
  // A missing speed is read as 0, not as the 23 a new model starts with. The text area likewise
  // loses its default of (10, 15).
  EXPECT_EQ(sparse.GetCharSpeed(), 0);
  EXPECT_EQ(sparse.GetTextArea(), (parts::controls::STextArea{0, 0, 0, 0}));
  EXPECT_EQ(sparse.GetKeyWaitMark().cgName, "");
  EXPECT_EQ(sparse.GetInactiveColor()[0], 0);
}

// The record as the test-side writer lays it out loads with the writer's values, and the
// committed fuzz seeds are the writer's files.
TEST(MessageWindowModel, TheWritersRecordLoads)
{
  const std::vector<uint8_t> bytes = testsupport::parts::MessageWindowRecord();
  fileimage::CFileImageAnalyser in(bytes.data(), static_cast<int>(bytes.size()));
  CGUIMessageWindowModel m;
  ASSERT_TRUE(m.Load(in));
  // The writer lays the record out separately from Save, so a field that Save and Load both get
  // wrong in the same way would still show up here.
  EXPECT_TRUE(in.IsEnd());
  EXPECT_TRUE(m.IsActive());
  // -1 comes through as stored; loading does not clamp the inactive colour.
  EXPECT_EQ(m.GetInactiveColor()[1], -1);
  EXPECT_EQ(m.GetFlatName(), "fl");
  EXPECT_EQ(m.GetKeyWaitMark().flatName, "mf");
  EXPECT_EQ(m.GetKeyWaitMark().loopTime, 100);
  EXPECT_EQ(m.GetKeyWaitMark().z, 7);
  EXPECT_EQ(m.GetText(), "hi\n");
  EXPECT_EQ(m.GetTextArea(), (parts::controls::STextArea{8, 9, 10, 11}));
  EXPECT_EQ(m.GetTextPosition(), 5);
  EXPECT_EQ(m.GetCharProperty().color[0], 1);  // stored blue, green, red
  EXPECT_EQ(m.GetCharProperty().edgeColor[2], 6);
  EXPECT_EQ(m.GetCharSpeed(), 30);
  EXPECT_EQ(m.GetLineSpacing(), 4);
  EXPECT_TRUE(m.IsRead());
  // The check passes when the returned list is empty.
  EXPECT_EQ(
      testsupport::seeds::CheckSeedCorpus("message_window_record", testsupport::parts::MessageWindowRecordSeeds()),
      std::vector<std::string>{});
}

}  // namespace
}  // namespace controls_test
