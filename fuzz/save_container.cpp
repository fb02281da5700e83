// Save files as they lie on disk: the compressed "GD" container around a resume snapshot
// (key "KEY1", the resume tests' program) or a global group file (key "KEY", the group
// seeds' program). Each input is unpacked in memory, then written as a file and read
// through both savers' file paths; the snapshot's comment lines are rewritten last.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "testsupport/fakes/group_fixture.h"
#include "testsupport/fakes/machine_runner.h"
#include "testsupport/fakes/resume_image_builder.h"
#include "vm/memory/memory_file_compress.h"
#include "vm/save/group_loader.h"
#include "vm/save/resume.h"
#include "vm/save/resume_manager.h"

namespace {

testsupport::fakes::MachineRunner& Runner()
{
  static std::unique_ptr<testsupport::fakes::MachineRunner> run = [] {
    auto r = std::make_unique<testsupport::fakes::MachineRunner>();
    r->SetProgram(testsupport::fakes::Listing({}));
    r->InitAndRun();
    return r;
  }();
  return *run;
}

korv43vm::CMemoryFileCompress& Compress()
{
  static korv43vm::CMemoryFileCompress compress;
  static const bool ready = compress.Init();
  (void)ready;
  return compress;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace korv43vm;
  memory::CFastMemory unpacked;
  Compress().Unpack(data, size, unpacked);

  testsupport::fakes::MachineRunner& run = Runner();
  const std::string folder = run.Folder().string();
  const std::filesystem::path file = run.Folder() / "in.sav";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  testsupport::fakes::Program program;
  testsupport::fakes::DeclareSeedProgram(program);
  CGlobalLoader loader(Compress());
  int32_t count = 0;
  loader.Load("KEY", file.string(), count, program.View(), program.pages);
  std::string log;
  loader.ReadLog("KEY", file.string(), log);

  CResumeManager& store = run.Machine().ResumeStore();
  CResume resume;
  resume.Load(folder, "in.sav", run.Machine(), "KEY1", store);
  std::vector<std::string> lines;
  ReadResumeComments(store, folder, "in.sav", "KEY1", lines);
  WriteResumeComments(store, folder, "in.sav", "KEY1", {"a", "b"});
  return 0;
}
