#pragma once
// A cursor over the body tokens of one function, read from the text as the statement
// parser asks for them, with a stack of saved positions so that the parser can try a form
// and go back. Only the tokens of the statement being read are kept: Commit lets go of
// those before the cursor. The body ends at the "}" that closes it or at the end of the
// text. Token texts are views of the text, which must outlive the list, except quoted
// texts with an escaped quote, which the list holds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/advengine/token.h"
#include "scenario/advengine/token_analyser.h"

namespace advengine {

struct SListToken {
  int kind = kTokenEmpty;
  // Where the token starts in the text: its line and column are found when asked for.
  uint32_t at = 0;
  bool located = false;   // false for the empty token, which is at line 0, column 0
  std::string_view view;  // into the text, or into a copy the list keeps
};

class CTokenList {
public:
  // The analyser stands after the body's "{".
  explicit CTokenList(CTokenAnalyser& analyser) : m_analyser(analyser) {}

  std::string_view Text(const SListToken& token) const { return token.view; }
  // The line and column of the token's first character.
  void Locate(const SListToken& token, int& line, int& column)
  {
    line = column = 0;
    if (token.located) m_analyser.Locate(token.at, line, column);
  }
  CToken ToToken(const SListToken& token)
  {
    CToken out{token.kind, std::string(Text(token)), 0, 0};
    Locate(token, out.line, out.column);
    return out;
  }

  // The token at the cursor, which moves on; at the end the empty token (kind 0). The
  // token stays where it is until the next Commit.
  const SListToken& GetToken() { return Fill() ? At(m_cursor++) : m_empty; }
  // One token back, unless the cursor is at the first token kept.
  void UngetToken()
  {
    if (m_cursor > 0) --m_cursor;
  }
  bool AtEnd() { return !Fill(); }
  // The token at the cursor without moving (the empty token at the end).
  const SListToken& Current() { return Fill() ? At(m_cursor) : m_empty; }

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
  // Lets go of the tokens before the cursor; nothing while a position is saved.
  void Commit();
  // Reads the rest of the body without keeping it.
  void SkipRest();
  // Whether a name "if" was among the body tokens read.
  bool SawIf() const { return m_sawIf; }

private:
  // Whether there is a token at the cursor, reading one when needed.
  bool Fill() { return m_cursor < m_count || ReadOne(); }
  bool ReadOne();
  SListToken& At(size_t i) { return m_chunks[i / kChunk][i % kChunk]; }

  CTokenAnalyser& m_analyser;
  // The tokens kept, in chunks that never move, so that a token stays where it is while
  // more are read.
  static constexpr size_t kChunk = 64;
  std::vector<std::unique_ptr<SListToken[]>> m_chunks;
  size_t m_capacity = 0;  // tokens the chunks hold
  size_t m_count = 0;
  // Texts of kept tokens that are no view of the source (quoted texts with an escaped
  // quote), copied one after another into blocks that never move; written over from the
  // start when no token is kept.
  std::string_view Own(std::string_view text);
  struct SOwnBlock {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
  };
  std::vector<SOwnBlock> m_ownBlocks;
  size_t m_ownBlock = 0;
  size_t m_ownUsed = 0;
  size_t m_cursor = 0;
  std::vector<size_t> m_saved;
  SListToken m_empty;
  std::string m_scratch;
  int m_depth = 1;
  bool m_ended = false;
  bool m_sawIf = false;
};

}  // namespace advengine
