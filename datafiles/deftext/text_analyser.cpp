/*
 * Turns definition text into entries of a factory, one statement after another. ParseFile and
 * ParseMemory prepare a token list in fixed steps and hand it to ParseDefinitions, which loops
 * over ParseStatement; that checks the name and passes the rest to the value, table or tree
 * parser. They share the cursor of m_list: a successful parser leaves it on the last token it
 * used, so the caller's Next gives the first unread one. Table key checks collect in m_pendingKeys
 * and are settled when the loop ends.
 */
#include "datafiles/deftext/text_analyser.h"

#include <vector>

#include "datafiles/definitions/define_data.h"
#include "datafiles/deftext/text_log.h"
#include "datafiles/deftext/token_list.h"
#include "foundation/common/sjis.h"

namespace exfile {

namespace {

// Accepts null, so callers can pass the result of Next directly.
bool IsName(const CToken* t) { return t && (t->Is(TOKEN_DATANAME) || t->Is(TOKEN_STRING)); }

// Keeps the parser's list pointer only for the duration of one parse.
class ListScope {
public:
  ListScope(CTokenList*& slot, CTokenList* list) : m_slot(slot) { m_slot = list; }
  // Clears the pointer on each way out, since the token list is owned by the caller and may be
  // gone after the parse.
  ~ListScope() { m_slot = nullptr; }

private:
  CTokenList*& m_slot;
};

}  // namespace

CEXTextAnalyser::CEXTextAnalyser(CDebugOutputWrapper* log) : m_log(log) {}

CEXTextAnalyser::~CEXTextAnalyser() = default;

void CEXTextAnalyser::Error(const char* utf8Message, const CToken* token)
{
  LogErrorAt(m_log, common::SJIS(utf8Message), token);
}

// Takes a message already in code page 932, so that names from the source text can be joined to
// it; converting the joined text again would garble those names.
void CEXTextAnalyser::ErrorText(const std::string& cp932Message, const CToken* token)
{
  LogErrorAt(m_log, cp932Message, token);
}

bool CEXTextAnalyser::ParseFile(const std::string& path, CDefineDataFactory& factory)
{
  CTokenList list(m_log);
  std::vector<std::string> included;
  // The && chain stops at the first failing step, and the order matters: constants are resolved
  // only after included text is in the list and its numerals are checked.
  return list.LoadFile(path) && list.ExpandIncludes(included) && list.CheckNumerals() && list.ResolveConstants() &&
         ParseDefinitions(list, factory);
}

bool CEXTextAnalyser::ParseMemory(const void* bytes, size_t size, CDefineDataFactory& factory)
{
  CTokenList list(m_log);
  std::vector<std::string> included;
  return list.LoadMemory(static_cast<const char*>(bytes), size) && list.ExpandIncludes(included) &&
         list.CheckNumerals() && list.ResolveConstants() && ParseDefinitions(list, factory);
}

bool CEXTextAnalyser::ParseDefinitions(CTokenList& tokens, CDefineDataFactory& factory)
{
  ListScope scope(m_list, &tokens);
  bool ok = true;
  for (const CToken* t = tokens.First(); t; t = tokens.Next()) {
    if (t->Is(TOKEN_SYSTEM)) {
      // "#gamename" names the game for tools; its argument goes with it.
      if (t->IsText("#gamename") && tokens.Next() == nullptr) break;
      continue;
    }
    if (!ParseStatement(factory)) {
      ok = false;
      break;
    }
  }
  // Runs after a failure too, because tables defined earlier stay in the factory and still need
  // their key maps. It also empties the list, so no table pointer outlives the parse.
  BuildPendingKeyMaps(0);
  return ok;
}

// One statement from its first token; the cursor ends on the statement's last token.
bool CEXTextAnalyser::ParseStatement(CDefineDataFactory& factory)
{
  const CToken* t = m_list->Current();
  bool attribute = false;
  if (t->Is(TOKEN_AT)) {
    attribute = true;
    const CToken* at = t;
    t = m_list->Next();
    if (!t) {
      Error("定義データは 必ず定義名から記述してください", at);
      return false;
    }
  }
  if (!IsName(t)) {
    Error("定義データは 必ず定義名から記述してください", t);
    return false;
  }
  // A copy, because the cursor moves on while messages still need the token; `name` refers into
  // this copy.
  const CToken nameToken = *t;
  const std::string& name = nameToken.GetText();
  if (name.find('.') != std::string::npos) {
    Error("定義名にはドット【.】を含めないでください", &nameToken);
    return false;
  }
  const CToken* body = m_list->Next();
  if (!body) {
    Error("定義名の後が書かれていません", &nameToken);
    return false;
  }
  if (attribute && !body->Is(TOKEN_BLOCK_DEFINE_S) && !body->Is(TOKEN_ASTERISK)) {
    ErrorText(common::SJIS("@属性を付加できるのはツリー定義と２次元配列定義のみです【") + name + common::SJIS("】"),
              &nameToken);
    return false;
  }
  // The earlier statement's attribute decides: "@t" followed by "@t" may continue, but a name last
  // defined without "@" refuses another statement.
  if (CDefineData* existing = factory.FindDefine(name); existing && !existing->GetAttribute()) {
    ErrorText(common::SJIS("定義名が重複しています【") + name + common::SJIS("】"), &nameToken);
    return false;
  }
  // The refusals above come before this call and leave no new entry. From here on, a failed
  // statement leaves its entry in the factory.
  CDefineData* define = factory.GetOrCreate(name);
  define->SetAttribute(attribute);
  if (body->Is(TOKEN_EQUAL)) {
    if (ParseRightSide(*define)) return true;
    Error("定義の解析に失敗しました", &nameToken);
  } else if (body->Is(TOKEN_BLOCK_DEFINE_S)) {
    if (ParseTable(*define)) return true;
    Error("２次元配列定義の解析に失敗しました", &nameToken);
  } else if (body->Is(TOKEN_ASTERISK)) {
    if (ParseTree(*define, name)) return true;
    Error("ツリー定義の解析に失敗しました", &nameToken);
  } else {
    Error("定義名の後は【=】【(】【*】のみ有効です", &nameToken);
  }
  return false;
}

// Expects the cursor on "=". ParseArray needs it on "[" and ParseScalar on the value's first
// token, so one Next serves both.
bool CEXTextAnalyser::ParseRightSide(CDefineData& define)
{
  const CToken* t = m_list->Next();
  if (!t) {
    Error("右辺が存在しません");
    return false;
  }
  if (t->Is(TOKEN_BLOCK_ARRAY_S)) return ParseArray(define);
  return ParseScalar(ValueUse::kValue, &define, nullptr, 0);
}

}  // namespace exfile
