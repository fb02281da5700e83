/*
 * Tests that CLoadDLL looks for a library in the development folder, then the DLL folder, then the
 * game folder, hands the supplier to a library that exports SetComponentSupplier, and closes in
 * reverse order. FakeDisk supplies the LibraryOpener: it answers from a map of paths and logs what
 * was tried and closed, so the search order can be compared exactly. The last test uses the
 * default opener with a real library copied to a temporary folder and counts the reference it
 * takes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "contracts/mainsystem/interfaces.h"
#include "foundation/common/ref_forms.h"
#include "shell/window/load_dll.h"
#include "tests/shell/support/shell_test_support.h"

namespace {

using korv40::CLoadDLL;

IComponentSupplier* g_received = nullptr;
// Stores the pointer without following it, so the search test can pass the made-up address 0x1234.
void SetComponentSupplier(IComponentSupplier* supplier) { g_received = supplier; }

// Libraries that "exist" at the paths of `present`; records every path tried and every close.
struct FakeDisk {
  std::map<std::string, bool> present;  // path -> exports SetComponentSupplier
  std::vector<std::string> tried;
  std::vector<std::string> closed;

  korv40::LibraryOpener Opener()
  {
    // The opener and the libraries it returns point back at this FakeDisk, so it must outlive the
    // loader; the tests declare the disk first, and the loader is then destroyed before it.
    return [this](const std::string& path) -> std::unique_ptr<korv40::ILoadedLibrary> {
      tried.push_back(path);
      auto it = present.find(path);
      if (it == present.end()) return nullptr;
      struct Library : korv40::ILoadedLibrary {
        Library(FakeDisk& d, std::string p, bool e) : disk(d), path(std::move(p)), exports(e) {}
        ~Library() override { disk.closed.push_back(path); }
        void* Symbol(const char* name) override
        {
          return exports && std::string(name) == "SetComponentSupplier" ? reinterpret_cast<void*>(&SetComponentSupplier)
                                                                        : nullptr;
        }
        FakeDisk& disk;
        std::string path;
        bool exports;
      };
      return std::make_unique<Library>(*this, path, it->second);
    };
  }
};

TEST(LoadDLL, SearchesTheDevelopmentThenTheDllThenTheGameFolder)
{
  FakeDisk disk;
  disk.present = {
      {"dev\\A.dll", true}, {"game\\DLL\\A.dll", false}, {"game\\DLL\\B.dll", false}, {"game\\C.dll", false}};
  CLoadDLL loader(disk.Opener());
  auto* supplier = reinterpret_cast<IComponentSupplier*>(0x1234);
  g_received = nullptr;
  ASSERT_TRUE(loader.Load({"A.dll", "B.dll", "C.dll"}, "dev", "game\\DLL", "game\\", supplier));
  // A.dll is found at its first path and its search ends there, although the DLL folder holds one
  // too; B.dll takes two tries and C.dll three, six in total. The game folder is passed with its
  // backslash, the other two without.
  const std::vector<std::string> tried = {"dev\\A.dll", "dev\\B.dll",       "game\\DLL\\B.dll",
                                          "dev\\C.dll", "game\\DLL\\C.dll", "game\\C.dll"};
  EXPECT_EQ(disk.tried, tried);
  EXPECT_EQ(g_received, supplier) << "the development copy exports the hand-over";
  EXPECT_EQ(loader.LoadedCount(), 3u);
  loader.Unload();
  EXPECT_EQ(disk.closed, (std::vector<std::string>{"game\\C.dll", "game\\DLL\\B.dll", "dev\\A.dll"}));

  // An empty list is a success, also after Unload.
  EXPECT_TRUE(loader.Load({}, "", "game\\DLL", "game\\", supplier));
}

TEST(LoadDLL, AMissingLibraryStopsWithItsMessageAndKeepsWhatLoaded)
{
  FakeDisk disk;
  disk.present = {{"game\\DLL\\A.dll", false}};
  CLoadDLL loader(disk.Opener());
  shell_test::NoticeRecorder notices;
  EXPECT_FALSE(loader.Load({"A.dll", "Gone.dll", "A2.dll"}, "", "game\\DLL", "game\\", nullptr));
  EXPECT_EQ(notices.Texts(), std::vector<std::string>{"DLL【 Gone.dll 】の読み込みに失敗しました"});
  EXPECT_EQ(loader.LoadedCount(), 1u);
  // That this is the last path tried also shows that the load stopped before A2.dll.
  EXPECT_EQ(disk.tried.back(), "game\\Gone.dll") << "never a bare name for the system search";
}

TEST(LoadDLL, SameBareNamesWarnButBothLoad)
{
  FakeDisk disk;
  disk.present = {{"g\\DLL\\X.dll", false}, {"g\\DLL\\sub\\X.so", false}, {"g\\DLL\\x.dll", false}};
  CLoadDLL loader(disk.Opener());
  shell_test::NoticeRecorder notices;
  ASSERT_TRUE(loader.Load({"X.dll", "sub\\X.so", "x.dll"}, "", "g\\DLL", "g\\", nullptr));
  // One notice for three entries, carrying the name X.dll even though sub\X.so is the entry that
  // repeats it.
  EXPECT_EQ(notices.Texts(), std::vector<std::string>{"DLL【 X.dll 】は重複してロードされています"})
      << "a different folder or extension is the same library; a different case is not";
  EXPECT_EQ(loader.LoadedCount(), 3u);
}

}  // namespace

namespace {

// Counts the references the library takes.
class CountingSupplier : public common::CKeptRefCount<IComponentSupplier> {
public:
  IMainSystem* GetMainSystem() override { return nullptr; }
  void* GetComponent(const GUID*) override { return nullptr; }
};

TEST(LoadDLL, RealLibrariesLoadFromTheGameFoldersOnly)
{
  shell_test::TempFolder folder;
  std::filesystem::create_directories(folder.Path() / "game/DLL");
  // The file is copied under the .so name while the list asks for GameHelper.dll, so loading it
  // also covers the change of extension.
  std::filesystem::copy_file(BRENVIK_TEST_GAME_HELPER, folder.Path() / "game/DLL/GameHelper.so");
  const std::string game = folder.System("game") + "\\";
  CountingSupplier supplier;
  {
    CLoadDLL loader;
    ASSERT_TRUE(loader.Load({"GameHelper.dll"}, "", game + "DLL", game, &supplier));
    // One reference is the test's own, the second is the one the library takes and does not give
    // back.
    EXPECT_EQ(supplier.RefCount(), 2) << "SetComponentSupplier was called";
  }
  // The same library beside the test program (its current folder) is never found.
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::current_path() / "GameHelper.so"));
  shell_test::NoticeRecorder notices;
  CLoadDLL loader;
  // Neither folder exists, so a success here could come only from a search outside the given
  // folders.
  EXPECT_FALSE(loader.Load({"GameHelper.dll"}, "", folder.System("none"), folder.System("none2") + "\\", &supplier));
  EXPECT_EQ(notices.Texts().size(), 1u);
}

}  // namespace
