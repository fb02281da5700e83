// Resume snapshots. The input is the uncompressed snapshot image (key "KEY1") of the
// test program of tests/vm/save; it is read against one machine started once, installed
// when it was accepted, written again and its comment lines rewritten.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/fakes/machine_runner.h"
#include "testsupport/fakes/resume_image_builder.h"
#include "vm/save/resume.h"
#include "vm/save/resume_format.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace korv43vm;
  CHelvoVM& vm = Runner().Machine();
  const std::string folder = Runner().Folder().string();
  const std::vector<uint8_t> image(data, data + size);
  CResumeManager& store = vm.ResumeStore();
  store.Save(folder, "<memory>in", image, false);
  CResume resume;
  if (resume.Load(folder, "<memory>in", vm, "KEY1", store)) {
    std::vector<uint8_t> again;
    WriteResumeImage(vm, "KEY1", {"x"}, again);
  }
  std::vector<std::string> lines;
  ReadResumeComments(store, folder, "<memory>in", "KEY1", lines);
  WriteResumeComments(store, folder, "<memory>in", "KEY1", {"a", "b"});
  return 0;
}
