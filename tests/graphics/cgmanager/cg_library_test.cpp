// The "CGManager" library called by a program on the machine.
#include "graphics/cgmanager/library/cg_manager_library.h"
#include "tests/graphics/cgmanager/cg_fixture.h"
#include "testsupport/fakes/machine_runner.h"
#include "testsupport/writers/picture_files.h"

namespace graphics_test {
namespace {

// Asks for `name` and keeps the answers in globals 0-6: exists, found, width, height,
// bits per pixel, has colour, has alpha (the outputs start at -1).
std::string Program(const std::string& name)
{
  return R"(
library CGManager
  bool IsExistCG(string)
  bool GetCGInfo(string, ref int, ref int, ref int, ref bool, ref bool)
end
global exists: bool
global found: bool
global w: int = -1
global h: int = -1
global bpp: int = -1
global colour: int = -1
global alpha: int = -1
function main int()
  PUSH_GLOBAL_PAGE
  PUSH exists
  S_PUSH ")" +
         name + R"("
  CALLHLL CGManager IsExistCG
  ASSIGN
  POP
  PUSH_GLOBAL_PAGE
  PUSH found
  S_PUSH ")" +
         name + R"("
  PUSH_GLOBAL_PAGE
  PUSH w
  PUSH_GLOBAL_PAGE
  PUSH h
  PUSH_GLOBAL_PAGE
  PUSH bpp
  PUSH_GLOBAL_PAGE
  PUSH colour
  PUSH_GLOBAL_PAGE
  PUSH alpha
  CALLHLL CGManager GetCGInfo
  ASSIGN
  POP
  PUSH 0
  RETURN
end
)";
}

class CGLibraryTest : public CGFolder {
protected:
  static void SetUpTestSuite() { cgmanager::RegisterScriptLibrary(); }
  // The fixture's manager is bound while the test runs.
  void SetUp() override
  {
    CGFolder::SetUp();
    cgmanager::BindCGManager(m_manager.Get());
  }
  void TearDown() override
  {
    cgmanager::BindCGManager(nullptr);
    CGFolder::TearDown();
  }
};

TEST_F(CGLibraryTest, ProgramsAskWhetherAPictureExistsAndForItsFacts)
{
  testsupport::writers::QntOptions colourOnly;
  colourOnly.alpha = false;
  WriteArchive({{"ev", testsupport::writers::WriteQnt(testsupport::writers::GradientPicture(40, 24), colourOnly)},
                {"st", testsupport::writers::WritePng(testsupport::writers::GradientPicture(20, 30))}});
  ASSERT_TRUE(Init());
  struct Case {
    const char* name;
    std::vector<int32_t> globals;
  } cases[] = {
      {"ev", {1, 1, 40, 24, 32, 1, 0}},
      {"st", {1, 1, 20, 30, 32, 1, 1}},
      {"missing", {0, 0, -1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    testsupport::fakes::MachineRunner run;
    run.SetProgram(Program(c.name));
    ASSERT_TRUE(run.InitAndRun()) << c.name;
    std::vector<int32_t> globals;
    for (int i = 0; i < 7; ++i) globals.push_back(run.Global(i));
    EXPECT_EQ(globals, c.globals) << c.name;
  }
}

TEST_F(CGLibraryTest, WithoutAManagerBothFunctionsAnswerFalse)
{
  cgmanager::BindCGManager(nullptr);
  testsupport::fakes::MachineRunner run;
  run.SetProgram(Program("ev"));
  ASSERT_TRUE(run.InitAndRun());
  EXPECT_EQ(run.Global(0), 0);
  EXPECT_EQ(run.Global(1), 0);
  EXPECT_EQ(run.Global(2), -1);
}

// Two managers side by side: the program reaches the one bound, here one that was never
// started and finds nothing, then the fixture's again.
TEST_F(CGLibraryTest, ProgramsAskTheBoundManagerOnly)
{
  WriteArchive({{"st", testsupport::writers::WritePng(testsupport::writers::GradientPicture(20, 30))}});
  ASSERT_TRUE(Init());
  const auto other = common::CRef<cgmanager::CCGManager>::Adopt(new cgmanager::CCGManager);
  for (cgmanager::CCGManager* bound : {other.Get(), m_manager.Get()}) {
    cgmanager::BindCGManager(bound);
    testsupport::fakes::MachineRunner run;
    run.SetProgram(Program("st"));
    ASSERT_TRUE(run.InitAndRun());
    EXPECT_EQ(run.Global(0), bound == m_manager.Get() ? 1 : 0);
    EXPECT_EQ(run.Global(2), bound == m_manager.Get() ? 20 : -1);
  }
}

}  // namespace
}  // namespace graphics_test
