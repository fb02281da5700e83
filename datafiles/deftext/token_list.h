#pragma once
// The tokens of one definition-text source between tokenizing and parsing, with a cursor,
// and the passes that run before parsing: "#include" expansion, the number check, and the
// "const"/"#define" constants. The list owns its tokens.
//
// Growth is bounded: an included file may hold at most kMaxFileSize bytes, and constants may
// expand the text to at most kMaxTokens tokens, so hostile text cannot exhaust memory.
#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "datafiles/deftext/token.h"

namespace exfile {

class CDebugOutputWrapper;

class CTokenList {
public:
  using Iterator = std::list<CToken>::iterator;
  static constexpr size_t kMaxFileSize = size_t{64} << 20;
  static constexpr size_t kMaxTokens = size_t{1} << 23;
  static constexpr size_t kMaxConstantTokens = size_t{1} << 16;  // one constant's value
  static constexpr size_t kMaxConstantTableTokens = size_t{1} << 22;
  // Tokens copied while building constant values (values that refer to earlier ones copy
  // them; a chain of such values would otherwise cost quadratic time).
  static constexpr size_t kMaxConstantCopies = size_t{1} << 21;

  explicit CTokenList(CDebugOutputWrapper* log) : m_log(log) {}
  virtual ~CTokenList() = default;
  CTokenList(const CTokenList&) = delete;
  CTokenList& operator=(const CTokenList&) = delete;

  // Sets the file name, reads the file and tokenizes it; a failed read answers false
  // without a message.
  bool LoadFile(const std::string& path);
  // Empty text leaves the list empty (true); a tokenizing error leaves it empty (false).
  bool LoadMemory(const char* bytes, size_t size);
  // Takes in the files named by "#include"; each path may be included once per parse.
  bool ExpandIncludes(std::vector<std::string>& included);
  bool CheckNumerals();
  bool ResolveConstants();

  const std::string& GetFileName() const { return m_fileName; }
  size_t Size() const { return m_tokens.size(); }
  std::list<CToken>& Tokens() { return m_tokens; }

  // Cursor: the current token (null at the end), stepping returns the new current token.
  const CToken* Current() const { return m_cursor == m_tokens.end() ? nullptr : &*m_cursor; }
  const CToken* First();
  const CToken* Next();
  const CToken* Previous();
  bool AtEnd() const { return m_cursor == m_tokens.end(); }
  Iterator GetCursor() const { return m_cursor; }

private:
  using ConstantTable = std::map<std::string, std::vector<CToken>>;
  struct ConstantStatement {
    CToken keyword;
    bool isConst = false;
    std::vector<CToken> previous;
    bool foldFailed = false;  // the chain's values could not be computed
  };

  bool CollectConstants(ConstantTable& table);
  bool SubstituteConstants(const ConstantTable& table);
  bool DefineConstant(ConstantStatement& statement, ConstantTable& table);
  bool ExplicitValue(const ConstantStatement& statement, const ConstantTable& table, std::vector<CToken>& value);
  bool ImplicitValue(ConstantStatement& statement, std::vector<CToken>& value);
  bool CopyOperand(const ConstantTable& table, std::vector<CToken>& value);
  bool SpendCopies(size_t count);
  const CToken* PeekNext() const;

  std::string m_fileName;
  std::list<CToken> m_tokens;
  Iterator m_cursor = m_tokens.end();
  CDebugOutputWrapper* m_log;
  size_t m_tableTokens = 0;
  size_t m_copies = 0;
  bool m_tooLarge = false;
};

}  // namespace exfile
