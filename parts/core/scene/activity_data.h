#pragma once
// One open activity: the names of its parts (both sides unique), the names marked closed,
// the names the program removed (a merge never brings them back), the intents (transition
// requests) by part name, the end keys and the extension text with the definition reader
// made from it. The reader is registered in the main definition-file list under an id the
// data owns: it is released when the text is replaced, when the activity closes and when
// the data goes; moving the data moves the registration, so the data cannot be copied.
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/core/tree/save_versions.h"

namespace parts::core {

class CGUIScene;

// A transition request of one part: where to and how.
class CIntentData {
public:
  virtual ~CIntentData() = default;

  std::vector<std::string> destinations;  // "遷移先"
  int32_t method = 0;                     // "遷移方法"

  bool IsEmpty() const { return method == 0 && destinations.empty(); }
  // Count, destinations, method.
  void Save(fileimage::CFileImageMaker& out) const;
  bool Load(fileimage::CFileImageAnalyser& in);
  // From a part node; a missing node reads as no intent.
  void LoadEX(IEXTreeReader* node);
  // The destination line (only with destinations) and the method line.
  void Dump(const std::string& prefix, std::string& text) const;
};

class CActivityData {
public:
  CActivityData() = default;
  ~CActivityData();
  CActivityData(CActivityData&& other) noexcept;
  CActivityData& operator=(CActivityData&& other) noexcept;
  CActivityData(const CActivityData&) = delete;
  CActivityData& operator=(const CActivityData&) = delete;

  // Names and numbers.
  const std::map<std::string, int32_t>& GetNames() const { return m_names; }
  // False when the name or the number is present already.
  bool AddName(const std::string& name, int32_t number);
  // A present name goes to the removed names; true either way.
  bool RemoveName(const std::string& name);
  void RemoveAllNames();
  bool HasName(const std::string& name) const { return m_names.count(name) != 0; }
  bool HasNumber(int32_t number) const;
  // 0 when absent.
  int32_t GetNumber(const std::string& name) const;
  // "" when no name has the number.
  std::string GetNameOfNumber(int32_t number) const;
  const std::set<std::string>& GetRemovedNames() const { return m_removed; }

  // Closed names.
  void AddClosedName(const std::string& name) { m_closed.insert(name); }
  void RemoveClosedName(const std::string& name) { m_closed.erase(name); }
  void ClearClosedNames() { m_closed.clear(); }
  bool IsClosedName(const std::string& name) const { return m_closed.count(name) != 0; }

  // Intents by part name.
  // The intent gets the single destination and the method (made when missing).
  void SetIntent(const std::string& name, const std::string& destination, int32_t method);
  // Appends the destination (the intent made with method 0 when missing).
  void AddIntentDestination(const std::string& name, const std::string& destination);
  // Null when the name has no intent.
  const CIntentData* FindIntent(const std::string& name) const;
  // Copy of the destinations; empty without an intent.
  std::vector<std::string> GetActivityStringList(const std::string& name) const;

  // End keys, ascending.
  const std::set<int32_t>& GetEndKeys() const { return m_endKeys; }
  void AddEndKey(int32_t key) { m_endKeys.insert(key); }
  void RemoveEndKey(int32_t key) { m_endKeys.erase(key); }

  // The extension text and its reader (-1 when the text does not read as definitions).
  void SetExtensionText(const std::string& text);
  const std::string& GetExtensionText() const { return m_extension; }
  int32_t GetReaderId() const { return m_readerId; }

  // The activity text: definition text with CR LF lines and escaped strings. False
  // without a scene or when a part cannot be written; parts of top-level names that are
  // gone are made again on the way.
  bool DumpText(std::string& text, CGUIScene* scene) const;
  // Makes the parts of the text in the scene with fresh automatic numbers (make, load and
  // fix-up passes). False without a scene, for text that does not read, a name given
  // twice or a part that does not load; the parts made so far stay.
  bool LoadText(std::span<const uint8_t> bytes, CGUIScene* scene);
  // Appends each name's part user value (-1 without a part) in name order and deletes the
  // parts that are not a controller's; then empties every table and the extension.
  void CloseParts(CGUIScene& scene, std::vector<int32_t>& userValues);

  // The record of the save data (names, removed names, intents, end keys).
  void SaveRecord(fileimage::CFileImageMaker& out) const;
  // True without reading below version 8. False when the data ends early or a name
  // cannot be added.
  bool LoadRecord(int32_t version, fileimage::CFileImageAnalyser& in);
  // After LoadRecord: the activity file read again. Its reader becomes the registered
  // one; parts the file has and the tables lack are made, named parts the file no longer
  // has are deleted, names the program removed stay removed.
  bool MergeFromFile(std::span<const uint8_t> bytes, CGUIScene* scene);

private:
  friend class CActivityText;

  void ReleaseReader();
  // Out of the names without going to the removed names.
  void DropName(const std::string& name);
  // Binds the reader (null: none) to a fresh id of the main definition-file list.
  void RegisterReader(IEXReader* reader);

  std::map<std::string, int32_t> m_names;
  std::map<int32_t, std::string> m_numbers;  // the same pairs by number
  std::set<std::string> m_closed;
  std::set<std::string> m_removed;
  std::map<std::string, CIntentData> m_intents;
  std::set<int32_t> m_endKeys;
  int32_t m_readerId = -1;
  std::string m_extension;
};

}  // namespace parts::core
