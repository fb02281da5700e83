#pragma once
// One scenario function: its attributes, statements and character map, filled from
// scenario text (ParseFile, then ParseStatements) or from its compiled form
// (ReadCompiled). Queries take a statement index, the "line", from 0; an index that is
// no statement index gives the query's default.
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <vector>

#include "scenario/advengine/char_map.h"
#include "scenario/advengine/line_syntax.h"
#include "scenario/advengine/token.h"
#include "scenario/advengine/token_analyser.h"

namespace advengine {

class CFunctionSyntax {
public:
  CFunctionSyntax() = default;
  // Moving hands the statements and their arena over; the function moved from is empty.
  CFunctionSyntax(CFunctionSyntax&&) noexcept = default;
  CFunctionSyntax& operator=(CFunctionSyntax&&) = delete;
  ~CFunctionSyntax() { Clear(); }

  // Empties everything, the source path included.
  void Clear();

  int GetLineCount() const { return int(m_lines.size()); }
  // The statement, or null when i is not a statement index.
  const ILineSyntax* GetLine(int i) const;
  std::string GetLineText(int i) const;          // "" out of range
  int GetLineType(int i) const;                  // 0 out of range
  int GetLineNumber(int i) const;                // 1 out of range
  int GetColumnNumber(int i) const;              // 1 out of range
  std::string GetMessageText(int i) const;       // "" unless a message
  std::string GetCallName(int i) const;          // "" unless a call
  std::string GetIfCallName(int i) const;        // "" unless an if
  std::string GetIfStringArgument(int i) const;  // "" unless an if
  int GetIfValue(int i) const;                   // 0 unless an if
  // Whether the function has an if statement (before the statements are built: whether
  // a body token is the name "if").
  bool HasIf() const;
  // The value of an attribute; "" when there is none. A key byte that occurs nowhere in
  // the function cannot be part of any key: the look-up then finds nothing.
  std::string GetAttribute(const std::string& key) const;
  // The call statement i, or null.
  const CFunctionCallSyntax* GetCall(int i) const;

  const CCharMap& Chars() const { return m_chars; }
  const std::string& SourcePath() const { return m_sourcePath; }
  bool IsParsed() const { return m_parsed; }

  // --- filling from text (parser.cpp)
  // Clears, reads the file and loads function `name`'s attributes and body; false when the
  // file cannot be read or holds no such function. The body's statements are read with
  // it (no token list of the whole body is kept) and handed over by ParseStatements.
  bool ParseFile(const std::string& path, const std::string& name);
  // The same over text in memory; the source path is left empty.
  bool ParseText(std::span<const char> text, const std::string& name);
  // Makes the body's statements the function's, once. On failure no statement is kept,
  // `error` holds the message and `failing` the first token of the statement that failed.
  bool ParseStatements(CToken& failing, std::string& error);

  // --- filling from the compiled form (compiled_reader.cpp)
  // Clears and reads a whole "SF  " entry; false on any fault of the entry.
  bool ReadCompiled(std::span<const uint8_t> entry);

  // --- building (the parser and the compiled reader)
  IndexList Encode(std::string_view text) { return m_chars.Encode(text, true); }
  // A statement's text as a run of the character map's pool.
  SIndexRun Pool(std::string_view text) { return m_chars.Pool(text); }
  CCharMap& MutableChars() { return m_chars; }
  void SetAttribute(IndexList key, IndexList value, bool replace);
  // A new statement of the class or compiled type, made in the function's arena; it is
  // the function's once it is among its statements (or ended with DestroyLine).
  template <class T>
  T* NewLine()
  {
    return CreateLineIn<T>(Arena());
  }
  ILineSyntax* NewLineOfType(int type) { return CreateLineOfType(type, Arena()); }
  const std::map<IndexList, IndexList>& Attributes() const { return m_attributes; }

private:
  bool ParseBodyTokens(std::span<const char> text, const std::string& name);
  static void DestroyLines(std::vector<ILineSyntax*>& lines);
  CLineArena& Arena()
  {
    if (!m_arena) m_arena = std::make_unique<CLineArena>();
    return *m_arena;
  }
  // Reads the body after its "{" into statements (statement_parser.cpp).
  void BuildStatements(CTokenAnalyser& analyser);

  std::string m_sourcePath;
  bool m_parsed = false;
  // What reading the body made, until ParseStatements: the statements or the failure,
  // and whether a body token is the name "if".
  std::vector<ILineSyntax*> m_built;
  bool m_buildFailed = false;
  CToken m_buildFailing;
  std::string m_buildError;
  bool m_hasIfToken = false;
  std::map<IndexList, IndexList> m_attributes;
  std::vector<ILineSyntax*> m_lines;
  CCharMap m_chars;
  // Where the statements and their argument lists live, let go of all at once by Clear.
  std::unique_ptr<CLineArena> m_arena;
};

}  // namespace advengine
