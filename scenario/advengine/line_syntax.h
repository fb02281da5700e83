#pragma once
// The statements of a scenario function. Every text is a run of indexes in the pool of the
// function's character map (char_map.h). Statements are reference counted: a new one has count 1,
// the last Release deletes it; those a function makes in its arena are its own and never
// released (DestroyLine ends them).
#include <memory_resource>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"
#include "foundation/fileimage/bit_analyser.h"
#include "foundation/fileimage/bit_maker.h"
#include "scenario/advengine/bit_cursor.h"
#include "scenario/advengine/char_map.h"
#include "scenario/advengine/line_arena.h"

namespace advengine {

enum LineType : int {
  kLineNone = 0,
  kLineCall = 1,
  kLineMessage = 2,
  kLineIf = 3,
  kLineBlockOpen = 4,
  kLineBlockClose = 5,
};

// One argument of a function call.
enum ValueKind : int {
  kValueEmpty = 0,
  kValueInt = 1,
  kValueReal = 2,
  kValueBool = 3,
  kValueString = 4,
  kValueVariable = 5,  // the name of a global of the program
};

struct CValueSyntax {
  bool minus = false;
  SIndexRun text;
  int kind = kValueEmpty;
};

class ILineSyntax : public IInterface {
public:
  virtual int GetType() const = 0;
  // The statement's source text, decoded.
  virtual std::string GetText(const CCharMap& map) const = 0;
  // Of the statement's first token; 0 for a statement read from the compiled form.
  virtual int GetLine() const = 0;
  virtual int GetColumn() const = 0;
  // The compiled fields after the statement type, the texts from the map's pool.
  virtual void Write(fileimage::CFileImageBitMaker& out, const CCharMap& map) const = 0;
  // Replaces the fields from the compiled form, the texts added to the map's pool; false
  // when the data runs out.
  virtual bool Read(sf::CBitCursor& in, CCharMap& map) = 0;
  // The same from a bit reader, which moves past the fields read.
  bool Read(fileimage::CFileImageBitAnalyser& in, CCharMap& map);

  virtual ~ILineSyntax() = default;
};

// The fields every statement has. A parsed statement's text follows from its other fields
// (`derived`): it is made when asked for instead of being kept.
class CLineBase : public common::CPlainRefCount<ILineSyntax> {
public:
  std::string GetText(const CCharMap& map) const override { return derived ? DerivedText(map) : map.Decode(text); }
  int GetLine() const override { return line; }
  int GetColumn() const override { return column; }

  SIndexRun text;  // unless derived
  int line = 0;
  int column = 0;
  bool derived = false;

protected:
  virtual std::string DerivedText(const CCharMap& map) const = 0;
  // The text's index list in the compiled form.
  void WriteText(fileimage::CFileImageBitMaker& out, const CCharMap& map) const;
  // Reads the text's index list; the text is then kept, not derived.
  bool ReadText(sf::CBitCursor& in, CCharMap& map);
};

class CFunctionCallSyntax final : public CLineBase {
public:
  // The argument list takes its memory from `arena` (the function's, for its statements).
  explicit CFunctionCallSyntax(std::pmr::memory_resource* arena = std::pmr::get_default_resource()) : arguments(arena)
  {
  }
  int GetType() const override { return kLineCall; }
  void Write(fileimage::CFileImageBitMaker& out, const CCharMap& map) const override;
  bool Read(sf::CBitCursor& in, CCharMap& map) override;

protected:
  std::string DerivedText(const CCharMap& map) const override;

public:
  SIndexRun name;
  std::pmr::vector<CValueSyntax> arguments;
};

class CMessageSyntax final : public CLineBase {
public:
  int GetType() const override { return kLineMessage; }
  void Write(fileimage::CFileImageBitMaker& out, const CCharMap& map) const override;
  bool Read(sf::CBitCursor& in, CCharMap& map) override;

protected:
  std::string DerivedText(const CCharMap& map) const override;

public:
  SIndexRun message;
};

class CIFSyntax final : public CLineBase {
public:
  int GetType() const override { return kLineIf; }
  void Write(fileimage::CFileImageBitMaker& out, const CCharMap& map) const override;
  bool Read(sf::CBitCursor& in, CCharMap& map) override;

protected:
  std::string DerivedText(const CCharMap& map) const override;

public:
  SIndexRun name;
  SIndexRun argument;  // empty when the condition's call has none
  int value = 0;
  SIndexRun valueText;  // the number as written, for the derived text
};

class CBlockSyntax final : public CLineBase {
public:
  int GetType() const override { return open ? kLineBlockOpen : kLineBlockClose; }
  void Write(fileimage::CFileImageBitMaker& out, const CCharMap& map) const override;
  bool Read(sf::CBitCursor& in, CCharMap& map) override;

protected:
  std::string DerivedText(const CCharMap& map) const override;

public:
  bool open = true;
};

// Holds one statement reference (none until a statement is put in).
class CLineSyntax {
public:
  CLineSyntax() = default;
  explicit CLineSyntax(ILineSyntax* adopted) : m_line(common::CRef<ILineSyntax>::Adopt(adopted)) {}

  ILineSyntax* Get() const { return m_line.Get(); }
  void Reset(ILineSyntax* adopted) { m_line = common::CRef<ILineSyntax>::Adopt(adopted); }

private:
  common::CRef<ILineSyntax> m_line;
};

// A new statement of a compiled type (1 to 5), count 1; null for any other type.
ILineSyntax* CreateLineOfType(int type);
// The same made in the arena, its argument list too: ended by DestroyLine, never released.
ILineSyntax* CreateLineOfType(int type, CLineArena& arena);
// A new statement of the class in the arena.
template <class T>
T* CreateLineIn(CLineArena& arena)
{
  void* at = arena.Allocate(sizeof(T), alignof(T));
  if constexpr (std::is_same_v<T, CFunctionCallSyntax>) {
    return new (at) T(&arena);
  } else {
    return new (at) T;
  }
}
// Ends a statement made in an arena (the arena keeps its memory until it lets go of all).
// A statement made in an arena holds nothing outside it, so that its arena may also let go
// of it without this being run.
inline void DestroyLine(ILineSyntax* line)
{
  if (line) line->~ILineSyntax();
}

}  // namespace advengine
