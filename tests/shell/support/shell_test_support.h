#pragma once
// Helpers shared by the shell's tests: a temporary folder per test and a recorder of the
// message boxes shown (texts converted to UTF-8).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "platform/window/message_box.h"
#include "services/usernotice/message_boxes.h"

namespace shell_test {

class TempFolder {
public:
  TempFolder()
  {
    static int counter = 0;
    static const unsigned run = std::random_device{}();
    m_path = std::filesystem::temp_directory_path() /
             ("brenvik-shell-" + std::to_string(run) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~TempFolder() { std::filesystem::remove_all(m_path); }
  const std::filesystem::path& Path() const { return m_path; }
  // The system form of a file or folder inside; `relative` is UTF-8 and may use "\\".
  std::string System(std::string relative = "") const
  {
    std::replace(relative.begin(), relative.end(), '\\', '/');
    std::filesystem::path p = relative.empty() ? m_path : m_path / relative;
    return filesystem::FromNative(p.string());
  }
  // The real path of a file or folder inside, as messages name it (UTF-8, "/" between the
  // names); `relative` may use "\\".
  std::string Native(std::string relative = "") const
  {
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return (relative.empty() ? m_path : m_path / relative).string();
  }
  // Writes bytes to a file inside (folders are created).
  void Write(const std::string& relative, const std::string& bytes) const
  {
    std::filesystem::path p = m_path / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // The bytes of a file inside; empty when it cannot be read.
  std::string Read(const std::string& relative) const
  {
    std::ifstream in(m_path / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

private:
  std::filesystem::path m_path;
};

// Records every message box while alive (answered with their default buttons); texts and
// captions in UTF-8.
class NoticeRecorder {
public:
  NoticeRecorder() : m_scope(&m_sink) {}
  std::vector<std::string> Texts() const
  {
    std::vector<std::string> out;
    for (const auto& r : m_sink.shown) out.push_back(common::ToUtf8(r.text));
    return out;
  }
  std::vector<std::string> Captions() const
  {
    std::vector<std::string> out;
    for (const auto& r : m_sink.shown) out.push_back(common::ToUtf8(r.caption));
    return out;
  }

private:
  platform::window::RecordingMessageBoxSink m_sink;
  platform::window::ScopedMessageBoxSink m_scope;
};

}  // namespace shell_test
