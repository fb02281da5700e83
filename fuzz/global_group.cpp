// Global group files. The input is the uncompressed image (key "KEY"); it is parsed,
// loaded into a small program with an int, a string, a nested struct and arrays, and
// its log is read and written.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/window/message_box.h"
#include "testsupport/wex/declarations.h"
#include "vm/image/descriptors.h"
#include "vm/memory/memory_file_compress.h"
#include "vm/pages/page_host.h"
#include "vm/pages/page_manager.h"
#include "vm/save/group_image.h"
#include "vm/save/group_loader.h"
#include "vm/save/group_saver.h"

namespace {

using namespace korv43vm;

class QuietSink : public platform::window::IMessageBoxSink {
public:
  int Show(const platform::window::BoxRequest&) override { return 1; }
};

using testsupport::wex::Var;

// Holds the small program's declarations and is also the host its own page manager calls back.
// There is no code behind it: constructors and destructors are answered with -1, and RunMethod
// reports success without running anything.
class Program : public IPageHost {
public:
  Program()
  {
    static const CVariable kInner[] = {Var("x", 10), Var("s", 12), Var("list", 15)};
    // The third argument of Var is an index into structs, so 0 here is Inner, and the global "o"
    // with index 1 is an Outer.
    static const CVariable kOuter[] = {Var("in", 13, 0), Var("items", 17, 0), Var("d", 63)};
    CStruct inner;
    inner.name = "Inner";
    inner.members = kInner;
    CStruct outer;
    outer.name = "Outer";
    outer.members = kOuter;
    structs = {inner, outer};
    globals = {Var("i", 10),     Var("s", 12),         Var("o", 13, 1),  Var("grid", 14),
               Var("names", 16), Var("things", 17, 0), Var("flags", 50), Var("r", 18)};
    // StructSlots answers from slots, so the table is filled, in the order of structs, before the
    // global page is created.
    for (const auto& s : structs) {
      std::vector<SlotDecl> m;
      for (const auto& v : s.members) m.push_back({v.Type(), v.StructType()});
      slots.push_back(m);
    }
    std::vector<SlotDecl> decls;
    for (const auto& g : globals) decls.push_back({g.type, g.structType});
    pages.CreateGlobalPage(decls, 1 + int32_t(structs.size()), false);
  }
  // The view only points at this object's vectors, so it must not outlive the Program.
  GroupProgram View() const
  {
    GroupProgram p;
    p.globals = &globals;
    p.structs = &structs;
    p.groupNames = &groups;
    p.functionCount = 1;
    return p;
  }
  int32_t FunctionCount() override { return 1; }
  int32_t StructCount() override { return int32_t(structs.size()); }
  bool FunctionSlots(int32_t, std::span<const SlotDecl>&) override { return false; }
  bool StructSlots(int32_t s, std::span<const SlotDecl>& out) override
  {
    // The sign is tested before the cast to size_t. With two structs, 0 and 1 are accepted; other
    // indexes return false and leave out untouched.
    if (s < 0 || size_t(s) >= slots.size()) return false;
    // The span refers to the stored vector, so slots must not change while a caller holds it.
    out = slots[size_t(s)];
    return true;
  }
  int32_t StructConstructor(int32_t) override { return -1; }
  int32_t StructDestructor(int32_t) override { return -1; }
  bool RunMethod(int32_t, int32_t) override { return true; }
  void Notice(const char*) override {}

  std::vector<CGlobal> globals;
  std::vector<CStruct> structs;
  std::vector<std::string> groups;
  std::vector<std::vector<SlotDecl>> slots;
  // Declared last, so it is built after the vectors its host callbacks read and destroyed before
  // them.
  CPageManager pages{this};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static QuietSink sink;
  platform::window::ScopedMessageBoxSink scoped(&sink);
  const std::string key = "KEY";
  groupfile::GroupImage image;
  (void)groupfile::ReadImage(data, size, key, image);

  static CMemoryFileCompress compress;
  Program program;
  CGlobalLoader loader(compress);
  int32_t count = 0;
  // The count filled in by the load is handed on to the save below.
  if (loader.LoadFromMemory(key, data, size, "fuzz", count, program.View(), program.pages)) {
    // Whatever was loaded must save again.
    CGlobalSaver saver(compress);
    std::vector<uint8_t> again;
    (void)saver.SaveToMemory(key, again, count, program.View(), program.pages);
  }
  // The log is read and written whether or not the load succeeded.
  std::string text;
  (void)CGlobalLoader::ReadLogFromImage(key, data, size, "fuzz", text);
  // The log is written into a copy, because the input bytes are const.
  std::vector<uint8_t> copy(data, data + size);
  (void)CGlobalSaver::WriteLogToImage(key, copy, "log", "fuzz");
  return 0;
}
