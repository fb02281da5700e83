/*
 * Collects a script's text in memory and writes the file in one go when it is finished. One writer
 * object, created by the first Open and reached through Writer(), holds the path, the bytes and
 * the CR state between calls. Write therefore needs an earlier successful Open, and the target
 * file is not written before Close, DestroyWriter or the next Open. Read works apart from the
 * writer and sees only what is on disk.
 */
#include "shell/desklibs/text_file.h"

#include <memory>

#include "foundation/common/path_text.h"
#include "foundation/filesystem/file.h"
#include "foundation/filesystem/file_functions.h"

namespace desklibs::textfile {
namespace {

// Scripts write logs with this; a runaway loop must not take the whole memory.
constexpr size_t kMaxTextFileBytes = size_t(256) << 20;

class CTextFileWriter {
public:
  bool Open(const std::string& path)
  {
    // A file still open is finished first; when it cannot be put in place the open
    // fails and the writer keeps it, so nothing written is dropped unreported.
    if (!Close()) return false;
    // An empty m_path means that no file is open, so an empty path has to be refused.
    if (path.empty() || filesystem::IsFolderExist(path)) return false;
    std::string parent = common::GetParentFolder(path);
    if (!parent.empty() && !filesystem::CreateFolderTree(parent)) return false;
    m_path = path;
    return true;
  }
  bool IsOpen() const { return !m_path.empty(); }
  bool Write(std::string_view text)
  {
    if (!IsOpen()) return false;
    if (text.empty()) return true;
    std::string converted = ToCrLf(text, m_lastWasCr);
    // Checked after conversion, so added CRs count towards the 268435456 bytes; a text that would
    // pass the limit is refused whole and the earlier bytes stay.
    if (m_bytes.size() + converted.size() > kMaxTextFileBytes) return false;
    m_bytes += converted;
    return true;
  }
  bool Close()
  {
    m_lastWasCr = false;
    if (!IsOpen()) return true;
    // On failure the path and bytes are kept, so the file stays open and Close can be tried again.
    if (!filesystem::WriteWholeFile(m_path, m_bytes)) return false;
    m_path.clear();
    m_bytes.clear();
    return true;
  }

private:
  std::string m_path;
  std::string m_bytes;
  bool m_lastWasCr = false;
};

std::unique_ptr<CTextFileWriter>& Writer()
{
  static std::unique_ptr<CTextFileWriter> writer;
  return writer;
}

}  // namespace

std::string ToCrLf(std::string_view text, bool& lastWasCr)
{
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (common::IsSjisLeadByte(c)) {
      out += text[i];
      if (i + 1 < text.size()) out += text[++i];
      lastWasCr = false;
    } else if (c == '\r') {
      out += '\r';
      lastWasCr = true;
    } else if (c == '\n') {
      // The flag is cleared after each LF, so "\n\n" becomes CR LF CR LF, while "\r\n" passes
      // unchanged.
      if (!lastWasCr) out += '\r';
      out += '\n';
      lastWasCr = false;
    } else {
      out += text[i];
      lastWasCr = false;
    }
  }
  return out;
}

bool Open(const std::string& path)
{
  if (!Writer()) Writer() = std::make_unique<CTextFileWriter>();
  return Writer()->Open(path);
}

bool Close()
{
  if (!Writer()) return true;
  if (!Writer()->Close()) return false;
  Writer().reset();
  return true;
}

bool Write(const std::string& text) { return Writer() && Writer()->Write(text); }

bool Read(const std::string& path, std::string& out)
{
  filesystem::CFile file;
  if (!file.OpenRead(path)) return false;
  std::string text(file.GetSize(), '\0');
  if (!file.Read(text.data(), uint32_t(text.size()))) return false;
  if (!file.Close()) return false;
  out.assign(text.c_str());  // the text ends at the first 0 byte
  return true;
}

bool DestroyWriter()
{
  if (!Writer()) return false;
  Writer()->Close();
  Writer().reset();
  return true;
}

}  // namespace desklibs::textfile
