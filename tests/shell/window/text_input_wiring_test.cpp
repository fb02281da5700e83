// The main window keeps the text input: typed text and the input method's compositions,
// injected as the desktop would send them, reach the object the main system hands out.
#include <gtest/gtest.h>

#include "contracts/mainsystem/guids.h"
#include "platform/window/window.h"
#include "services/textinput/input_string.h"
#include "shell/window/main_window.h"
#include "tests/shell/support/shell_test_support.h"
#include "tests/shell/support/window_host.h"

namespace {

namespace pw = platform::window;

using Host = shell_test::PlainWindowHost;

TEST(TextInputWiring, TypedTextAndCompositionsReachTheTextInput)
{
  shell_test::TempFolder folder;
  shell_test::NoticeRecorder notices;
  Host host;
  korv40::CMainWindow window{host};
  ASSERT_TRUE(window.Create(0, 640, 480, "Game", folder.System() + "\\"));
  auto drain = [&] {
    for (int i = 0; i < 50 && window.PumpMessages(); ++i) {}
  };
  drain();
  auto* input = static_cast<korv40::CInputString*>(window.GetInterface(guids::CInputString));
  ASSERT_NE(input, nullptr);
  const pw::Window& native = *window.Handle();

  ASSERT_TRUE(pw::InjectText(native, "x"));
  drain();
  EXPECT_EQ(input->GetText(), "") << "input not begun";

  input->BeginInput();
  ASSERT_TRUE(pw::InjectTextEditing(native, "\xE3\x81\x8B", 1));  // か
  drain();
  EXPECT_TRUE(input->IsComposing());
  EXPECT_EQ(input->GetCompositionText(), "\x82\xA9");
  EXPECT_EQ(input->GetCompositionCursor(), 2);
  ASSERT_TRUE(pw::InjectText(native, "\xE3\x81\x8B"));
  ASSERT_TRUE(pw::InjectText(native, "A\t"));
  drain();
  EXPECT_FALSE(input->IsComposing());
  EXPECT_EQ(input->GetText(),
            "\x82\xA9"
            "A");
  input->EndInput();
}

}  // namespace
