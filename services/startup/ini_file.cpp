/*
 * Reads the start-up file as a run of statements and stores their values in the object's fields.
 * Parse and ParseData both end in ParseRead, which takes one key at a time from a tokenizer and
 * lets ParseStatement choose the form of its value from a table. A LoadDLL list can name include
 * files, which come back through ParseFile and fill the same fields, so a later value replaces an
 * earlier one. m_reading is the stack of open files that ties this recursion together and stops
 * cycles.
 */
#include "services/startup/ini_file.h"

#include <cstdio>

#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/format/format.h"
#include "platform/text/encoding.h"
#include "services/startup/token_file.h"
#include "services/usernotice/message_boxes.h"

namespace startup {
namespace {

using usernotice::ShowMessageBox;

// Only a leading integer is needed: "12.5" gives 12, while "-" or a word gives false.
bool ToInt(const std::string& text, int& out) { return std::sscanf(text.c_str(), "%d", &out) == 1; }

// How the value of a key is read and where it goes.
enum class Form { Int, Text, IgnoredValue, IgnoredInt, LoadDLL, Volume, UseJoypad };

// Form::Int needs intField and Form::Text needs textField, since ParseStatement dereferences them
// unchecked; the other forms leave both null.
struct KeyRow {
  const char* key;
  Form form;
  int CIniFile::*intField;
  std::string CIniFile::*textField;
};

}  // namespace

// The table is declared as a friend-free static inside a member so the member pointers
// can name private fields.
bool CIniFile::ParseStatement(CTokenFile& tokens, const std::string& key, const std::string& path)
{
  static const KeyRow kRows[] = {
      {"IniFileVersion", Form::Int, &CIniFile::m_version, nullptr},
      {"ViewWidth", Form::Int, &CIniFile::m_viewWidth, nullptr},
      {"ViewHeight", Form::Int, &CIniFile::m_viewHeight, nullptr},
      {"GameName", Form::Text, nullptr, &CIniFile::m_gameName},
      {"RegName", Form::Text, nullptr, &CIniFile::m_regName},
      {"CodeName", Form::Text, nullptr, &CIniFile::m_codeName},
      {"BootName", Form::Text, nullptr, &CIniFile::m_bootName},
      {"DLL", Form::Text, nullptr, &CIniFile::m_dllFolder},
      {"SaveFolder", Form::Text, nullptr, &CIniFile::m_saveFolder},
      {"LoadDLL", Form::LoadDLL, nullptr, nullptr},
      {"VolumeValancer", Form::Volume, nullptr, nullptr},
      {"UseJoypad", Form::UseJoypad, nullptr, nullptr},
      {"DefaultVolumeRate", Form::Int, &CIniFile::m_defaultVolumeRate, nullptr},
      {"MainVM", Form::IgnoredValue, nullptr, nullptr},
      {"UseCD", Form::IgnoredValue, nullptr, nullptr},
      {"MsgSkipName", Form::IgnoredValue, nullptr, nullptr},
      {"ShowSoundSettingMenu", Form::IgnoredValue, nullptr, nullptr},
      {"MainSurfaceBpp", Form::IgnoredInt, nullptr, nullptr},
  };

  const KeyRow* row = nullptr;
  for (const KeyRow& r : kRows) {
    if (key == r.key) {
      row = &r;
      break;
    }
  }
  // An unknown key is reported but does not end the parse, unlike a malformed value of a known
  // key.
  if (!row) {
    ShowMessageBox(Format(common::SJIS("ＩＮＩファイルに解析不能な記号【 %s 】が見つかりました"), key));
    return true;
  }

  auto fail = [&] {
    ShowMessageBox(Format(common::SJIS("【 %s 】解析エラー"), filesystem::ShownPath(path)));
    return false;
  };

  // This form goes first because its index in brackets stands before the '=' that the other forms
  // expect next.
  if (row->form == Form::Volume) return ParseVolume(tokens) ? true : fail();
  if (!tokens.Expect("=")) return fail();
  if (row->form == Form::LoadDLL) {
    if (!tokens.Expect("{")) return fail();
    // Returned without fail(), because the list parser and the includes below it show their own
    // messages.
    return ParseLoadDLL(tokens, path);
  }

  std::string value;
  if (tokens.Next(value) != CTokenFile::Read::Token) return fail();
  int number = 0;
  switch (row->form) {
  case Form::Int:
    if (!ToInt(value, number)) return fail();
    this->*(row->intField) = number;
    break;
  case Form::IgnoredInt:
    if (!ToInt(value, number)) return fail();
    break;
  case Form::Text: this->*(row->textField) = value; break;
  // The comparison is exact: "True" or "1" turns the joypad off, without an error.
  case Form::UseJoypad: m_useJoypad = value == "true"; break;
  default: break;
  }
  return true;
}

// Reads [index] = name, optionally followed by a comma and a number. For [3] = "Voice", 80 on an
// empty list, the list grows to four entries: 0 to 2 have an empty name and -1, and entry 3 gets
// "Voice" and 80.
bool CIniFile::ParseVolume(CTokenFile& tokens)
{
  std::string token;
  int index = 0;
  if (!tokens.Expect("[")) return false;
  if (tokens.Next(token) != CTokenFile::Read::Token || !ToInt(token, index)) return false;
  if (!tokens.Expect("]") || !tokens.Expect("=")) return false;
  std::string name;
  if (tokens.Next(name) != CTokenFile::Read::Token) return false;
  int value = -1;
  // Without a comma, Expect puts the position back, so the next statement's key is still there to
  // read and value stays -1.
  if (tokens.Expect(",")) {
    if (tokens.Next(token) != CTokenFile::Read::Token || !ToInt(token, value)) return false;
  }
  // Checked only after the whole statement is consumed, so an ignored index leaves the tokenizer
  // at the next key. It also bounds the resize below.
  if (index < 0 || index >= kMaxVolumeIndex) return true;
  if (static_cast<size_t>(index) >= m_volumes.size()) m_volumes.resize(static_cast<size_t>(index) + 1);
  m_volumes[static_cast<size_t>(index)] = CVolumeInfo{name, value};
  return true;
}

bool CIniFile::ParseLoadDLL(CTokenFile& tokens, const std::string& path)
{
  std::string item;
  for (;;) {
    // Accepting '}' where an item is expected allows both an empty list and a comma after the last
    // item.
    if (tokens.Next(item) != CTokenFile::Read::Token || item == "}") return true;
    std::string ext = LowerExtension(item);
    if (ext == "inc" || ext == "inn") {
      // The include is parsed in full before the next item, so DLLs it lists take their place in
      // the order at this point.
      if (!Include(path, item, ext == "inn")) return false;
    } else {
      m_loadDLL.push_back(item);
    }
    std::string next;
    if (tokens.Next(next) != CTokenFile::Read::Token || next == "}") return true;
    if (next != ",") {
      ShowMessageBox(Format(common::SJIS("ＩＮＩファイル【 %s 】\n【 %s 】の後に【 , 】がありません"),
                            filesystem::ShownPath(path), next));
      return false;
    }
  }
}

bool CIniFile::Include(const std::string& path, const std::string& item, bool optional)
{
  // Relative to the folder of the file that holds the list, not of the outermost file.
  std::string included = FolderPart(path) + item;
  // Only a missing optional file is passed over; once it exists, its errors fail the parse like
  // those of a required include.
  if (optional && !filesystem::IsPlainFile(included)) return true;
  return ParseFile(included);
}

bool CIniFile::Parse(const std::string& path)
{
  m_reading.clear();
  const bool ok = ParseFile(path);
  // Runs after a failure too, since m_saveFolder may have been set before the parse stopped.
  KeepSaveFolderInside();
  return ok;
}

void CIniFile::KeepSaveFolderInside()
{
  // The save folder is one folder of the per-user folder, whatever the file says.
  m_saveFolder = common::AsOneName(m_saveFolder);
}

bool CIniFile::ParseFile(const std::string& path)
{
  // Compares identities, not path texts, and only with files still open. A file may therefore be
  // included twice in succession, but not from within itself, directly or through others.
  std::string identity = filesystem::IdentityOf(path);
  for (const std::string& open : m_reading) {
    if (open == identity) {
      ShowMessageBox(Format(common::SJIS("ＩＮＩファイル【 %s 】は読み込み中のファイルをインクルードしています"),
                            filesystem::ShownPath(path)));
      return false;
    }
  }
  // m_reading does not yet hold this file, so with a limit of 32 the outermost file and 31 nested
  // ones can be open together.
  if (static_cast<int>(m_reading.size()) >= kMaxIncludeDepth) {
    ShowMessageBox(
        Format(common::SJIS("ＩＮＩファイル【 %s 】のインクルードが深すぎます"), filesystem::ShownPath(path)));
    return false;
  }

  std::string data;
  if (!filesystem::ReadWholeFile(path, data)) {
    ShowMessageBox(Format(common::SJIS("【 %s 】の読み込みに失敗しました"), filesystem::ShownPath(path)));
    return false;
  }

  return ParseRead(std::move(data), path, identity);
}

bool CIniFile::ParseData(std::string data, const std::string& path)
{
  m_reading.clear();
  const bool ok = ParseRead(std::move(data), path, filesystem::IdentityOf(path));
  KeepSaveFolderInside();
  return ok;
}

bool CIniFile::ParseRead(std::string data, const std::string& path, const std::string& identity)
{
  // Pushed before the first statement so that includes met below can see this file. The loop
  // leaves only by break, which keeps the pop after it matched on success and failure alike.
  m_reading.push_back(identity);
  CTokenFile tokens(std::move(data));
  bool ok = true;
  for (;;) {
    std::string key;
    CTokenFile::Read read = tokens.Next(key);
    if (read == CTokenFile::Read::End) break;
    if (read == CTokenFile::Read::Error) {
      ShowMessageBox(Format(common::SJIS("【 %s 】の解析に失敗しました"), filesystem::ShownPath(path)));
      ok = false;
      break;
    }
    if (!ParseStatement(tokens, key, path)) {
      ok = false;
      break;
    }
  }
  m_reading.pop_back();
  return ok;
}

// An index past the end gives null, so a caller can count up from 0 until it meets null. The
// pointer belongs to m_loadDLL and lasts only while that list is unchanged.
const char* CIniFile::GetLoadDLL(int index)
{
  if (index < 0 || static_cast<size_t>(index) >= m_loadDLL.size()) return nullptr;
  return m_loadDLL[static_cast<size_t>(index)].c_str();
}

std::string LowerExtension(const std::string& path)
{
  size_t dot = std::string::npos;
  for (size_t i = 0; i < path.size();) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    // The second byte of a code page 932 character can have the value of '\', so both bytes are
    // stepped over together.
    if (platform::text::IsSjisLeadByte(c)) {
      i += 2;
      continue;
    }
    if (c == '.') dot = i;
    // A separator discards dots seen in folder names: "v1.2\Sound.INC" gives "inc", and
    // "v1.2\Sound" gives "".
    if (c == '\\' || c == '/') dot = std::string::npos;
    ++i;
  }
  if (dot == std::string::npos) return std::string();
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

std::string FolderPart(const std::string& path)
{
  size_t cut = 0;
  for (size_t i = 0; i < path.size();) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (platform::text::IsSjisLeadByte(c)) {
      i += 2;
      continue;
    }
    // The cut lies just behind the separator: "Data\Sys\a.ini" gives 9 and so "Data\Sys\", to
    // which a file name can be appended directly.
    if (c == '\\' || c == '/') cut = i + 1;
    ++i;
  }
  return path.substr(0, cut);
}

}  // namespace startup
