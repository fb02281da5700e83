#pragma once
// Enumerates the entries matching a pattern ("folder\*", "folder\*.txt" or one path).
// Entries come in bytewise name order; "." and ".." are not listed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/file.h"

namespace filesystem {

class CFindFile {
public:
  class CImpl {
  public:
    virtual ~CImpl() = default;
    // Starts a new search (closing an open one); false when nothing matches.
    bool FindFirst(std::string_view pattern, std::string& name);
    bool FindNext(std::string& name);
    void Close();
    bool IsOpen() const { return m_open; }
    // The last entry found (valid after a successful FindFirst or FindNext).
    const platform::fs::Entry& Current() const { return m_entries[m_index]; }

  private:
    std::vector<platform::fs::Entry> m_entries;
    size_t m_index = 0;
    bool m_open = false;
  };

  CFindFile() : m_impl(std::make_unique<CImpl>()) {}
  virtual ~CFindFile() = default;

  bool FindFirst(std::string_view pattern, std::string& name) { return m_impl->FindFirst(pattern, name); }
  // False when no search is open or no entry is left.
  bool FindNext(std::string& name) { return m_impl->FindNext(name); }
  void Close() { m_impl->Close(); }
  const platform::fs::Entry& Current() const { return m_impl->Current(); }

private:
  std::unique_ptr<CImpl> m_impl;
};

}  // namespace filesystem
