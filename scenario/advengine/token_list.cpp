#include "scenario/advengine/token_list.h"

namespace advengine {

bool CTokenList::ReadOne()
{
  if (m_ended) return false;
  SPooledToken read;
  m_scratch.clear();
  m_analyser.ReadToken(read, m_scratch);
  if (read.kind == kTokenEnd) {
    m_ended = true;
    return false;
  }
  if (read.kind == kTokenOpenBrace) ++m_depth;
  if (read.kind == kTokenCloseBrace && --m_depth == 0) {
    m_ended = true;
    return false;
  }
  if (read.kind == kTokenName && m_scratch == "if") m_sawIf = true;
  SListToken& token = m_tokens.emplace_back();
  token.kind = read.kind;
  token.line = read.line;
  token.column = read.column;
  // The text as it stands in the source (a quoted text without its opening quote), else
  // a copy.
  const std::string_view source = m_analyser.LastTokenSource();
  if (source.substr(0, m_scratch.size()) == m_scratch) {
    token.view = source.substr(0, m_scratch.size());
  } else if (source.size() > 0 && source.substr(1, m_scratch.size()) == m_scratch) {
    token.view = source.substr(1, m_scratch.size());
  } else {
    token.owned = true;
    token.own = m_scratch;
  }
  return true;
}

void CTokenList::Commit()
{
  if (!m_saved.empty()) return;
  m_tokens.erase(m_tokens.begin(), m_tokens.begin() + std::ptrdiff_t(m_cursor));
  m_cursor = 0;
}

void CTokenList::SkipRest()
{
  while (!m_ended) {
    m_cursor = m_tokens.size();
    Commit();
    ReadOne();
  }
}

}  // namespace advengine
