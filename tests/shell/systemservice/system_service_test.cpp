// The system-service object: it binds the main system's faces in a fixed order and only
// when all are there, and copies the presented scene shrunk by a power of two.
#include <gtest/gtest.h>

#include <vector>

#include "contracts/graphics/surface.h"
#include "contracts/mainsystem/guids.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "shell/folders/system_variable.h"
#include "shell/systemservice/system_service.h"

namespace {

// Answers every face the object binds with an object that does nothing, but for the
// window's size; records what was asked.
class Faces : public korv43vm::IGameVersion,
              public IFullScreen,
              public IDXOption,
              public IKorv40Ini,
              public IKorv4xPath,
              public IWindowSetting,
              public IMouseCursorConfig,
              public IDisableScreensaver,
              public IMainWindow,
              public IOpenWeb,
              public IReset2 {
public:
  // The capture takes its size from these, so the tests change them to reach the small and empty
  // cases.
  int clientWidth = 1280, clientHeight = 720;

  // The Set and Get overloads differ only in their parameters. One function here overrides that
  // signature in every base that declares it, so changing one can affect more than one face.
  void Set(int) override {}
  int Get() override { return 0; }
  bool IsFullScreen() override { return false; }
  bool EnterFullScreen() override { return false; }
  bool LeaveFullScreen() override { return false; }
  bool Set(int, int) override { return false; }
  bool Get(int, int*) override { return false; }
  int GetIniFileVersion() override { return 0; }
  const char* GetGameName() override { return ""; }
  const char* GetRegName() override { return ""; }
  const char* GetCodeName() override { return ""; }
  const char* GetDLLFolder() override { return ""; }
  const char* GetLoadDLL(int) override { return nullptr; }
  // Ends with a separator, because ManualPath appends "Manual\index.html" directly to it.
  const char* GetGameFolder() override { return "game\\"; }
  const char* GetStartFolder() override { return ""; }
  const char* GetUserFolder() override { return ""; }
  bool Set(int, bool) override { return false; }
  void Set(bool) override {}
  bool IsSuppressing() override { return false; }
  void* GetHandle() override { return nullptr; }
  bool ResetWindow() override { return false; }
  bool IsWindowForeground() override { return false; }
  bool PresentFrame() override { return false; }
  int GetBaseWidth() override { return 0; }
  int GetBaseHeight() override { return 0; }
  int GetClientWidth() override { return clientWidth; }
  int GetClientHeight() override { return clientHeight; }
  void SetClientSize(int, int) override {}
  void SetPosition(int, int) override {}
  int GetPositionX() override { return 0; }
  int GetPositionY() override { return 0; }
  void SetFreeSize(bool) override {}
  bool IsFreeSize() override { return false; }
  bool SaveScreenImage(const char*, int, int, int, int) override { return false; }
  void OpenURL(const char*) override {}
  void OpenDocument(const char*) override {}
  void Reset() override {}
  bool IsResetRequested() override { return false; }
};

// Stands in for the main system: it logs each request, can withhold one chosen face and otherwise
// hands out the matching base of the shared Faces object.
class MainSystem : public IMainSystem {
public:
  Faces faces;
  korv40::CSystemVariable variables;
  // The first field of each requested GUID, in the order of the calls.
  std::vector<uint32_t> asked;
  // The first GUID field of the face to withhold; 0 withholds none.
  uint32_t missing = 0;

