// links: parts_controls graphics_glrenderer graphics_viewtrans graphics_graph platform_gpu testsupport
// A message window revealing 300 characters of marked-up text (the real text-surface
// manager with a test font pack, on the headless GL context), per frame: the window part's
// update (its three children placed, tinted and stepped) and its drawing into the sprite
// queue, against the text sprite's own per-frame cost for the same text at the same speed
// (its clock, layout and drawing). Both start their reveal again every 400 frames. Before
// timing, both must show the same area of text the same number of frames in.
// Goal: at most 1.5.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_main.h"
#include "bench/control_scene.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "parts/controls/message_window_view.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/sprites/parts_view.h"
#include "parts/sprites/sprite_surface.h"
#include "parts/sprites/text_sprite.h"

namespace {

constexpr int kW = 1280, kH = 720, kCharacters = 300, kRestart = 400;

// 300 characters in rows of 30, every tenth character red through a font tag.
std::string Text()
{
  std::string text;
  for (int i = 0; i < kCharacters; ++i) {
    if (i > 0 && i % 30 == 0) text += '\n';
    const std::string c = i % 2 ? std::string{char(0x82), char(0x9F + i % 83)} : std::string(1, char('A' + i % 26));
    text += i % 10 == 0 ? "${font r=255 g=0 b=0}" + c + "${/font}" : c;
  }
  return text;
}

struct Setup {
  Setup()
  {
    const parts::sprites::CCharSpriteProperty font(256, 16, 255, 255, 255, 0.0f, 0.0f, 0, 0, 0);

    view = &scene.MakePart<parts::controls::CGUIMessageWindowView>(window, parts::controls::kMessageWindowViewType);
    view->GetModel().SetCharProperty(font);
    view->GetModel().SetCharSpeed(1);
    view->GetModel().SetKeyWaitMarkShow(true);
    view->SetText(Text(), 0, "", 0, 0);
    Step();  // the model applied once
    windowText = dynamic_cast<parts::sprites::CGUIPartsView&>(*view->GetTextPart().GetView()).GetTextSprite(1);

    text = new parts::sprites::CTextSprite(scene.spriteServices);
    text->SetTagProcessing(true);
    text->SetCharProperty(font);
    text->SetTextPosition(7);
    text->SetLineSpacing(3);
    text->SetMsPerChar(1);
    text->SetText(Text());
  }
  void Step()
  {
    float ox = 0, oy = 0;
    window->Update(1, false, state, ox, oy);
    window->GetView()->Draw();
    scene.gl.scene->ClearQueue();
  }
  bench::CControlScene scene{kW, kH, "brenvik-bench-message-window.fnl"};
  common::CRef<parts::core::CGUIComponent> window;
  parts::controls::CGUIMessageWindowView* view = nullptr;
  parts::sprites::CTextSprite* windowText = nullptr;
  parts::sprites::CTextSprite* text = nullptr;
  parts::core::SDrawState state{kW, kH};
};

Setup& S()
{
  static Setup setup;
  return setup;
}

void WindowFrame(benchmark::State& st)
{
  Setup& s = S();
  int frame = 0;
  s.windowText->ResetTime();
  for (auto _ : st) {
    if (++frame % kRestart == 0) s.windowText->ResetTime();
    s.Step();
  }
}

void TextSpriteFrame(benchmark::State& st)
{
  Setup& s = S();
  int frame = 0;
  s.text->ResetTime();
  for (auto _ : st) {
    if (++frame % kRestart == 0) s.text->ResetTime();
    s.text->AddTime(1);
    s.text->SetDrawState(s.state);
    s.text->Draw();
    s.scene.gl.scene->ClearQueue();
  }
}

// The window's text and the text sprite, the same number of frames into their reveal, must
// have laid out the same visible area, neither empty, and both have queued their drawing.
void CheckOutputs()
{
  Setup& s = S();
  s.windowText->ResetTime();
  s.text->ResetTime();
  size_t windowQueued = 0, textQueued = 0;
  for (int frame = 0; frame < 150; ++frame) {
    float ox = 0, oy = 0;
    s.window->Update(1, false, s.state, ox, oy);
    s.window->GetView()->Draw();
    windowQueued = s.scene.gl.scene->GetQueue().size();
    s.scene.gl.scene->ClearQueue();
    s.text->AddTime(1);
    s.text->SetDrawState(s.state);
    s.text->Draw();
    textQueued = s.scene.gl.scene->GetQueue().size();
    s.scene.gl.scene->ClearQueue();
  }
  bench::Require(windowQueued > 0 && textQueued > 0, "a side queued nothing to draw");
  bench::Require(s.text->GetVisibleWidth() > 0 && s.text->GetVisibleHeight() > 0, "the text shows nothing");
  bench::RequireSame(s.windowText->GetVisibleWidth(), s.text->GetVisibleWidth(), "visible width after 150 frames");
  bench::RequireSame(s.windowText->GetVisibleHeight(), s.text->GetVisibleHeight(), "visible height after 150 frames");
  bench::Checked("the window's text and the text sprite show the same area after 150 frames");
}

BENCHMARK(WindowFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextSpriteFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nMessage window, our time / peer time:\n");
  reporter.PrintMinMedianRatio("300 characters revealing (goal 1.5)", "WindowFrame", "TextSpriteFrame");
  benchmark::Shutdown();
  // The parts and sprites let go of their drawables before the renderer.
  S().window.Reset();
  S().text->Release();
  S().scene.surfaces.ReleaseAllDrawables();
  return 0;
}
