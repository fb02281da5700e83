#pragma once
// Runs a test program on the machine headless: assembles the listing into an image in a
// fresh temporary folder, starts the machine over a FakeMainSystem with every message
// box and error dialog recorded (answered from `answers`), and runs it until the fake
// pump reports the window closed.
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/message_box.h"
#include "testsupport/fakes/fake_main_system.h"
#include "vm/machine/machine.h"
#include "vm/machine/notices.h"

namespace testsupport::fakes {

class MachineRunner {
public:
  explicit MachineRunner(std::deque<std::string> answers = {});
  ~MachineRunner();
  MachineRunner(const MachineRunner&) = delete;
  MachineRunner& operator=(const MachineRunner&) = delete;

  // Writes the image of the listing as the program image. Throws on assembler errors.
  void SetProgram(const std::string& listing);
  // Creates the machine and runs Init; the result of Init.
  bool Init();
  // Init and Run; false when Init fails.
  bool InitAndRun();

  korv43vm::CHelvoVM& Machine() { return *m_vm; }
  FakeMainSystem main;
  const std::filesystem::path& Folder() const { return m_folder; }

  // Texts of every box and dialog shown so far, in UTF-8.
  std::vector<std::string> Shown() const;
  // The same without the notice that main has ended: what went wrong.
  std::vector<std::string> Errors() const;
  // Cell i of the global page (or -999 when absent).
  int32_t Global(int32_t i);

private:
  std::filesystem::path m_folder;
  platform::window::RecordingMessageBoxSink m_sink;
  std::unique_ptr<platform::window::ScopedMessageBoxSink> m_scope;
  // The shell's notices, so boxes and error dialogs reach the recording sink as in a run.
  korv43vm::notices::CScope m_notices;
  korv43vm::CHelvoVM* m_vm = nullptr;
};

}  // namespace testsupport::fakes
