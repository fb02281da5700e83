/*
 * Keeps registry values as rows of a text file that is read afresh for each call, so no row stays
 * in memory between calls. The read functions load the rows, search them and convert what they
 * find; both write functions go through Write, which changes or adds one row and saves the whole
 * set. Text turns from code page 932 to UTF-8 on the way in and back on the way out.
 */
#include "platform/system/registry_store.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/fs/file.h"
#include "platform/fs/path.h"
#include "platform/fs/replace_file.h"
#include "platform/system/folders.h"
#include "platform/text/encoding.h"

namespace platform::system {
namespace {

struct Row {
  std::string key;   // UTF-8, with the root prefix
  std::string name;  // UTF-8
  char type = 's';
  std::string data;  // UTF-8 (or decimal for 'i')
};

// Held over a whole load, change and save, so two threads of this process cannot undo each other's
// writes. It is not recursive: Load, Save and FindRow run with it already held and must not lock
// it.
std::mutex g_lock;

std::string Lower(std::string s)
{
  // Only ASCII letters change; the bytes of longer UTF-8 characters are all 0x80 or above and pass
  // through.
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string StoreFile()
{
  std::string folder = AppDataFolder();
  if (folder.empty()) return {};
  return fs::ToNative(folder) + "/brenvik/registry.txt";
}

// Load splits on raw tabs and line feeds, so none may remain inside a field. Doubling the
// backslash lets a text that really holds a backslash followed by "t" come back unchanged.
std::string Escape(const std::string& s)
{
  std::string r;
  for (char c : s) {
    if (c == '\\')
      r += "\\\\";
    else if (c == '\t')
      r += "\\t";
    else if (c == '\n')
      r += "\\n";
    else if (c == '\r')
      r += "\\r";
    else
      r.push_back(c);
  }
  return r;
}

std::string Unescape(const std::string& s)
{
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash before any other character yields that character, which is how a doubled one
    // becomes single; one at the very end is kept.
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      r.push_back(n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n);
    } else {
      r.push_back(s[i]);
    }
  }
  return r;
}

std::vector<Row> Load()
{
  std::vector<Row> rows;
  std::ifstream in(StoreFile(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    size_t start = 0;
    for (;;) {
      size_t tab = line.find('\t', start);
      // Empty fields are kept, so a row whose data is an empty string still has its four fields.
      f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (f.size() != 4 || f[2].size() != 1) continue;  // a damaged line is skipped
    rows.push_back({Unescape(f[0]), Unescape(f[1]), f[2][0], Unescape(f[3])});
  }
  return rows;
}

bool Save(const std::vector<Row>& rows)
{
  std::string path = StoreFile();
  if (path.empty()) return false;
  std::string folder = path.substr(0, path.rfind('/'));
  fs::MakeFolder(fs::FromNative(folder));
  std::string text;
  for (const Row& r : rows) {
    text += Escape(r.key) + '\t' + Escape(r.name) + '\t' + r.type + '\t' + Escape(r.data) + '\n';
  }
  return fs::ReplaceNativeFile(path, text.data(), text.size());
}

std::string FullKey(RegistryRoot root, const std::string& keyPath)
{
  // Converted before the backslashes are stripped: in code page 932 the second byte of a character
  // can be 0x5C, and removing it would cut that character in half.
  std::string k = text::Cp932ToUtf8(keyPath);
  while (!k.empty() && k.back() == '\\') k.pop_back();
  return (root == RegistryRoot::CurrentUser ? "HKEY_CURRENT_USER\\" : "HKEY_LOCAL_MACHINE\\") + k;
}

const Row* FindRow(const std::vector<Row>& rows, const std::string& key, const std::string& name)
{
  std::string k = Lower(key), n = Lower(text::Cp932ToUtf8(name));
  for (const Row& r : rows) {
    if (Lower(r.key) == k && Lower(r.name) == n) return &r;
  }
  return nullptr;
}

bool Write(RegistryRoot root, const std::string& keyPath, const std::string& name, char type, const std::string& data)
{
  std::lock_guard<std::mutex> guard(g_lock);
  std::vector<Row> rows = Load();
  std::string key = FullKey(root, keyPath);
  if (const Row* found = FindRow(rows, key, name)) {
    // The pointer's offset gives the writable row; its key and name keep the spelling they were
    // first stored with.
    Row& r = rows[static_cast<size_t>(found - rows.data())];
    r.type = type;
    r.data = data;
  } else {
    rows.push_back({key, text::Cp932ToUtf8(name), type, data});
  }
  return Save(rows);
}

}  // namespace

bool RegistryKeyExists(RegistryRoot root, const std::string& keyPath)
{
  std::lock_guard<std::mutex> guard(g_lock);
  std::string key = Lower(FullKey(root, keyPath));
  for (const Row& r : Load()) {
    std::string k = Lower(r.key);
    // A key also exists when only a key below it has values. The added backslash stops "Soft" from
    // matching "Software".
    if (k == key || k.rfind(key + "\\", 0) == 0) return true;
  }
  return false;
}

bool RegistryReadInt(RegistryRoot root, const std::string& keyPath, const std::string& name, int32_t& out)
{
  std::lock_guard<std::mutex> guard(g_lock);
  std::vector<Row> rows = Load();
  const Row* r = FindRow(rows, FullKey(root, keyPath), name);
  if (!r || r->type != 'i') return false;
  char* end = nullptr;
  long long v = std::strtoll(r->data.c_str(), &end, 10);
  // Refuses empty data, trailing characters and numbers beyond 32 bits. Unsigned spellings are
  // accepted too: 4294967295 is read as -1.
  if (end == r->data.c_str() || *end != 0 || v < INT32_MIN || v > UINT32_MAX) return false;
  out = static_cast<int32_t>(static_cast<uint32_t>(v));
  return true;
}

bool RegistryReadString(RegistryRoot root, const std::string& keyPath, const std::string& name, std::string& out)
{
  std::lock_guard<std::mutex> guard(g_lock);
  std::vector<Row> rows = Load();
  const Row* r = FindRow(rows, FullKey(root, keyPath), name);
  if (!r || r->type != 's') return false;
  out = text::Utf8ToCp932(r->data);
  return true;
}

bool RegistryWriteInt(RegistryRoot root, const std::string& keyPath, const std::string& name, int32_t value)
{
  return Write(root, keyPath, name, 'i', std::to_string(value));
}

bool RegistryWriteString(RegistryRoot root, const std::string& keyPath, const std::string& name,
                         const std::string& value)
{
  return Write(root, keyPath, name, 's', text::Cp932ToUtf8(value));
}

}  // namespace platform::system
