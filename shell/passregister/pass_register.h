#pragma once
// Persistent sets of integers and strings under numeric handles ("PassRegister"): every
// change is written to the handle's file at once, so the sets outlive the run and every
// save slot. The file lies in the game's save folder under the name the program gives.
//
// One process-wide manager exists between its component creation and destruction.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

class IMainSystem;

namespace passregister {

struct PassSets {
  std::set<int32_t> ints;
  std::set<std::string> strings;
};

inline constexpr char kSignature[] = "PSR";
inline constexpr int32_t kVersion = 0;

// The whole file; false when compression fails.
bool WritePsrImage(const PassSets& sets, std::vector<uint8_t>& out);
// False for a wrong signature or version, a short header, a cut or damaged block. Sizes
// of 0 are empty sets. A block cut short leaves in `out` what was read before the cut.
bool ReadPsrImage(std::span<const uint8_t> bytes, PassSets& out);

// The save folder (system form, ending with "\"); empty when it cannot be told.
using FolderSource = std::function<std::string()>;

class CPassRegister {
public:
  explicit CPassRegister(FolderSource folder) : m_folder(std::move(folder)) {}

  // Keeps the sets already read: a new name does not reload them.
  void SetFileName(const std::string& name) { m_fileName = name; }
  const std::string& FileName() const { return m_fileName; }
  bool IsLoaded() const { return m_loaded; }

  // Each answers false when the handle cannot be loaded. Adding or removing writes the
  // file only when the set changed; the change stays in memory when the write fails.
  bool AddInt(int32_t value);
  bool AddString(const std::string& value);
  bool RemoveInt(int32_t value);
  bool RemoveString(const std::string& value);
  bool Clear();
  bool ContainsInt(int32_t value);
  bool ContainsString(const std::string& value);

  const PassSets& Sets() const { return m_sets; }

private:
  bool EnsureLoaded();
  bool Load();
  bool Save();
  // The file's path inside the save folder; empty when the name would leave it.
  std::string Path() const;

  FolderSource m_folder;
  std::string m_fileName;
  bool m_loaded = false;
  PassSets m_sets;
};

class CManager {
public:
  explicit CManager(FolderSource folder) : m_folder(std::move(folder)) {}

  // The handle's register, created empty the first time it is named.
  CPassRegister& Get(int handle);
  // Sets the name; a name another handle already uses is allowed but warned about in
  // the debug output, since each handle's save overwrites the other's file.
  void SetFileName(int handle, const std::string& name);

private:
  FolderSource m_folder;
  std::map<int, std::unique_ptr<CPassRegister>> m_registers;
};

// The save folder as the main system tells it: per-user folder + SaveFolder + "\".
FolderSource SaveFolderOf(IMainSystem* mainSystem);

// The process-wide manager; null outside a component set.
CManager* GetManager();
bool CreateManager(IMainSystem* mainSystem);
// True when a manager existed.
bool DestroyManager();

}  // namespace passregister
