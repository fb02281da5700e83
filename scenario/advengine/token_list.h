#pragma once
// A cursor over the body tokens of one function, with a stack of saved positions so that
// a statement parser can try a form and go back. Does not own the tokens.
#include <vector>

#include "scenario/advengine/token.h"

namespace advengine {

class CTokenList {
public:
  explicit CTokenList(const SPooledTokens& tokens)
      : m_tokens(tokens),
        m_first(tokens.tokens.data()),
        m_end(tokens.tokens.data() + tokens.tokens.size()),
        m_cursor(m_first)
  {
  }

  std::string_view Text(const SPooledToken& token) const { return m_tokens.Text(token); }
  CToken ToToken(const SPooledToken& token) const { return m_tokens.ToToken(token); }

  // The token at the cursor, which moves on; at the end the empty token (kind 0).
  const SPooledToken& GetToken() { return m_cursor < m_end ? *m_cursor++ : m_empty; }
  // One token back, unless the cursor is at the first token.
  void UngetToken()
  {
    if (m_cursor > m_first) --m_cursor;
  }
  bool AtEnd() const { return m_cursor >= m_end; }
  // The token at the cursor without moving (the empty token at the end).
  const SPooledToken& Current() const { return m_cursor < m_end ? *m_cursor : m_empty; }

  void PushPosition() { m_saved.push_back(m_cursor); }
  // Restores the cursor from the top saved position and removes it; nothing when empty.
  void PopPosition()
  {
    if (m_saved.empty()) return;
    m_cursor = m_saved.back();
    m_saved.pop_back();
  }
  // Removes the top saved position and keeps the cursor.
  void DropPosition()
  {
    if (!m_saved.empty()) m_saved.pop_back();
  }

private:
  const SPooledTokens& m_tokens;
  const SPooledToken* m_first;
  const SPooledToken* m_end;
  const SPooledToken* m_cursor;
  SPooledToken m_empty;
  std::vector<const SPooledToken*> m_saved;
};

}  // namespace advengine
