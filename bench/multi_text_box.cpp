// links: parts_controls graphics_glrenderer graphics_viewtrans graphics_graph platform_gpu testsupport
// A focused multi-line text box holding 20,000 characters (400 lines of 50, code page 932
// from the real text-surface manager with a test font pack, on the headless GL context),
// per frame: one character typed at the end of the text (a line feed after every 50),
// the box's update (the text entry read, the text and its highlight handed on, the caret
// scrolled into view) and its drawing into the sprite queue; against the text sprite's
// own per-frame cost for the same text seen through the same area (its layout and
// drawing). Every 1,000 frames the box gets its 20,000 characters back, outside the timing.
// Goal: at most 1.5.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_main.h"
#include "bench/control_scene.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "parts/controls/control_keys.h"
#include "parts/controls/control_services.h"
#include "parts/controls/multi_text_box_view.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/sprites/parts_view.h"
#include "parts/sprites/sprite_surface.h"
#include "parts/sprites/text_sprite.h"
#include "testsupport/parts/scripted_text_entry.h"

namespace {

constexpr int kW = 1280, kH = 720, kLines = 400, kColumns = 50, kBoxW = 640, kBoxH = 400, kRefill = 1000;

std::string Text()
{
  std::string text;
  for (int row = 0; row < kLines; ++row) {
    for (int c = 0; c < kColumns; ++c)
      if (c % 2)
        text += std::string{char(0x82), char(0x9F + (row + c) % 83)};
      else
        text += char('A' + (row + c) % 26);
    if (row + 1 < kLines) text += '\n';
  }
  return text;
}

struct Setup {
  Setup()
  {
    controlServices.textEntry = [this] { return &entry; };
    scene.spriteServices.controls = &controlServices;
    const parts::sprites::CCharSpriteProperty font(256, 16, 255, 255, 255, 0.0f, 0.0f, 0, 0, 0);

    view = &scene.MakePart<parts::controls::CGUIMultiTextBoxView>(box, parts::controls::kMultiTextBoxViewType);
    auto& model = view->GetModel();
    model.SetCharProperty(font);
    model.SetMaxChars(1 << 20);
    model.SetSize(kBoxW, kBoxH);
    Step();
    view->SetFocus(true);
    view->BeginInput();
    Refill();
    boxText = dynamic_cast<parts::sprites::CGUIPartsView&>(*view->GetTextPart().GetView()).GetTextSprite(1);

    // The peer: the same text through the same area, scrolled to the end as the box is.
    text = new parts::sprites::CTextSprite(scene.spriteServices);
    text->SetCharProperty(font);
    text->SetShowLineBreaks(true);
    text->SetText(Text());
    const parts::sprites::SArea area = boxText->GetSurfaceArea();
    text->SetSurfaceArea(area.x, area.y, area.width, area.height);
  }
  // The 20,000 characters again, the caret at their end.
  void Refill()
  {
    view->GetModel().SetText(Text());
    Step();
    // Ctrl+End, as the background part hands keys on.
    parts::core::CGUIComponent& background = view->GetBackgroundPart();
    const auto send = [&](const parts::core::IEventArgs& args) { background.GetSubject().Notify(args, &background); };
    send(parts::core::SKeyDownEventArgs(parts::controls::kKeyCtrl));
    send(parts::core::SKeyDownEventArgs(parts::controls::kKeyEnd));
    send(parts::core::SKeyPressEventArgs(parts::controls::kKeyEnd));
    send(parts::core::SKeyUpEventArgs(parts::controls::kKeyEnd));
    send(parts::core::SKeyUpEventArgs(parts::controls::kKeyCtrl));
    Step();
  }
  void Step()
  {
    float ox = 0, oy = 0;
    box->Update(16, false, state, ox, oy);
    box->GetView()->Draw();
    scene.gl.scene->ClearQueue();
  }
  bench::CControlScene scene{kW, kH, "brenvik-bench-multi-text-box.fnl"};
  testsupport::parts::ScriptedTextEntry entry;
  parts::controls::SControlServices controlServices;  // named in the scene's sprite services
  common::CRef<parts::core::CGUIComponent> box;
  parts::controls::CGUIMultiTextBoxView* view = nullptr;
  parts::sprites::CTextSprite* boxText = nullptr;
  parts::sprites::CTextSprite* text = nullptr;
  parts::core::SDrawState state{kW, kH};
};

Setup& S()
{
  static Setup setup;
  return setup;
}

void TypeAtTheEnd(benchmark::State& st)
{
  Setup& s = S();
  int frame = 0;
  for (auto _ : st) {
    if (++frame % kRefill == 0) {
      st.PauseTiming();
      s.Refill();
      st.ResumeTiming();
    }
    // Lines of 50 characters, as the text's own.
    s.entry.typed = frame % kColumns == 0 ? std::string("\n")
                    : frame % 2           ? std::string("a")
                                          : std::string{char(0x82), char(0xA0)};
    s.Step();
  }
}

void TextSpriteFrame(benchmark::State& st)
{
  Setup& s = S();
  for (auto _ : st) {
    s.text->SetDrawState(s.state);
    s.text->Draw();
    s.scene.gl.scene->ClearQueue();
  }
}

// The box's text and the text sprite lay out the same text through the same area the same
// way; a character typed lands at the end of the box's text.
void CheckOutputs()
{
  Setup& s = S();
  s.text->SetDrawState(s.state);
  s.text->Draw();
  s.scene.gl.scene->ClearQueue();
  bench::Require(s.text->RunCount() > 0, "the text sprite lays out nothing");
  bench::RequireSame(s.boxText->RunCount(), s.text->RunCount(), "runs laid out");
  bench::RequireSame(s.boxText->GetVisibleHeight(), s.text->GetVisibleHeight(), "visible height");
  const size_t before = s.view->GetModel().GetText().size();
  s.entry.typed = std::string("a");  // not from a literal: GCC 12 misreads that form at -O3
  s.Step();
  const std::string& after = s.view->GetModel().GetText();
  bench::Require(after.size() == before + 1 && after.back() == 'a', "the typed character is not at the end");
  s.Refill();
  bench::Checked("the box and the text sprite lay out the same runs; typing appends");
}

BENCHMARK(TypeAtTheEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextSpriteFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nMulti-line text box, our time / peer time:\n");
  reporter.PrintMinMedianRatio("typing at 20,000 characters (goal 1.5)", "TypeAtTheEnd", "TextSpriteFrame");
  benchmark::Shutdown();
  // The parts and sprites let go of their drawables before the renderer.
  S().box.Reset();
  S().text->Release();
  S().scene.surfaces.ReleaseAllDrawables();
  return 0;
}
