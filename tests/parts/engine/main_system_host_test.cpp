// The parts engine over the main system: the host's renderer purge and the controls' text
// entry over the main window's text input, each reached through the main system and
// answering nothing without it.
#include <gtest/gtest.h>

#include "contracts/mainsystem/guids.h"
#include "parts/engine/main_system_host.h"
#include "parts/engine/window_text_entry.h"
#include "services/textinput/input_string.h"
#include "tests/services/present/recording_graph_engine.h"

namespace {

class RecordingMethod final : public korv40::IInputMethod {
public:
  void SetFont(const korv40::CompositionFont&) override {}
  void SetPosition(int, int) override {}
  void Open() override { calls.push_back("Open"); }
  void Close() override { calls.push_back("Close"); }
  std::string CompositionText() override { return {}; }
  int CompositionCursor() override { return 0; }

  std::vector<std::string> calls;
};

class RendererSystem final : public IMainSystem {
public:
  void* GetInterface(const GUID* g) override
  {
    if (*g == guids::IGraphEngine && withRenderer) {
      engine.AddRef();  // as the window hands it out
      return static_cast<IGraphEngine*>(&engine);
    }
    if (*g == guids::CInputString) return &input;
    return nullptr;
  }

  bool withRenderer = true;
  present_test::RecordingGraphEngine engine;
  RecordingMethod method;
  korv40::CInputString input{method};
};

TEST(MainSystemPartsHost, PurgesThroughTheRenderer)
{
  parts::engine::CMainSystemPartsHost host;
  host.PurgeUnusedGraphics();  // not bound: nothing to ask
  RendererSystem system;
  host.Bind(&system);
  host.PurgeUnusedGraphics();
  EXPECT_EQ(system.engine.log, std::vector<std::string>{"PurgeUnused"});
  system.withRenderer = false;
  host.PurgeUnusedGraphics();
  EXPECT_EQ(system.engine.log.size(), 1u);
  EXPECT_EQ(system.engine.RefCount(), 1) << "the reference handed out is given back";
  host.Bind(nullptr);
}

TEST(WindowTextEntry, TheInputMethodOfTheMainWindow)
{
  parts::engine::CWindowTextEntry entry;
  entry.OpenInputMethod();  // not bound: nothing happens
  EXPECT_EQ(entry.TakeText(), "");
  EXPECT_FALSE(entry.IsBusy());
  RendererSystem system;
  entry.Bind(&system);
  entry.OpenInputMethod();
  entry.OpenInputMethod();
  system.input.OnStartComposition();
  EXPECT_TRUE(entry.IsBusy());
  entry.CloseInputMethod();
  EXPECT_FALSE(entry.IsBusy()) << "the dropped composition ends";
  EXPECT_EQ(system.method.calls, (std::vector<std::string>{"Open", "Open", "Close"}));
  entry.SetCollecting(true);
  for (uint8_t byte : {0x41, 0x82, 0xA0}) system.input.OnChar(byte);
  EXPECT_EQ(entry.TakeText(), "A\x82\xA0");
  EXPECT_EQ(entry.TakeText(), "") << "taken text is dropped";
}

}  // namespace
