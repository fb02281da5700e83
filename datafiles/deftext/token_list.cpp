/*
 * Loads a source into the token list and moves the cursor over it. LoadFile reads the bytes and
 * hands them to LoadMemory, which appends what CTokenScanner yields; ExpandIncludes replaces each
 * include with the tokens of a nested list loaded the same way. m_cursor is an iterator into
 * m_tokens, so code that clears, erases or fills the list must set it again.
 */
#include "datafiles/deftext/token_list.h"

#include "datafiles/deftext/numeral.h"
#include "datafiles/deftext/text_files.h"
#include "datafiles/deftext/text_log.h"
#include "datafiles/deftext/token_scanner.h"
#include "foundation/common/sjis.h"

namespace exfile {

const CToken* CTokenList::First()
{
  m_cursor = m_tokens.begin();
  return Current();
}

const CToken* CTokenList::Next()
{
  if (m_cursor != m_tokens.end()) ++m_cursor;
  return Current();
}

const CToken* CTokenList::Previous()
{
  if (m_cursor != m_tokens.begin()) --m_cursor;
  return Current();
}

const CToken* CTokenList::PeekNext() const
{
  // Stepping past the end of a list is undefined, so the end is tested before std::next.
  if (m_cursor == m_tokens.end()) return nullptr;
  auto it = std::next(m_cursor);
  return it == m_tokens.end() ? nullptr : &*it;
}

bool CTokenList::LoadFile(const std::string& path)
{
  m_fileName = path;
  m_tokens.clear();
  m_cursor = m_tokens.end();
  std::vector<char> bytes;
  if (!textfiles::ReadWholeFile(path, bytes, kMaxFileSize)) return false;
  return LoadMemory(bytes.data(), bytes.size());
}

bool CTokenList::LoadMemory(const char* bytes, size_t size)
{
  if (size == 0 || !bytes) return true;
  CTokenScanner scanner(m_log);
  scanner.Init(bytes, bytes + size);
  std::vector<CToken> tokens;
  if (!scanner.Tokenize(tokens)) return false;
  for (CToken& t : tokens) m_tokens.push_back(std::move(t));
  m_cursor = m_tokens.begin();
  return true;
}

bool CTokenList::ExpandIncludes(std::vector<std::string>& included)
{
  // Text from memory has no folder to resolve paths against, so its includes are left as they are.
  if (m_fileName.empty() || m_tokens.empty()) return true;
  // The file's own name goes in before the scan, so a file that includes itself is refused.
  included.push_back(m_fileName);
  auto it = m_tokens.begin();
  while (it != m_tokens.end()) {
    if (!(it->Is(TOKEN_SYSTEM) && it->IsText("#include"))) {
      ++it;
      continue;
    }
    auto literal = std::next(it);
    if (literal == m_tokens.end() || !literal->Is(TOKEN_STRING)) {
      LogErrorAt(m_log, common::SJIS("#includの次は 必ず文字列を記述してください"),
                 literal == m_tokens.end() ? nullptr : &*literal);
      return false;
    }
    std::string path = textfiles::GetFolderPart(m_fileName) + literal->GetText();
    if (!textfiles::IsFileExist(path)) {
      LogErrorAt(m_log, common::SJIS("#includに指定されたファイルが存在しません"), &*literal);
      return false;
    }
    for (const std::string& seen : included) {
      if (seen == path) {
        LogErrorAt(m_log, common::SJIS("#includの再帰宣言が検出されました"), &*literal);
        return false;
      }
    }
    CTokenList inner(m_log);
    if (!inner.LoadFile(path) || !inner.ExpandIncludes(included) || m_tokens.size() + inner.Size() > kMaxTokens) {
      LogErrorAt(m_log, common::SJIS("#includの反映に失敗しました"), &*literal);
      return false;
    }
    auto after = m_tokens.erase(it, std::next(literal));
    m_tokens.splice(after, inner.m_tokens);
    // The inner list has already expanded the spliced tokens, so scanning goes on after them.
    // splice moves the nodes without copying and leaves inner empty.
    it = after;
  }
  m_cursor = m_tokens.begin();
  return true;
}

bool CTokenList::CheckNumerals()
{
  // The scan goes on after a bad number, so one run reports each of them.
  bool ok = true;
  for (const CToken& token : m_tokens) {
    if (token.Is(TOKEN_NUMERAL) && !CNumeral::IsNumberText(token.GetText())) {
      LogErrorAt(m_log, common::SJIS("数字トークンを数値に変換できませんでした"), &token);
      ok = false;
    }
  }
  return ok;
}

}  // namespace exfile
