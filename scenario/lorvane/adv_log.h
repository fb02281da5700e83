#pragma once
// The message log: the texts the program writes, grouped into entries by the name it
// passes along, kept for the player to reread. The program saves and restores it itself
// as an "ADL" image in one of its int arrays.
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

class IVMArray;

namespace lorvane {

// One entry: its text lines and a second list of strings. A new entry has one empty line.
struct CADVLog {
  std::vector<std::string> lines{std::string()};
  std::vector<std::string> seconds;

  // The number of lines, less one when the last line is empty.
  int EffectiveLineCount() const;
  bool operator==(const CADVLog&) const = default;
};

// The entries, oldest first; the last one is the current entry, the one being written.
// Never empty. The enabled flag gates every write (text, new line, second list, commit)
// but not the queries, clear, save or load.
class CADVLogList {
public:
  static constexpr size_t kLimit = 1000;

  CADVLogList();

  // One new entry, enabled; the last name stays.
  void Clear();
  // Appends the text to the current entry's last line; a name other than the last one
  // commits first.
  void AddText(const std::string& text, const std::string& name);
  void NewLine();
  // Starts a new entry unless the current one holds no text; the oldest entries beyond the
  // limit go.
  void Commit();
  void AddSecondText(const std::string& text);
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }

  // The entries the player sees: the current one counts only once it holds a line.
  int GetCount() const;
  // Every entry, the current one included.
  size_t EntryCount() const { return m_entries.size(); }
  // Entry by index from the oldest (0 or less: the oldest); null past the newest.
  const CADVLog* Entry(int index) const;
  const CADVLog& Current() const { return m_entries.back(); }
  const std::string& LastName() const { return m_lastName; }

  // The "ADL" image: its size is a whole number of ints.
  std::vector<uint8_t> MakeImage() const;
  // Takes the log of an image; false, the log unchanged, when the image is damaged.
  bool LoadImage(std::span<const uint8_t> bytes);
  // The image through the program's int array; false when the array cannot take it or
  // (loading) holds no good image.
  bool SaveToArray(IVMArray* array) const;
  bool LoadFromArray(IVMArray* array);

  bool operator==(const CADVLogList&) const = default;

private:
  CADVLog& CurrentEntry() { return m_entries.back(); }

  std::deque<CADVLog> m_entries;
  bool m_enabled = true;
  std::string m_lastName;
};

}  // namespace lorvane
