#pragma once
// What the effect tests share: texts written in UTF-8 and read as CP932, the reports the
// reader made, and a file index that answers from a list of names.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine3d/data/error_reporter.h"
#include "engine3d/particles/particle_effect.h"
#include "foundation/common/sjis.h"
#include "platform/window/message_box.h"

namespace effect_test {

// Lines joined by CR LF, converted to CP932.
inline std::string Crlf(std::initializer_list<std::string> lines)
{
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return common::ToSjis(text);
}

// Names on disk or in the archive, "folder\name".
class CFakeFiles : public engine3d::particles::IEffectFileIndex {
public:
  explicit CFakeFiles(std::set<std::string> paths) : m_paths(std::move(paths)) {}
  void ListFiles(std::string_view folder, std::string_view prefix, std::vector<std::string>& names) const override
  {
    ++queries;
    for (const std::string& path : m_paths) {
      if (path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0) continue;
      const std::string name = path.substr(folder.size());
      if (name.find('\\') == std::string::npos && Lower(name.substr(0, prefix.size())) == Lower(std::string(prefix))) {
        names.push_back(name);
      }
    }
  }
  mutable int queries = 0;

private:
  static std::string Lower(std::string text)
  {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }

  std::set<std::string> m_paths;
};

class EffectTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    engine3d::data::Set3DMainThread(std::thread::id());
    engine3d::data::Flush3DErrors();
    m_sink.shown.clear();
  }
  void TearDown() override { engine3d::data::Flush3DErrors(); }

  // The reports made since the last call, one UTF-8 line each.
  std::vector<std::string> Reports()
  {
    engine3d::data::Flush3DErrors();
    std::vector<std::string> lines;
    for (const auto& box : m_sink.shown) {
      std::istringstream in(common::ToUtf8(box.text));
      for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    m_sink.shown.clear();
    return lines;
  }

  bool Load(engine3d::particles::CParticleEffect& effect, const std::string& sjis, const CFakeFiles* files = nullptr)
  {
    return effect.Load(sjis.data(), sjis.size(), files);
  }

  platform::window::RecordingMessageBoxSink m_sink;
  platform::window::ScopedMessageBoxSink m_scoped{&m_sink};
};

}  // namespace effect_test
