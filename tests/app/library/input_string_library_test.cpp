// "InputString" through its dispatcher: neutral without the main window's text input,
// and the window's object once the main system hands it out.
#include <gtest/gtest.h>

#include "app/library/input_string_library.h"
#include "contracts/mainsystem/guids.h"
#include "services/textinput/input_string_app.h"
#include "tests/vm/pages/page_host_double.h"
#include "vm/hll/active_machine.h"
#include "vm/pages/page_manager.h"

namespace {

using namespace korv43vm;

// Compares the GUID by value and hands out its own member, so a test can look at the very object
// the library works on.
class Main : public IMainSystem {
public:
  korv40::CInputString input;
  void* GetInterface(const GUID* g) override { return *g == guids::CInputString ? &input : nullptr; }
};

// Lives on the test's stack, so the reference counts are constants and nothing is ever deleted.
// `main` starts null, which stands for a main system that is not there yet.
class Supplier : public IComponentSupplier {
public:
  IMainSystem* main = nullptr;
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  IMainSystem* GetMainSystem() override { return main; }
  void* GetComponent(const GUID*) override { return nullptr; }
};

class InputStringLibrary : public ::testing::Test {
protected:
  CHLLNativeValue Call(int index, CHLLArgs args = {})
  {
    CHLLNativeValue r;
    shelllibs::InputString_Dispatch(&r, index, &args);
    return r;
  }
  // The library's object is global to the process and would otherwise carry over into the next
  // test.
  void TearDown() override { korv40::inputstring::DestroyInputStringLibrary(); }

  pages_test::HostDouble host;
  CPageManager pages{&host};
  hll::CActiveScope active{&pages, nullptr};
};

TEST_F(InputStringLibrary, NeutralUntilTheWindowsTextInputIsThere)
{
  Supplier supplier;
  ASSERT_TRUE(korv40::inputstring::CreateInputStringLibrary(&supplier));
  EXPECT_EQ(Call(2).type, kTypeVoid);
  EXPECT_EQ(Call(6).GetString(), "");
  EXPECT_FALSE(Call(8).GetBool());
  EXPECT_FALSE(Call(9).GetBool());
  EXPECT_EQ(Call(10).type, -1);

  Main main;
  // The library was created while this pointer was null and has already answered neutrally.
  // Filling it in without creating the library again shows that an early miss is not remembered.
  supplier.main = &main;
  Call(2);  // BeginInput
  EXPECT_TRUE(main.input.IsInputActive()) << "fetched on first use once the main system has it";
  // The character goes straight into the window's object and comes back through the library, so
  // both must be using the same text.
  main.input.OnChar('q');
  EXPECT_EQ(Call(6).GetString(), "q");
  Call(7);  // ClearInputText
  EXPECT_EQ(main.input.GetText(), "");
  Call(3);  // EndInput
  EXPECT_FALSE(main.input.IsInputActive());
}

}  // namespace
