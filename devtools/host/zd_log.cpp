/*
 * Keeps named logs in memory, addressed by index, and writes one to disk on request or, if it has
 * a save name, when the object is destroyed. Text enters through Append, which evens out its line
 * ends, and leaves through WriteImage or SaveToFile. The save folder is asked for when first
 * needed and remembered once it is not empty. Calls with an index out of range change nothing.
 */
#include "devtools/host/zd_log.h"

#include "foundation/filesystem/file_functions.h"
#include "foundation/format/string_functions.h"
#include "services/debugqueries/debug_queries.h"

namespace korv40 {
namespace {

std::string FolderFromQuery()
{
  auto* query = debugqueries::Find<const char*()>("Log_GetSaveFolderName");
  const char* folder = query ? query() : nullptr;
  return folder ? folder : "";
}

bool IsLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

bool IsPlainLogFileName(const std::string& file)
{
  // The byte search for ".." cannot hit half a character, since trail bytes start at 0x40 and "."
  // is 0x2E.
  if (file.empty() || file.find("..") != std::string::npos) return false;
  for (size_t i = 0; i < file.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(file[i]);
    // A trail byte may be 0x5C, the value of "\", so the pair 0x95 0x5C is skipped whole.
    if (IsLeadByte(c) && i + 1 < file.size()) {
      ++i;
      continue;
    }
    if (c == '/' || c == '\\') return false;
  }
  return true;
}

CZdLog::CZdLog() : CZdLog(&FolderFromQuery) {}

CZdLog::CZdLog(FolderSource folder) : m_folderSource(std::move(folder)) { m_defaultLog = Create("Ezrin"); }

CZdLog::~CZdLog()
{
  for (int i = 0; i < static_cast<int>(m_logs.size()); ++i) {
    if (!m_logs[i].saveFile.empty()) SaveToFile(i, m_logs[i].saveFile.c_str());
  }
}

int CZdLog::Create(const char* name)
{
  m_logs.push_back(SLog{name ? name : "", "", ""});
  return static_cast<int>(m_logs.size()) - 1;
}

void CZdLog::Append(int index, const char* text)
{
  if (!Has(index) || !text) return;
  // Two passes, each over the whole text: LF and CR LF line ends end up alike.
  std::string crlf = ReplaceAll(text, {{"\n", "\r\n"}});
  // "a\r\nb" became "a\r\r\nb" in the first pass and returns to "a\r\nb" here; a doubled CR in the
  // caller's own text shrinks too.
  m_logs[index].text += ReplaceAll(crlf, {{"\r\r", "\r"}});
}

void CZdLog::Clear(int index)
{
  if (Has(index)) m_logs[index].text.clear();
}

bool CZdLog::SaveToFile(int index, const char* file)
{
  if (!Has(index) || !file || !IsPlainLogFileName(file)) return false;
  const std::string folder = GetLogSaveFolderName();
  if (folder.empty()) return false;
  filesystem::CreateFolderTree(folder);
  return filesystem::WriteWholeFile(folder + "\\" + file, m_logs[index].text);
}

bool CZdLog::SetSaveFileName(int index, const char* file)
{
  if (!Has(index)) return false;
  // The name is stored unchecked; SaveToFile tests it when the destructor saves the log.
  m_logs[index].saveFile = file ? file : "";
  return true;
}

bool CZdLog::ClearSaveFileName(int index)
{
  if (!Has(index)) return false;
  m_logs[index].saveFile.clear();
  return true;
}

void CZdLog::Output(const char* text) { Append(m_defaultLog, text); }

std::vector<uint8_t> CZdLog::WriteImage() const
{
  std::vector<uint8_t> image;
  const uint32_t count = static_cast<uint32_t>(m_logs.size());
  for (int shift = 0; shift < 32; shift += 8) image.push_back(static_cast<uint8_t>(count >> shift));
  for (const SLog& log : m_logs) {
    image.insert(image.end(), log.name.begin(), log.name.end());
    image.push_back(0);
    image.insert(image.end(), log.text.begin(), log.text.end());
    image.push_back(0);
  }
  return image;
}

std::string CZdLog::GetLogSaveFolderName()
{
  // An empty answer is not kept, so the next call asks the source again.
  if (m_folder.empty() && m_folderSource) m_folder = m_folderSource();
  return m_folder;
}

const std::string& CZdLog::Text(int index) const
{
  static const std::string kNone;
  // The reference points into the vector, so a later Create can invalidate it.
  return Has(index) ? m_logs[index].text : kNone;
}

}  // namespace korv40