  void* GetInterface(const GUID* guid) override
  {
    // Logged before the refusal, so a withheld face still appears as the last entry of the list.
    asked.push_back(guid->Data1);
    if (guid->Data1 == missing) return nullptr;
    const GUID& g = *guid;
    // Each base of Faces has its own address inside the object. The cast to the exact face must
    // come before the conversion to void*, since the caller turns the pointer straight back into
    // that face and would otherwise call through the wrong table.
    if (g == guids::IGameVersion) return static_cast<korv43vm::IGameVersion*>(&faces);
    if (g == guids::IFullScreen) return static_cast<IFullScreen*>(&faces);
    if (g == guids::IDXOption) return static_cast<IDXOption*>(&faces);
    if (g == guids::IKorv40Ini) return static_cast<IKorv40Ini*>(&faces);
    if (g == guids::IKorv4xPath) return static_cast<IKorv4xPath*>(&faces);
    if (g == guids::IWindowSetting) return static_cast<IWindowSetting*>(&faces);
    if (g == guids::IMouseCursorConfig) return static_cast<IMouseCursorConfig*>(&faces);
    if (g == guids::IDisableScreensaver) return static_cast<IDisableScreensaver*>(&faces);
    if (g == guids::IMainWindow3) return static_cast<IMainWindow*>(&faces);
    if (g == guids::IOpenWeb) return static_cast<IOpenWeb*>(&faces);
    if (g == guids::IReset2) return static_cast<IReset2*>(&faces);
    // The system variables are the real object, not a part of Faces.
    if (g == guids::ISystemVariable) return static_cast<ISystemVariable*>(&variables);
    return nullptr;
  }
};

class Supplier : public IComponentSupplier {
public:
  MainSystem* main = nullptr;
  graph::CGraph software;
  common::CRef<ISurfaceFactory> factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
  // The supplier is a member of the fixture, so counting does nothing and no release can delete
  // it.
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  IMainSystem* GetMainSystem() override { return main; }
  void* GetComponent(const GUID* guid) override
  {
    if (*guid == guids::IGraph) return static_cast<IGraph*>(&software);
    // The factory goes out with a reference of its own for the caller, while the supplier keeps
    // the one it holds. The graph above is a plain member and is returned by address.
    if (*guid == guids::ISurfaceFactory) return common::CRef<ISurfaceFactory>::Share(factory.Get()).Detach();
    return nullptr;
  }
};

// Fills the scene with one colour, as the sprite engine would draw it.
bool DrawGrey(ISurface* s)
{
  for (int y = 0; y < s->GetHeight(); ++y) {
    // The address is asked for each row, so the fill does not depend on how far apart rows lie in
    // memory.
    uint8_t* row = s->GetPixelAddress(0, y);
    // Four bytes per pixel, all the same. Any averaging of equal pixels gives 0x80 again, so the
    // test can expect an exact colour after shrinking.
    for (int x = 0; x < s->GetWidth() * 4; ++x) row[x] = 0x80;
  }
  return true;
}

class SystemService : public ::testing::Test {
protected:
  void SetUp() override { supplier.main = &main; }
  // The capture function is set for the whole program, not per app. Without this reset a later
  // test would still find DrawGrey installed, and the case with no sprite engine could not be
  // checked.
  void TearDown() override { systemservice::SetScreenCapture(nullptr); }
  MainSystem main;
  Supplier supplier;
};

TEST_F(SystemService, BindsEveryFaceInOrderAndStopsAtTheFirstMissingOne)
{
  // The order is part of what is tested: a face added to or moved in the binding must be changed
  // here too.
  const std::vector<uint32_t> order = {
      guids::IGameVersion.Data1,
      guids::IFullScreen.Data1,
      guids::IDXOption.Data1,
      guids::IKorv40Ini.Data1,
      guids::IKorv4xPath.Data1,
      guids::IWindowSetting.Data1,
      guids::IMouseCursorConfig.Data1,
      guids::IDisableScreensaver.Data1,
      guids::IMainWindow3.Data1,
      guids::IOpenWeb.Data1,
      guids::IReset2.Data1,
      guids::ISystemVariable.Data1,
  };
  systemservice::CApp app(&supplier);
  main.missing = guids::IMainWindow3.Data1;
  EXPECT_FALSE(app.BindInterfaces());
  // The main window is ninth, so eight faces are answered, the ninth is refused and the last three
  // are never asked for.
  EXPECT_EQ(main.asked, std::vector<uint32_t>(order.begin(), order.begin() + 9));
  // The path face was already answered as the fifth, yet the path stays empty: a partial binding
  // is not used.
  EXPECT_TRUE(app.ManualPath().empty());

  main.missing = 0;
  main.asked.clear();
  EXPECT_TRUE(app.BindInterfaces()) << "the next call asks again";
  // The second call starts again from the first face instead of going on at the ninth.
  EXPECT_EQ(main.asked, order);
  EXPECT_NE(app.Bound().graph, nullptr) << "the software graph comes from the supplier";
  main.asked.clear();
  EXPECT_TRUE(app.BindInterfaces());
  EXPECT_TRUE(main.asked.empty()) << "bound once";
  EXPECT_EQ(app.ManualPath(), "game\\Manual\\index.html");
  int32_t message = 7;
  EXPECT_FALSE(app.HasMessage());
  EXPECT_FALSE(app.PopMessage(message));
  // A failed pop leaves the caller's variable as it was.
  EXPECT_EQ(message, 7);

  // With no supplier there is no main system to ask, so binding fails.
  systemservice::CApp noMainSystem(nullptr);
  EXPECT_FALSE(noMainSystem.BindInterfaces());
}

TEST_F(SystemService, CaptureShrinksByPowersOfTwoOnly)
{
  systemservice::CApp app(&supplier);
  std::vector<uint32_t> pixels;
  int width = -1, height = -1;
  EXPECT_FALSE(app.CaptureScreen(1, pixels, width, height)) << "no sprite engine draws the scene";

  systemservice::SetScreenCapture(&DrawGrey);
  // 3 is no power of two, and zero and negative divisors are refused as well.
  for (int divisor : {3, 0, -2}) {
    EXPECT_FALSE(app.CaptureScreen(divisor, pixels, width, height)) << divisor;
  }
  // A refused capture leaves the size and the pixels untouched; -1 is still the start value.
  EXPECT_EQ(width, -1);
  EXPECT_TRUE(pixels.empty());

  // Both sides are divided by the divisor, for example 1280 / 4 = 320 and 720 / 4 = 180.
  const struct {
    int divisor, width, height;
  } cases[] = {{1, 1280, 720}, {2, 640, 360}, {4, 320, 180}};
  for (const auto& c : cases) {
    ASSERT_TRUE(app.CaptureScreen(c.divisor, pixels, width, height)) << c.divisor;
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    ASSERT_EQ(pixels.size(), size_t(c.width) * size_t(c.height));
    // Looks at a pixel from the middle of the image and masks off the top byte, so only the three
    // colour bytes are compared.
    EXPECT_EQ(pixels[pixels.size() / 2] & 0xFFFFFF, 0x808080u) << "the scene's colour survives the stretch";
  }

  // 1 / 2 is 0 in whole numbers, so the copy would have no width even though 360 rows remain.
  main.faces.clientWidth = 1;
  EXPECT_FALSE(app.CaptureScreen(2, pixels, width, height)) << "nothing is left of one column halved";
  // An empty client area, as opposed to one shrunk to nothing, fails even at divisor 1.
  main.faces.clientWidth = 0;
  EXPECT_FALSE(app.CaptureScreen(1, pixels, width, height));
}

}  // namespace
