/*
 * Holds one scenario function's statements, attributes and character map and answers queries about
 * them. Statement queries go through GetLine, which turns a bad index into null; a null, or a
 * statement of another type, becomes the query's default. Texts are stored as character map
 * indexes and decoded only when asked for, so m_chars must stay the map that the statements and
 * attributes were encoded with.
 */
#include "scenario/advengine/function_syntax.h"

namespace advengine {

namespace {

// The type is checked before the cast, so T must be the class that reports that type; null stays
// null.
template <class T>
const T* As(const ILineSyntax* line, int type)
{
  return line && line->GetType() == type ? static_cast<const T*>(line) : nullptr;
}

}  // namespace

void CFunctionSyntax::DestroyLines(std::vector<ILineSyntax*>& lines)
{
  for (ILineSyntax* line : lines) DestroyLine(line);
  lines.clear();
}

void CFunctionSyntax::Clear()
{
  // Every statement lives in the arena and holds nothing outside it (line_syntax.h): the
  // arena lets go of them all without their destructors being run, which would only read
  // each statement once more.
  m_lines.clear();
  // These point into the arena too, so both lists are emptied before it is released.
  m_built.clear();
  if (m_arena) m_arena->Release();
  m_chars.Clear();
  m_attributes.clear();
  m_parsed = false;
  m_buildFailed = false;
  m_buildFailing = CToken();
  m_buildError.clear();
  m_hasIfToken = false;
  m_sourcePath.clear();
}

const ILineSyntax* CFunctionSyntax::GetLine(int i) const
{
  return i >= 0 && size_t(i) < m_lines.size() ? m_lines[size_t(i)] : nullptr;
}

std::string CFunctionSyntax::GetLineText(int i) const
{
  const ILineSyntax* line = GetLine(i);
  return line ? line->GetText(m_chars) : std::string();
}

int CFunctionSyntax::GetLineType(int i) const
{
  const ILineSyntax* line = GetLine(i);
  return line ? line->GetType() : kLineNone;
}

int CFunctionSyntax::GetLineNumber(int i) const
{
  const ILineSyntax* line = GetLine(i);
  return line ? line->GetLine() : 1;
}

int CFunctionSyntax::GetColumnNumber(int i) const
{
  const ILineSyntax* line = GetLine(i);
  return line ? line->GetColumn() : 1;
}

std::string CFunctionSyntax::GetMessageText(int i) const
{
  const auto* m = As<CMessageSyntax>(GetLine(i), kLineMessage);
  return m ? m_chars.Decode(m->message) : std::string();
}

const CFunctionCallSyntax* CFunctionSyntax::GetCall(int i) const
{
  return As<CFunctionCallSyntax>(GetLine(i), kLineCall);
}

std::string CFunctionSyntax::GetCallName(int i) const
{
  const CFunctionCallSyntax* call = GetCall(i);
  return call ? m_chars.Decode(call->name) : std::string();
}

std::string CFunctionSyntax::GetIfCallName(int i) const
{
  const auto* f = As<CIFSyntax>(GetLine(i), kLineIf);
  return f ? m_chars.Decode(f->name) : std::string();
}

std::string CFunctionSyntax::GetIfStringArgument(int i) const
{
  const auto* f = As<CIFSyntax>(GetLine(i), kLineIf);
  return f ? m_chars.Decode(f->argument) : std::string();
}

int CFunctionSyntax::GetIfValue(int i) const
{
  const auto* f = As<CIFSyntax>(GetLine(i), kLineIf);
  return f ? f->value : 0;
}

bool CFunctionSyntax::HasIf() const
{
  // ReadCompiled sets m_parsed but never m_hasIfToken, so a compiled function is answered from its
  // statements.
  if (m_parsed) {
    for (const ILineSyntax* line : m_lines)
      if (line->GetType() == kLineIf) return true;
    return false;
  }
  return m_hasIfToken;
}

std::string CFunctionSyntax::GetAttribute(const std::string& key) const
{
  IndexList indexes;
  // Attribute keys are compared as index lists, so the key text is first turned into indexes of
  // this function's map.
  if (!m_chars.EncodeExisting(key, indexes)) return std::string();
  auto it = m_attributes.find(indexes);
  return it == m_attributes.end() ? std::string() : m_chars.Decode(it->second);
}

void CFunctionSyntax::SetAttribute(IndexList key, IndexList value, bool replace)
{
  // A new entry starts with an empty value, filled in below. Setting a key to A and then to B
  // leaves A when replace is false and B when it is true.
  auto [it, inserted] = m_attributes.emplace(std::move(key), IndexList());
  if (inserted || replace) it->second = std::move(value);
}

}  // namespace advengine
