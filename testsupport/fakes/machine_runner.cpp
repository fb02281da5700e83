/*
 * Gives each test a private folder and a recorded machine: the constructor installs the message
 * sink, SetProgram writes the program image into the folder, and Init or InitAndRun starts a
 * machine on it. SetProgram therefore comes before Init. Shown and Errors read what the sink has
 * collected.
 */
#include "testsupport/fakes/machine_runner.h"

#include <atomic>
#include <fstream>
#include <random>

#include "foundation/common/sjis.h"
#include "services/usernotice/user_notices.h"
#include "testsupport/wex/listing.h"

namespace testsupport::fakes {

namespace {

std::filesystem::path FreshFolder()
{
  // The counter separates runners within one process, the random tag separates processes that run
  // at the same time.
  static std::atomic<int> counter{0};
  static const unsigned tag = std::random_device{}();
  auto base =
      std::filesystem::temp_directory_path() / ("brenvik-vm-" + std::to_string(tag) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base / "user");
  return base;
}

}  // namespace

MachineRunner::MachineRunner(std::deque<std::string> answers)
    : m_folder(FreshFolder()), m_sink(std::move(answers)), m_notices(&usernotice::UserNotices())
{
  m_scope = std::make_unique<platform::window::ScopedMessageBoxSink>(&m_sink);
  main.startFolder = m_folder.string() + "/";
  main.userFolder = (m_folder / "user").string() + "/";
}

MachineRunner::~MachineRunner()
{
  // The machine goes before its folder does. The error code overload keeps a failed removal from
  // throwing out of the destructor.
  if (m_vm) m_vm->Release();
  std::error_code ec;
  std::filesystem::remove_all(m_folder, ec);
}

void MachineRunner::SetProgram(const std::string& listing)
{
  wex::Bytes image = wex::AssembleImage(listing);
  std::ofstream out(m_folder / main.codeName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
}

bool MachineRunner::Init()
{
  // A second Init replaces the earlier machine, so references obtained from Machine() before it
  // must not be kept.
  if (m_vm) m_vm->Release();
  m_vm = new korv43vm::CHelvoVM();
  return m_vm->Init(&main, &main);
}

bool MachineRunner::InitAndRun()
{
  if (!Init()) return false;
  return m_vm->Run();
}

std::vector<std::string> MachineRunner::Shown() const
{
  std::vector<std::string> out;
  for (const auto& r : m_sink.shown) {
    std::string text = common::ToUtf8(r.text);
    // Erases just the "\r" of each pair, so "a\r\nb" becomes "a\nb".
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    out.push_back(text);
  }
  return out;
}

std::vector<std::string> MachineRunner::Errors() const
{
  std::vector<std::string> out;
  for (const std::string& text : Shown())
    if (text.rfind("main関数の処理が終わりました", 0) != 0) out.push_back(text);
  return out;
}

int32_t MachineRunner::Global(int32_t i)
{
  int32_t v = -999;
  if (m_vm) m_vm->Pages().GetSlot(m_vm->GlobalPageNumber(), i, v);
  return v;
}

}  // namespace testsupport::fakes
