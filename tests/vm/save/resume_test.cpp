/*
 * Tests saving a running virtual machine to a snapshot and loading it back, from files on disk and
 * from in-memory slots. The usual path starts a machine from a generated program, fills it with
 * Populate, saves it through CResume, disturbs it, loads it, and compares Dump text from before
 * and after. Since the comparison is textual, a part of the machine missing from Dump needs its
 * own check, as the serial counter has. Other tests feed the loader hand-built images of layouts 0
 * to 11, or damaged copies of them, and expect a refused load to leave the machine as it was. The
 * remaining ones cover comment lines, copies and deletes in the store, and writes that fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "tests/platform/fs/failing_writes.h"
#include "testsupport/fakes/machine_runner.h"
#include "testsupport/fakes/machine_seeds.h"
#include "testsupport/fakes/old_snapshots.h"
#include "testsupport/fakes/resume_image_builder.h"
#include "vm/save/resume.h"
#include "vm/save/resume_format.h"
#include "vm/save/resume_manager.h"

using namespace korv43vm;
using testsupport::fakes::Address;
using testsupport::fakes::FunctionNumber;
using testsupport::fakes::ImageBuilder;
using testsupport::fakes::Listing;
using testsupport::fakes::MachineRunner;
using testsupport::fakes::OldImage;
using testsupport::fakes::ProgramShape;
namespace fs = std::filesystem;

namespace {

// Images are both written and read with this key. Tests that need a mismatch use "OTHER" instead.
const std::string kOldImageKey = "KEY1";
// Slot indexes in the global page. The N slot is given a plain number, while the T, P and D slots
// hold page numbers that still have to go through GetPage.
constexpr int32_t kGlobalN = 0, kGlobalT = 1, kGlobalP = 2, kGlobalD = 3;

// Uses EXPECT_TRUE because the gtest ASSERT macros return without a value and so do not compile in
// a function that returns a pointer. After a failed start the caller still receives the machine.
std::unique_ptr<MachineRunner> Started(const ProgramShape& shape = {})
{
  auto run = std::make_unique<MachineRunner>();
  run->SetProgram(Listing(shape));
  EXPECT_TRUE(run->InitAndRun());
  return run;
}

// Builds a state with something in every part a snapshot carries.
void Populate(MachineRunner& run)
{
  CHelvoVM& vm = run.Machine();
  CPageManager& pm = vm.Pages();
  // Stops two past the start of main, so an offset inside the function has to survive and not just
  // the function's own address.
  ASSERT_TRUE(vm.JumpTo(Address(vm, "main") + 2));
  ASSERT_TRUE(pm.SetSlot(vm.GlobalPageNumber(), kGlobalN, 99));
  ASSERT_TRUE(pm.GetPage(run.Global(kGlobalT))->SetString(common::SJIS("テキスト")));
  const int32_t p = run.Global(kGlobalP);
  // Order matters here: later tests read entry 0 expecting helper, and entry 1 expecting main.
  // Entry 0 has no object page (-1), while entry 1 carries page p together with that page's
  // serial.
  CPage* delegates = pm.GetPage(run.Global(kGlobalD));
  delegates->addDelegateMethod(-1, FunctionNumber(vm, "helper"), 0);
  delegates->addDelegateMethod(p, FunctionNumber(vm, "main"), pm.GetPage(p)->Serial());
  // An array of arrays whose inner arrays differ in length.
  const int32_t grid = pm.CreateArrayPage(14, -1);
  // Sizes run from the innermost dimension outwards: {3, 2} gives an outer array of two pages,
  // each an array of three elements.
  const int32_t sizes[] = {3, 2};
  ASSERT_TRUE(pm.GetPage(grid)->AllocArray(2, sizes, false));
  CPage* inner = pm.GetPage(pm.GetPage(grid)->Data().Slots()[1]);
  // Only the second inner array grows, from 3 to 5. Slot 4 exists just because of this, so a
  // loader that gave both inner arrays one common length would lose the 1234.
  ASSERT_TRUE(inner->ResizeArray(5));
  ASSERT_TRUE(inner->SetSlot(4, 1234));
  // Whatever the started program left on the stack is dropped first, so that index 0 is the 7 and
  // index 1 is the grid page, which tests later read by position.
  vm.Stack().Clear();
  ASSERT_TRUE(vm.Push(7));
  ASSERT_TRUE(vm.Push(grid));
  ASSERT_TRUE(vm.PushLocalPage(pm.CreateLocalPage(FunctionNumber(vm, "main"))));
  ASSERT_TRUE(vm.FrameKindStack().Push(kFrameFunction));
  // Two kinds of return entry: index 0 is an end marker and index 1 a real address inside helper.
  // Loading into a different program has to move the second and leave the first alone.
  ASSERT_TRUE(vm.ReturnStack().Push(kReturnEndOfMain));
  ASSERT_TRUE(vm.ReturnStack().Push(Address(vm, "helper") + 1));
  ASSERT_TRUE(vm.PushStructPage(p));
  // Adds a reference to the delegate page, which the frame pushed next names by number. The 2 in
  // that frame matches the two entries added to the delegate above.
  ASSERT_TRUE(pm.AddRef(run.Global(kGlobalD)));
  vm.DelegateCallFrames().push_back({run.Global(kGlobalD), 1, 2});
}

// Lists a stack from the bottom up, each value followed by a comma, so the depth shows in the text
// as well as the values.
std::string Stack(const CFrameColumn& s)
{
  std::string out;
  for (int i = 0; i < s.Count(); ++i) out += std::to_string(s.At(i)) + ",";
  return out;
}

// Every part of the machine a snapshot restores, as text.
std::string Dump(CHelvoVM& vm)
{
  // The text leaves out the serial counter and the addresses of the current local and struct
  // pages, so tests that care about those check them separately.
  std::ostringstream o;
  o << "ip " << vm.Offset() << "\nvalues ";
  for (size_t i = 0; i < vm.Stack().Depth(); ++i) o << vm.Stack()[i] << ",";
  o << "\nlocal " << Stack(vm.LocalPageStack()) << " kinds " << Stack(vm.FrameKindStack()) << " structs "
    << Stack(vm.StructPageStack()) << " returns " << Stack(vm.ReturnStack()) << "\nframes ";
  for (const auto& f : vm.DelegateCallFrames()) o << f.page << "/" << f.next << "/" << f.count << ",";
  o << "\nglobal " << vm.GlobalPageNumber() << "\n";
  // Walks the whole page table, holes included. Two machines therefore match only if their tables
  // have the same size and the same numbers are empty.
  for (size_t n = 0; n < vm.Pages().TableSize(); ++n) {
    const CPage* p = vm.Pages().GetPage(int32_t(n));
    o << n << ": ";
    if (!p) {
      o << "empty\n";
      continue;
    }
    o << p->Kind() << " r" << p->RefCount() << " s" << p->Serial() << " t" << p->TypeNumber() << " types";
    for (int32_t t : p->SlotTypes()) o << " " << t;
    o << " arr " << p->RemainingDims() << " " << p->ElementTypeField() << " " << p->ElementStruct() << " " << p->Rank()
      << " " << p->Allocated() << " owner " << p->OwnerObject() << " data";
    // Each byte goes through uint8_t and then int, so it prints as a number from 0 to 255 and not
    // as a character or a negative value. Page numbers held in slots are compared this way too.
    for (uint32_t i = 0; i < p->Data().Size(); ++i) o << " " << int(uint8_t(p->Data().Bytes()[i]));
    o << "\n";
  }
  return o.str();
}

std::vector<uint8_t> ReadFile(const fs::path& path)
{
  // A file that cannot be opened gives an empty vector, not an error, so a missing file looks the
  // same as an empty one.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the same round trip for a file and for a memory slot; a name starting with '<' selects the
// slot. Each name gets a newly started machine, so the second pass inherits nothing from the
// first.
TEST(Resume, SavedStateComesBackAfterChangesInFilesAndMemorySlots)
{
  for (const std::string name : {"save01.rsm", "<memory>slot"}) {
    SCOPED_TRACE(name);
    auto run = Started();
    CHelvoVM& vm = run->Machine();
    Populate(*run);
    const std::string folder = run->Folder().string();
    const std::string before = Dump(vm);
    // Read before the save, because Dump does not show it and the changes below create another
    // page.
    const int32_t counter = vm.Pages().SerialCounter();
    CResume resume;
    ASSERT_TRUE(resume.Save(folder, name, vm, kOldImageKey, vm.ResumeStore()));
    // A memory slot must leave no file behind, while a plain name must create one in the machine's
    // folder.
    EXPECT_EQ(fs::exists(run->Folder() / name), name[0] != '<');
    EXPECT_TRUE(vm.ResumeStore().Exists(folder, name));

    // Change every part, then go back.
    vm.Pages().GetPage(run->Global(kGlobalT))->SetString("changed");
    vm.Pages().CreateStringPage("extra");
    vm.Pages().SetSlot(vm.GlobalPageNumber(), kGlobalN, 1);
    vm.Push(55);
    vm.ReturnStack().Push(3);
    vm.DelegateCallFrames().clear();
    ASSERT_TRUE(vm.JumpTo(Address(vm, "helper")));
    // Guards the test itself: if the changes did not show in the dump, the equality after the load
    // would prove nothing.
    ASSERT_NE(Dump(vm), before);

    ASSERT_TRUE(resume.Load(folder, name, vm, kOldImageKey, vm.ResumeStore())) << resume.ErrorText();
    EXPECT_EQ(resume.ErrorKind(), 0);
    // The current pages are looked up again: compare everything but their addresses.
    EXPECT_EQ(Dump(vm), before);
    // The machine keeps pointers to its current pages beside the numbers on its stacks. After a
    // load these must point at the page objects now in the table.
    EXPECT_EQ(vm.LocalPage(), vm.Pages().GetPage(vm.LocalPageStack().Top()));
    EXPECT_EQ(vm.StructPage(), vm.Pages().GetPage(run->Global(kGlobalP)));
    // One serial was drawn for each page built.
    EXPECT_EQ(vm.Pages().SerialCounter(), counter + vm.Pages().CountPages());
    // The unevenly sized inner array kept its own length.
    CPage* grid = vm.Pages().GetPage(vm.Stack()[1]);
    EXPECT_EQ(vm.Pages().GetPage(grid->Data().Slots()[0])->GetElementCount(), 3);
    EXPECT_EQ(vm.Pages().GetPage(grid->Data().Slots()[1])->GetElementCount(), 5);

    // A wrong key is refused.
    EXPECT_FALSE(resume.Load(folder, name, vm, "OTHER", vm.ResumeStore()));
  }
}

// A load takes over whatever page objects the machine holds: fewer than it needs, or
// more, with holes, pooled pages and views. The result is the same in every case.
TEST(Resume, LoadsTheSameOverAnyHeapOfPages)
{
  // One snapshot is loaded into two differently prepared machines. Both read it from the source
  // machine's folder but through their own store.
  auto source = Started();
  Populate(*source);
  CHelvoVM& from = source->Machine();
  const std::string folder = source->Folder().string();
  CResume resume;
  ASSERT_TRUE(resume.Save(folder, "shape.rsm", from, kOldImageKey, from.ResumeStore()));
  const std::string saved = Dump(from);
  struct Shape {
    const char* what;
    std::function<void(MachineRunner&)> make;
  };
  const Shape shapes[] = {
      {"a fresh machine with fewer pages", [](MachineRunner&) {}},
      {"more pages, with holes, pooled pages and views",
       [](MachineRunner& run) {
         // Starts from a full Populate, then adds 40 pages: arrays at even i, strings at odd i.
         // Calling GetMemory on the pages comes before the releases, so pages that end up released
         // have been through it too.
         Populate(run);
         CPageManager& pm = run.Machine().Pages();
         std::vector<int32_t> made;
         for (int i = 0; i < 40; ++i)
           made.push_back(i % 2 ? pm.CreateStringPage("old text of some length") : pm.CreateArrayPage(14, -1));
         for (size_t n = 0; n < pm.TableSize(); ++n)
           if (CPage* p = pm.GetPage(int32_t(n))) p->GetMemory();
         // Releases i = 0, 3, 6 up to 39, which is 14 of the 40 pages. As the step is odd, it hits
         // arrays and strings in turn, seven of each.
         for (size_t i = 0; i < made.size(); i += 3) ASSERT_TRUE(pm.Release(made[i]));
       }},
  };
  // Minus one marks the first shape, which has nothing to compare with. The second must then end
  // on the same serial counter, whatever its machine had drawn before the load.
  int32_t counter = -1;
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.what);
    auto run = Started();
    shape.make(*run);
    CHelvoVM& vm = run->Machine();
    ASSERT_TRUE(resume.Load(folder, "shape.rsm", vm, kOldImageKey, vm.ResumeStore())) << resume.ErrorText();
    EXPECT_EQ(Dump(vm), saved);
    for (size_t n = 0; n < vm.Pages().TableSize(); ++n) {
      const CPage* p = vm.Pages().GetPage(int32_t(n));
      // The test on p sits in the loop condition, so an empty table entry simply runs no
      // iterations. A view left from the old page would refer to content the load has replaced.
      for (int slot = 0; p && slot < CPage::kViewCount; ++slot) {
        EXPECT_EQ(p->View(slot), nullptr) << n << " " << slot;
      }
    }
    // After a load no page object may be left waiting in the pool, even on the machine that had
    // released pages beforehand.
    EXPECT_EQ(vm.Pages().PoolSize(), 0u);
    if (counter >= 0) {
      EXPECT_EQ(vm.Pages().SerialCounter(), counter);
    }
    counter = vm.Pages().SerialCounter();
  }
}

// Checks both layers of a saved file: the raw bytes start with the container's four-byte header,
// and reading the same name through the store yields an image with its own four-byte mark.
TEST(Resume, FileImagesUseTheCompressedContainer)
{
  auto run = Started();
  Populate(*run);
  CResume resume;
  ASSERT_TRUE(resume.Save(run->Folder().string(), "a.rsm", run->Machine(), kOldImageKey, run->Machine().ResumeStore()));
  std::vector<uint8_t> file = ReadFile(run->Folder() / "a.rsm");
  // Must be an ASSERT, since the lines below index the vector directly.
  ASSERT_GE(file.size(), 8u);
  EXPECT_EQ(file[0], 'G');
  EXPECT_EQ(file[1], 'D');
  EXPECT_EQ(file[2], 1);
  EXPECT_EQ(file[3], 1);
  std::vector<uint8_t> image;
  ASSERT_TRUE(run->Machine().ResumeStore().Load(run->Folder().string(), "a.rsm", image, true));
  // The length 4 is passed because the mark contains a zero byte, at which a string built from the
  // literal alone would end.
  EXPECT_EQ(std::string(image.begin(), image.begin() + 4), std::string("RSM\0", 4));
}

// Code positions have to be restored relative to their function, and function and struct numbers
// by name, since one added function changes both in the second program.
TEST(Resume, RecompiledProgramLoadsWhileTheStackedFunctionsAreUnchanged)
{
  auto a = Started();
  Populate(*a);
  CHelvoVM& vmA = a->Machine();
  // Populate jumped to main plus 2, so this is 2. The load must land on the same distance from
  // wherever main starts in the other program.
  const int32_t ipInMain = vmA.Offset() - Address(vmA, "main");
  CResume resume;
  ASSERT_TRUE(resume.Save(a->Folder().string(), "s", vmA, kOldImageKey, vmA.ResumeStore()));

  auto b = Started({.extraFunction = true});
  CHelvoVM& vmB = b->Machine();
  // Makes sure the extra function really moved main; otherwise a loader that copied absolute
  // addresses would pass as well.
  ASSERT_NE(Address(vmB, "main"), Address(vmA, "main"));
  ASSERT_TRUE(resume.Load(a->Folder().string(), "s", vmB, kOldImageKey, vmB.ResumeStore())) << resume.ErrorText();
  EXPECT_EQ(vmB.Offset(), Address(vmB, "main") + ipInMain);
  EXPECT_EQ(vmB.ReturnStack().At(1), Address(vmB, "helper") + 1);
  EXPECT_EQ(vmB.ReturnStack().At(0), kReturnEndOfMain);
  // Numbers follow the names into the new program.
  EXPECT_EQ(vmB.LocalPage()->TypeNumber(), FunctionNumber(vmB, "main"));
  // Struct type numbers follow the function numbers, so the first struct has the number equal to
  // the function count. One more function raises it by one, and a number copied unchanged from the
  // snapshot would then be wrong.
  const int32_t f = int32_t(vmB.Program().functions->size());
  EXPECT_EQ(vmB.StructPage()->TypeNumber(), f);
  DelegateEntry e{};
  // The page number comes from machine a but is looked up in machine b, which works because a load
  // keeps page numbers as they were.
  ASSERT_TRUE(vmB.Pages().GetPage(a->Global(kGlobalD))->GetDelegateEntry(0, e));
  EXPECT_EQ(e.function, FunctionNumber(vmB, "helper"));
}

TEST(Resume, ChangedChecksumFailsWithKindOneAndLeavesTheMachineAsItWas)
{
  auto a = Started();
  Populate(*a);
  CResume resume;
  ASSERT_TRUE(resume.Save(a->Folder().string(), "s", a->Machine(), kOldImageKey, a->Machine().ResumeStore()));

  // The same program except for main's checksum. Machine b is populated as well, so the comparison
  // after the refusal covers a machine with something in each part.
  auto b = Started({.mainCrc = 0xABCDEF12});
  Populate(*b);
  const std::string before = Dump(b->Machine());
  EXPECT_FALSE(resume.Load(a->Folder().string(), "s", b->Machine(), kOldImageKey, b->Machine().ResumeStore()));
  EXPECT_EQ(resume.ErrorKind(), 1);
  // The message gives the function name, the running program's checksum and then the snapshot's,
  // each as eight lowercase hex digits. The text is held in Shift-JIS and has to be converted
  // before it is compared with this UTF-8 literal.
  EXPECT_EQ(common::ToUtf8(resume.ErrorText()), "main 元CRC abcdef12 セーブデータCRC 00002222");
  EXPECT_EQ(Dump(b->Machine()), before);
}

// The same missing function is judged by where it is used: fatal while a return address points
// into it, but tolerated when a delegate entry names it.
TEST(Resume, DelegateToAFunctionThatIsGonePointsToZero)
{
  auto a = Started();
  Populate(*a);
  CResume onStack;
  ASSERT_TRUE(onStack.Save(a->Folder().string(), "s", a->Machine(), kOldImageKey, a->Machine().ResumeStore()));
  {
    // A return address inside a function the program lost cannot be restored.
    auto b = Started({.withHelper = false});
    const std::string before = Dump(b->Machine());
    EXPECT_FALSE(onStack.Load(a->Folder().string(), "s", b->Machine(), kOldImageKey, b->Machine().ResumeStore()));
    // Kind 1 is what a changed checksum reports; a function that is missing altogether leaves the
    // kind at 0.
    EXPECT_EQ(onStack.ErrorKind(), 0);
    EXPECT_EQ(Dump(b->Machine()), before);
  }
  // Without "helper" on a stack only the delegate names it.
  int32_t dropped = 0;
  // Helper's address was pushed last, so one pop removes it and leaves the end marker. The save
  // that follows replaces the snapshot named "s".
  a->Machine().ReturnStack().Pop(&dropped);
  CResume resume;
  ASSERT_TRUE(resume.Save(a->Folder().string(), "s", a->Machine(), kOldImageKey, a->Machine().ResumeStore()));

  auto b = Started({.withHelper = false});
  ASSERT_TRUE(resume.Load(a->Folder().string(), "s", b->Machine(), kOldImageKey, b->Machine().ResumeStore()))
      << resume.ErrorText();
  CPage* d = b->Machine().Pages().GetPage(a->Global(kGlobalD));
  DelegateEntry e{};
  ASSERT_TRUE(d->GetDelegateEntry(0, e));
  // The entry for the lost function stays in place with number 0. It is not removed, so main is
  // still found at index 1 below.
  EXPECT_EQ(e.function, 0);
  ASSERT_TRUE(d->GetDelegateEntry(1, e));
  EXPECT_EQ(e.function, FunctionNumber(b->Machine(), "main"));
}

TEST(Resume, MemorySlotsLiveWithTheirMachineAndDeletesOfNothingSucceed)
{
  auto a = Started();
  CResume resume;
  const std::string folder = a->Folder().string();
  ASSERT_TRUE(resume.Save(folder, "<memory>0", a->Machine(), kOldImageKey, a->Machine().ResumeStore()));
  EXPECT_TRUE(a->Machine().ResumeStore().Exists(folder, "<memory>0"));
  EXPECT_FALSE(a->Machine().ResumeStore().Exists(folder, "<memory>1"));
  EXPECT_TRUE(fs::is_empty(a->Folder()) || !fs::exists(a->Folder() / "<memory>0"));
  // A new machine (what a reset makes) starts without them.
  auto b = Started();
  EXPECT_FALSE(b->Machine().ResumeStore().Exists(folder, "<memory>0"));
  CResumeManager& store = a->Machine().ResumeStore();
  EXPECT_TRUE(store.Delete(folder, "missing.rsm"));
  EXPECT_TRUE(store.Delete(folder, "<memory>nothing"));
  // Copies between slots and files keep the snapshot loadable.
  ASSERT_TRUE(store.Copy(folder, "copy.rsm", "<memory>0"));
  ASSERT_TRUE(store.Copy(folder, "<memory>back", "copy.rsm"));
  ASSERT_TRUE(store.Copy(folder, "copy2.rsm", "copy.rsm"));
  EXPECT_EQ(ReadFile(a->Folder() / "copy.rsm"), ReadFile(a->Folder() / "copy2.rsm"));
  EXPECT_TRUE(resume.Load(folder, "<memory>back", a->Machine(), kOldImageKey, store));
  EXPECT_TRUE(resume.Load(folder, "copy2.rsm", a->Machine(), kOldImageKey, store));
  EXPECT_TRUE(store.Delete(folder, "<memory>0"));
  EXPECT_FALSE(store.Exists(folder, "<memory>0"));
  EXPECT_TRUE(store.Delete(folder, "copy.rsm"));
  EXPECT_FALSE(fs::exists(a->Folder() / "copy.rsm"));
  // Names from the program stay inside the folder.
  const std::string inner = (a->Folder() / "inner").string();
  fs::create_directories(inner);
  EXPECT_FALSE(resume.Save(inner, "../out.rsm", a->Machine(), kOldImageKey, store));
  EXPECT_FALSE(resume.Save(inner, "/tmp/out.rsm", a->Machine(), kOldImageKey, store));
  EXPECT_FALSE(fs::exists(a->Folder() / "out.rsm"));
  // The same limit applies to the destination of a copy; the source slot exists, so its absence is
  // not what makes this fail.
  EXPECT_FALSE(store.Copy(inner, "../out.rsm", "<memory>back"));
}

TEST(Resume, CommentsAreRewrittenWithoutTouchingTheStateAndCarriedOverBySaves)
{
  for (const std::string name : {"c.rsm", "<memory>c"}) {
    SCOPED_TRACE(name);
    auto run = Started();
    CHelvoVM& vm = run->Machine();
    CResumeManager& store = vm.ResumeStore();
    const std::string folder = run->Folder().string();
    std::vector<std::string> lines;
    // Comments without a snapshot: readable, not loadable.
    ASSERT_TRUE(WriteResumeComments(store, folder, name, kOldImageKey, {"early"}));
    ASSERT_TRUE(ReadResumeComments(store, folder, name, kOldImageKey, lines));
    EXPECT_EQ(lines, std::vector<std::string>{"early"});
    CResume resume;
    EXPECT_FALSE(resume.Load(folder, name, vm, kOldImageKey, store));

    Populate(*run);
    const std::string before = Dump(vm);
    ASSERT_TRUE(resume.Save(folder, name, vm, kOldImageKey, store));  // keeps "early"
    ASSERT_TRUE(ReadResumeComments(store, folder, name, kOldImageKey, lines));
    EXPECT_EQ(lines, std::vector<std::string>{"early"});
    // One line with Shift-JIS bytes and an empty last line: reading must return three lines and
    // may not drop the empty one.
    const std::vector<std::string> next = {"title", common::SJIS("日付"), ""};
    ASSERT_TRUE(WriteResumeComments(store, folder, name, kOldImageKey, next));
    ASSERT_TRUE(ReadResumeComments(store, folder, name, kOldImageKey, lines));
    EXPECT_EQ(lines, next);
    EXPECT_FALSE(ReadResumeComments(store, folder, name, "OTHER", lines));
    // Moves the machine away from the saved state, so the equal dumps after the load show that the
    // load did the work.
    vm.Push(1);
    ASSERT_TRUE(resume.Load(folder, name, vm, kOldImageKey, store)) << resume.ErrorText();
    EXPECT_EQ(Dump(vm), before);
  }
}

// A save reads only the old header for its comment lines, however far the lines reach
// into the image; the save buffers it keeps survive a failed write.
TEST(Resume, SavesCarryCommentsOfAnyLengthFromTheHeader)
{
  // The lengths grow from no lines at all, through one of 5 bytes and three that total 9000, to a
  // single line of 70000 bytes, more than a 16-bit length could count.
  const std::vector<std::vector<std::string>> comments = {
      {},
      {"short"},
      {std::string(3000, 'a'), std::string(3000, 'b'), std::string(3000, 'c')},
      {std::string(70000, 'd')},
  };
  for (const std::string name : {"c.rsm", "<memory>c"}) {
    SCOPED_TRACE(name);
    auto run = Started();
    CHelvoVM& vm = run->Machine();
    CResumeManager& store = vm.ResumeStore();
    const std::string folder = run->Folder().string();
    Populate(*run);
    const std::string before = Dump(vm);
    CResume resume;
    // A first snapshot has to exist, as the loop replaces the comments of an existing one and then
    // saves over it.
    ASSERT_TRUE(resume.Save(folder, name, vm, kOldImageKey, store));
    std::vector<std::string> lines;
    for (const auto& written : comments) {
      ASSERT_TRUE(WriteResumeComments(store, folder, name, kOldImageKey, written));
      {
        // While this object lives, file writes fail, so the save must report false. A memory slot
        // writes no file and must still succeed, which is why the expected value is
        // IsMemoryName(name).
        FailingWrites failing;
        EXPECT_EQ(resume.Save(folder, name, vm, kOldImageKey, store), CResumeManager::IsMemoryName(name));
      }
      // Deliberately uses the same CResume whose save may just have failed: its kept buffers must
      // still produce a complete image, with the comments intact.
      ASSERT_TRUE(resume.Save(folder, name, vm, kOldImageKey, store));
      ASSERT_TRUE(ReadResumeComments(store, folder, name, kOldImageKey, lines));
      EXPECT_EQ(lines, written);
      vm.Push(1);
      ASSERT_TRUE(resume.Load(folder, name, vm, kOldImageKey, store)) << resume.ErrorText();
      EXPECT_EQ(Dump(vm), before);
    }
    // Another key's snapshot gives nothing to carry over.
    ASSERT_TRUE(resume.Save(folder, name, vm, "OTHER", store));
    ASSERT_TRUE(ReadResumeComments(store, folder, name, "OTHER", lines));
    EXPECT_TRUE(lines.empty());
  }
}

// Loads a generated image of each layout from 0 to 11 over the same machine, one after another.
// The conditional expectations mark the version at which a field appears and the value used when
// an older image lacks it.
TEST(Resume, EveryOlderLayoutLoads)
{
  auto run = Started();
  CHelvoVM& vm = run->Machine();
  const std::string folder = run->Folder().string();
  const int32_t helper = FunctionNumber(vm, "helper");
  for (int32_t version = 0; version <= 11; ++version) {
    SCOPED_TRACE(version);
    // The image is put into the slot directly, bypassing CResume::Save, so the loader sees exactly
    // the bytes of that version.
    ASSERT_TRUE(vm.ResumeStore().Save(folder, "<memory>old", OldImage(vm, version, kOldImageKey), false));
    CResume resume;
    ASSERT_TRUE(resume.Load(folder, "<memory>old", vm, kOldImageKey, vm.ResumeStore())) << resume.ErrorText();
    CPageManager& pm = vm.Pages();
    EXPECT_EQ(vm.Offset(), Address(vm, "main") + 2);
    ASSERT_EQ(vm.Stack().Depth(), 2u);
    EXPECT_EQ(vm.Stack()[0], 7);
    EXPECT_EQ(vm.ReturnStack().Count(), 1);
    EXPECT_EQ(vm.ReturnStack().Top(), kReturnEndOfMain);
    EXPECT_EQ(vm.LocalPage(), pm.GetPage(1));
    EXPECT_EQ(vm.StructPage(), pm.GetPage(3));
    EXPECT_EQ(vm.GlobalPageNumber(), 0);
    // Type numbers above the functions: the struct page gets the function count itself, and the
    // global page gets the next number.
    EXPECT_EQ(pm.GetPage(0)->TypeNumber(), int32_t(vm.Program().functions->size() + 1));
    EXPECT_EQ(pm.GetPage(1)->TypeNumber(), FunctionNumber(vm, "main"));
    EXPECT_EQ(pm.GetPage(1)->OwnerObject(), -1);
    EXPECT_EQ(pm.GetPage(3)->TypeNumber(), int32_t(vm.Program().functions->size()));
    // Version 0 gives the struct page one reference fewer than the later layouts do.
    EXPECT_EQ(pm.GetPage(3)->RefCount(), version == 0 ? 1 : 2);
    EXPECT_STREQ(pm.GetPage(2)->GetString(), "abc");
    EXPECT_EQ(pm.GetPage(0)->Data().Slots()[0], 42);
    EXPECT_EQ(pm.GetPage(8)->GetElementCount(), 3);
    EXPECT_EQ(pm.GetPage(7)->GetElementCount(), 1);
    // Page serials are taken from images of version 9 and up; in older ones the page comes back
    // with serial 0.
    EXPECT_EQ(pm.GetPage(2)->Serial(), version >= 9 ? 13 : 0);
    // The image has nine pages and each draws a serial: 500 + 9 = 509 from version 9 on, and 1 + 9
    // = 10 before that.
    EXPECT_EQ(pm.SerialCounter(), (version >= 9 ? 500 : 1) + 9);
    EXPECT_EQ(vm.DelegateCallFrames().size(), version >= 11 ? 1u : 0u);
    DelegateEntry e{};
    ASSERT_TRUE(pm.GetPage(4)->GetDelegateEntry(0, e));
    EXPECT_EQ(e.function, helper);
    ASSERT_TRUE(pm.GetPage(4)->GetDelegateEntry(1, e));
    // From version 6 an unknown function ends as 0. In older layouts the stored 999 comes through
    // unchanged.
    EXPECT_EQ(e.function, version >= 6 ? 0 : 999);  // outside the name table
    std::vector<std::string> lines;
    EXPECT_EQ(ReadResumeComments(vm.ResumeStore(), folder, "<memory>old", kOldImageKey, lines), version >= 7);
    // Comments are rewritten into snapshots that have room for them; older ones are kept.
    EXPECT_EQ(WriteResumeComments(vm.ResumeStore(), folder, "<memory>old", kOldImageKey, {"new"}), version >= 7);
    EXPECT_TRUE(resume.Load(folder, "<memory>old", vm, kOldImageKey, vm.ResumeStore())) << resume.ErrorText();
  }
}

// Overwrites the int at `at` in a copy of the image.
std::vector<uint8_t> Patched(std::vector<uint8_t> image, size_t at, int32_t v)
{
  // The image is a by-value copy, so the caller's good image can be patched again. The four bytes
  // from `at` on must lie inside it. The int is stored in the host's byte order, which has to be
  // little-endian to match the byte patterns searched for below.
  std::memcpy(image.data() + at, &v, 4);
  return image;
}

size_t Find(const std::vector<uint8_t>& image, const std::vector<uint8_t>& pattern, size_t from = 0)
{
  // Gives the first match at or after `from`. If there is none, the result equals image.size(),
  // which is not a usable offset for Patched.
  auto it = std::search(image.begin() + ptrdiff_t(from), image.end(), pattern.begin(), pattern.end());
  return size_t(it - image.begin());
}

// Each damaged image must be refused with error kind 0 and an unchanged dump, which means the
// loader has to finish checking before it changes the machine.
TEST(Resume, DamagedSnapshotsAreRefusedWithTheMachineUntouched)
{
  auto run = Started();
  CHelvoVM& vm = run->Machine();
  Populate(*run);
  const std::string folder = run->Folder().string();
  const std::string before = Dump(vm);
  const std::vector<uint8_t> good = OldImage(vm, 11, kOldImageKey);
  // Offsets of fields in the version-11 image built above.
  const size_t localStack = Find(good, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
  // Nine pages, followed by the kind of the first page, which is 0. The kind therefore sits four
  // bytes after the count, where the page kind case below patches it.
  const size_t pageCount = Find(good, {9, 0, 0, 0, 0, 0, 0, 0});
  // 24 bytes are two delegate entries of 12 each, the first starting with object -1. Patching the
  // size to 13 leaves one whole entry and a single stray byte.
  const size_t delegateBytes = Find(good, {24, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  // The size counts the closing zero, so "abc" takes 4. Patched to 3, the data ends in 'c' and has
  // no terminator.
  const size_t stringBytes = Find(good, {4, 0, 0, 0, 'a', 'b', 'c', 0});
  ASSERT_LT(delegateBytes, good.size());
  ASSERT_LT(stringBytes, good.size());
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
  };
  std::vector<Case> cases = {
      {"stack count above 256", Patched(good, localStack, 257)},
      {"negative stack count", Patched(good, localStack, -1)},
      {"negative page count", Patched(good, pageCount, -5)},
      {"page count past the data", Patched(good, pageCount, 1 << 30)},
      {"partial delegate entry", Patched(good, delegateBytes, 13)},
      {"negative byte count", Patched(good, stringBytes, -4)},
      {"string without its zero", Patched(good, stringBytes, 3)},
      {"version above 11", Patched(good, 4, 12)},
  };
  std::vector<uint8_t> unknownKind = good;
  // The kind was 0, so setting its lowest byte alone makes the whole little-endian int 6.
  unknownKind[pageCount + 4] = 6;
  cases.push_back({"page kind 6", unknownKind});
  // Cuts at lengths 0, 3, 6 and so on, beginning with the empty image. Since 3 and 4 share no
  // factor, the cuts fall both between and at each position inside four-byte fields.
  for (size_t n = 0; n < good.size(); n += 3)
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(n))});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(vm.ResumeStore().Save(folder, "<memory>bad", c.image, false));
    CResume resume;
    EXPECT_FALSE(resume.Load(folder, "<memory>bad", vm, kOldImageKey, vm.ResumeStore()));
    EXPECT_EQ(resume.ErrorKind(), 0);
    ASSERT_EQ(Dump(vm), before);
  }
  // A current page that the snapshot lacks is refused before anything changes too.
  std::vector<uint8_t> noStruct = Patched(good, localStack + 20, 50);
  ASSERT_TRUE(vm.ResumeStore().Save(folder, "<memory>bad", noStruct, false));
  CResume resume;
  EXPECT_FALSE(resume.Load(folder, "<memory>bad", vm, kOldImageKey, vm.ResumeStore()));
  EXPECT_EQ(Dump(vm), before);
  // A file that is no container at all.
  std::ofstream(run->Folder() / "junk.rsm", std::ios::binary) << "GD\x01\x01garbage";
  EXPECT_FALSE(resume.Load(folder, "junk.rsm", vm, kOldImageKey, vm.ResumeStore()));
  EXPECT_FALSE(resume.Load(folder, "absent.rsm", vm, kOldImageKey, vm.ResumeStore()));
  EXPECT_EQ(Dump(vm), before);
  // The undamaged image itself loads.
  ASSERT_TRUE(vm.ResumeStore().Save(folder, "<memory>good", good, false));
  EXPECT_TRUE(resume.Load(folder, "<memory>good", vm, kOldImageKey, vm.ResumeStore()));
}

// Layouts up to 4 store a struct page's type number itself: one that names no struct of the
// program is refused on load, as a later save could not name it.
TEST(Resume, AStructTypeNumberOfNoStructIsRefused)
{
  auto run = Started();
  CHelvoVM& vm = run->Machine();
  Populate(*run);
  const std::string folder = run->Folder().string();
  const std::string before = Dump(vm);
  // Valid struct numbers run from f to f + structs - 1. The values tried below include the nearest
  // wrong number on each side, f - 1 and f + structs.
  const int32_t f = int32_t(vm.Program().functions->size());
  const int32_t structs = int32_t(vm.Program().structs->size());
  auto word = [](int32_t v) {
    std::vector<uint8_t> b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
  };
  for (int32_t version = 2; version <= 4; ++version) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> good = OldImage(vm, version, kOldImageKey);
    // The struct page's type number, followed by its two slot types.
    std::vector<uint8_t> pattern = word(f);
    for (int32_t v : {2, 10, 12}) {
      const auto w = word(v);
      pattern.insert(pattern.end(), w.begin(), w.end());
    }
    const size_t at = Find(good, pattern);
    ASSERT_LT(at, good.size());
    // The two extremes also catch a range check that subtracts f first, since INT32_MIN - f does
    // not fit in 32 bits.
    for (const int32_t number : {INT32_MIN, f - 1, f + structs, INT32_MAX, -1}) {
      SCOPED_TRACE(number);
      ASSERT_TRUE(vm.ResumeStore().Save(folder, "<memory>bad", Patched(good, at, number), false));
      CResume resume;
      EXPECT_FALSE(resume.Load(folder, "<memory>bad", vm, kOldImageKey, vm.ResumeStore()));
      ASSERT_EQ(Dump(vm), before);
    }
  }
}

// Two rules for the reported offset: a value that was read whole but is unacceptable reports the
// position just after it, four bytes past its start, while a value cut off by the end of the data
// reports where it starts.
TEST(Resume, ByteFaultsNameTheFieldAndItsOffset)
{
  auto run = Started();
  CHelvoVM& vm = run->Machine();
  Populate(*run);
  const std::vector<uint8_t> good = OldImage(vm, 11, kOldImageKey);
  const size_t localStack = Find(good, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
  const size_t pageCount = Find(good, {9, 0, 0, 0, 0, 0, 0, 0});
  const size_t stringBytes = Find(good, {4, 0, 0, 0, 'a', 'b', 'c', 0});
  ASSERT_LT(stringBytes, good.size());
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    const char* field;
    size_t offset;
  };
  const Case cases[] = {
      {"stack count above 256", Patched(good, localStack, 257), "stack depth", localStack + 4},
      {"page count past the data", Patched(good, pageCount, 1 << 30), "page count", pageCount + 4},
      {"negative byte count", Patched(good, stringBytes, -4), "page size", stringBytes + 4},
      {"cut inside the page count", std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(pageCount + 2)),
       "page count", pageCount},
      // A string page: kind, references, serial, an unused word, then its size.
      {"cut inside a page serial", std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(stringBytes - 6)),
       "page serial", stringBytes - 8},
      {"cut inside a page size", std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(stringBytes + 2)),
       "page size", stringBytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CResumeState state;
    CResumeError error;
    // Calls the reading step directly, without the store or CResume, and gives each case a new
    // state and error so that nothing carries over from the case before.
    EXPECT_FALSE(CResumeBuilder::Read(vm, c.image, kOldImageKey, state, error));
    EXPECT_EQ(error.read.field, c.field);
    EXPECT_EQ(error.read.offset, c.offset);
  }
  CResumeState state;
  CResumeError error;
  EXPECT_TRUE(CResumeBuilder::Read(vm, good, kOldImageKey, state, error));
  // A successful read leaves the field name empty, so a name there always belongs to a failed
  // read.
  EXPECT_EQ(error.read.field, "");
}

}  // namespace

namespace {

// The snapshot fuzz seeds are the writer's images, and each one loads.
TEST(Resume, FuzzSeedsMatchTheWriterAndLoad)
{
  auto run = testsupport::fakes::StartedSeedMachine();
  CHelvoVM& vm = run->Machine();
  const testsupport::seeds::SeedFiles seeds = testsupport::fakes::ResumeSnapshotSeeds(*run);
  // The check returns a list of strings that must be empty; comparing whole lists makes gtest
  // print the entries when it is not.
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("resume_snapshot", seeds), std::vector<std::string>{});
  const std::string folder = run->Folder().string();
  for (const auto& [name, image] : seeds) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(vm.ResumeStore().Save(folder, "<memory>seed", image, false));
    CResume resume;
    // The seeds are written with a key of their own, not the one the other tests use.
    EXPECT_TRUE(resume.Load(folder, "<memory>seed", vm, testsupport::fakes::kSnapshotSeedKey, vm.ResumeStore()))
        << resume.ErrorText();
  }
}

// Every way a snapshot file is written: a write that fails half-way reports failure and
// leaves the previous file byte for byte.
TEST(Resume, AFailedWriteKeepsThePreviousSnapshot)
{
  auto run = Started();
  CHelvoVM& vm = run->Machine();
  CResumeManager& store = vm.ResumeStore();
  const std::string folder = run->Folder().string();
  Populate(*run);
  CResume resume;
  ASSERT_TRUE(resume.Save(folder, "s.rsm", vm, kOldImageKey, store));
  // Both files now hold the same bytes, so the one buffer read below is the expected content for
  // all three cases, including the one that overwrites the copy.
  ASSERT_TRUE(store.Copy(folder, "copy.rsm", "s.rsm"));
  const std::vector<uint8_t> saved = ReadFile(run->Folder() / "s.rsm");

  // The table stores the writes as functions, so each runs later, inside the loop, while writes
  // are being made to fail. They capture the locals by reference and must not outlive this test.
  struct Case {
    const char* name;
    std::function<bool()> write;
    const char* file;
  } cases[] = {
      {"snapshot", [&] { return resume.Save(folder, "s.rsm", vm, kOldImageKey, store); }, "s.rsm"},
      {"comment rewrite", [&] { return WriteResumeComments(store, folder, "s.rsm", kOldImageKey, {"title"}); },
       "s.rsm"},
      {"copy over", [&] { return store.Copy(folder, "copy.rsm", "s.rsm"); }, "copy.rsm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FailingWrites failing;
    EXPECT_FALSE(c.write());
    // Exactly one failure shows that the write was really attempted and stopped by the fake, and
    // that it was not tried again.
    EXPECT_EQ(failing.Failures(), 1);
    EXPECT_EQ(ReadFile(run->Folder() / c.file), saved);
  }
  vm.Push(1);
  EXPECT_TRUE(resume.Load(folder, "s.rsm", vm, kOldImageKey, store)) << resume.ErrorText();
}

TEST(Resume, CommentsAreNeverWrittenOverASnapshotThatCannotBeRead)
{
  auto run = Started();
  CHelvoVM& vm = run->Machine();
  CResumeManager& store = vm.ResumeStore();
  const std::string folder = run->Folder().string();
  Populate(*run);
  CResume resume;
  ASSERT_TRUE(resume.Save(folder, "s.rsm", vm, kOldImageKey, store));
  ASSERT_TRUE(resume.Save(folder, "<memory>s", vm, kOldImageKey, store));
  {
    std::ofstream(run->Folder() / "damaged.rsm", std::ios::binary) << "not a snapshot";
  }
  // The damaged file is paired with the correct key, so its refusal comes from the content, while
  // the other two cases are refused for the key alone.
  struct Case {
    const char* name;
    std::string file, key;
  } cases[] = {
      {"another key", "s.rsm", "OTHER"},
      {"another key in memory", "<memory>s", "OTHER"},
      {"a file that does not decompress", "damaged.rsm", kOldImageKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool inMemory = c.file[0] == '<';
    // ReadFile cannot see a memory slot, so only files are compared byte for byte; the slot is
    // checked by the load after the loop.
    const std::vector<uint8_t> before = inMemory ? std::vector<uint8_t>() : ReadFile(run->Folder() / c.file);
    EXPECT_FALSE(WriteResumeComments(store, folder, c.file, c.key, {"lost"}));
    if (!inMemory) {
      EXPECT_EQ(ReadFile(run->Folder() / c.file), before);
    }
  }
  // The same CResume loads both snapshots with the right key after the refused rewrites, which
  // shows that they are still complete and still belong to that key.
  vm.Push(1);
  EXPECT_TRUE(resume.Load(folder, "<memory>s", vm, kOldImageKey, store)) << resume.ErrorText();
  vm.Push(1);
  EXPECT_TRUE(resume.Load(folder, "s.rsm", vm, kOldImageKey, store)) << resume.ErrorText();
}

}  // namespace
