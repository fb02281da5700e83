// 2-D arrays: "(" column formats ")" "{" rows "}". A statement with "@" adds rows to a table
// of the same name whose format it repeats exactly.
#include <algorithm>
#include <map>
#include <set>

#include "datafiles/definitions/define_data.h"
#include "datafiles/deftext/text_analyser.h"
#include "datafiles/deftext/token_list.h"

namespace exfile {

namespace {

// Adding a column searches the list by name, so a format of tens of thousands of columns
// would take minutes; no real table comes near this.
constexpr int kMaxColumns = 1024;

// Columns are compared in order, so the same columns in another order do not match. Int and string
// defaults are compared in their stored, scrambled form; ScrambleFloat undoes itself, so floats
// are compared by their plain value.
bool SameFormats(const CFormatDataList& a, const CFormatDataList& b)
{
  if (a.Count() != b.Count()) return false;
  for (int i = 0; i < a.Count(); ++i) {
    const CFormatData* x = a.Get(i);
    const CFormatData* y = b.Get(i);
    if (x->hasDefault != y->hasDefault || x->key != y->key || x->type != y->type || x->GetName() != y->GetName() ||
        x->defaultInt != y->defaultInt || ScrambleFloat(x->defaultFloat) != ScrambleFloat(y->defaultFloat) ||
        x->defaultString != y->defaultString)
      return false;
  }
  return true;
}

int TypeOfWord(const std::string& word)
{
  if (word == "int") return kTypeInt;
  if (word == "float") return kTypeFloat;
  if (word == "string") return kTypeString;
  return kTypeNone;
}

}  // namespace

// Expects the cursor on "(" and ends on "}". The first statement reads its format straight into
// the table; a later "@" statement reads it into a temporary list, so a mismatch leaves the
// table's columns untouched. The rows are then appended and only the new ones get their keys
// checked.
bool CEXTextAnalyser::ParseTable(CDefineData& define)
{
  define.SetType(kTypeTable);
  CDefineDataTable& table = define.Table();
  if (table.Formats().Count() == 0) {
    if (!ParseFormat(table.Formats())) return false;
  } else if (!define.GetAttribute()) {
    Error("パーシャルでない２次元配列が重複しています");
    return false;
  } else {
    CFormatDataList formats;
    if (!ParseFormat(formats)) return false;
    if (!SameFormats(formats, table.Formats())) {
      Error("パーシャル２次元配列のフォーマットが一致していません");
      return false;
    }
  }
  if (!ParseRows(table)) return false;
  if (!CheckKeys(table)) {
    Error("２次元配列のキー列に重複しているデータがあります");
    return false;
  }
  return true;
}

// Checks only rows added since the last call, through a KeyCheck kept per table. If the first
// statement gives 3 rows and the next adds 2, the second call looks at rows 3 and 4 against the
// keys already collected. Without a key column there is nothing to check.
bool CEXTextAnalyser::CheckKeys(CDefineDataTable& table)
{
  CFormatDataList& formats = table.Formats();
  int keyColumn = -1;
  for (int i = 0; i < formats.Count() && keyColumn < 0; ++i) {
    if (formats.Get(i)->key) keyColumn = i;
  }
  if (keyColumn < 0) return true;
  int type = formats.Get(keyColumn)->type;
  // The sets below hold only int and string keys, so another key type goes straight to the table's
  // own check.
  if (type != kTypeInt && type != kTypeString) return table.BuildKeyMap(m_log);
  KeyCheck* check = nullptr;
  // Entries are found by table address, so they must be dropped before their table is destroyed.
  // ParseTree does so for its temporary tree; otherwise a new table at the same address could
  // inherit old keys.
  for (auto& pending : m_pendingKeys) {
    if (pending->table == &table) check = pending.get();
  }
  if (!check) {
    m_pendingKeys.push_back(std::make_unique<KeyCheck>());
    check = m_pendingKeys.back().get();
    check->table = &table;
  }
  for (; check->rowsSeen < table.GetRowCount(); ++check->rowsSeen) {
    CDefineDataArray* row = table.Row(check->rowsSeen);
    CDefineData* cell = row ? row->Element(keyColumn) : nullptr;
    // Stays false when the cell is missing, so an absent key fails like a repeated one.
    // insert().second is false when the set already holds the key.
    bool fresh = false;
    if (cell && type == kTypeInt)
      fresh = check->ints.insert(cell->GetInt(0)).second;
    else if (cell)
      fresh = check->strings.insert(cell->GetString("")).second;
    if (!fresh) check->failed = true;
  }
  // A repeated (or missing) key: the table's own check reports it.
  if (check->failed) return table.BuildKeyMap(m_log);
  return true;
}

// Settles entries from index `from` on: ParseDefinitions passes 0 for all, ParseTree the count
// before its nodes, so that entries of earlier statements stay open for more rows.
void CEXTextAnalyser::BuildPendingKeyMaps(size_t from)
{
  // A failed check built its map and reported the repeated key already.
  for (size_t i = from; i < m_pendingKeys.size(); ++i)
    if (!m_pendingKeys[i]->failed) m_pendingKeys[i]->table->BuildKeyMap(m_log);
  // min keeps resize from growing the list, which would add null entries that the loops over it
  // would dereference.
  m_pendingKeys.resize(std::min(from, m_pendingKeys.size()));
}

// Expects the cursor on "(" and returns with it on ")". Each turn reads an optional "key", a type,
// a name, then a separator or "=" and a default. For (key int id, float rate = 2) the first turn
// ends at the comma, the second reads 2 as a default, stores 2.0 and ends at ")".
bool CEXTextAnalyser::ParseFormat(CFormatDataList& formats)
{
  std::set<std::string> names;  // the list's names, without a linear search per column
  for (int i = 0; i < formats.Count(); ++i) names.insert(formats.Get(i)->GetName());
  for (;;) {
    const CToken* t = m_list->Next();
    if (!t) {
      Error("フォーマットの構文が不正です");
      return false;
    }
    if (!t->Is(TOKEN_DATATYPE)) {
      Error("フォーマットの宣言が不正です", t);
      return false;
    }
    bool key = false;
    if (t->IsText("key")) {
      key = true;
      t = m_list->Next();
      if (!t) {
        Error("２次元配列のkeyに型を割り当ててください");
        return false;
      }
    }
    int type = TypeOfWord(t->GetText());
    t = m_list->Next();
    if (!t) {
      Error("フォーマットに定義名がありませんでした");
      return false;
    }
    if (!t->Is(TOKEN_DATANAME) && !t->Is(TOKEN_STRING)) {
      Error("フォーマット名がありませんでした", t);
      return false;
    }
    // This and the next two tests come before GetOrAdd, so a refused column is not added; a
    // repeated name would otherwise get the existing column back and overwrite its settings.
    if (names.count(t->GetText()) > 0) {
      Error("２次元配列のフォーマット名が重複しています", t);
      return false;
    }
    if (formats.Count() >= kMaxColumns) {
      Error("２次元配列のフォーマットが多すぎます", t);
      return false;
    }
    if (key && formats.HasKeyColumn()) {
      Error("２次元配列のフォーマットに２つ目のキーが出現しました", t);
      return false;
    }
    names.insert(t->GetText());
    CFormatData* column = formats.GetOrAdd(t->GetText());
    column->key = key;
    t = m_list->Next();
    if (!t) {
      Error("フォーマット名の後は初期値か区切り【,】のみ有効です");
      return false;
    }
    if (t->Is(TOKEN_COMMA) || t->Is(TOKEN_BLOCK_DEFINE_E)) {
      // Only a column without a default takes its declared type here; with a default, ParseScalar
      // sets the type from the converted value.
      column->type = type;
      if (t->Is(TOKEN_BLOCK_DEFINE_E)) return true;
      continue;
    }
    if (!t->Is(TOKEN_EQUAL)) {
      Error("フォーマットの宣言が不正です", t);
      return false;
    }
    // Two rows that left out a key with a default would both get the same key.
    if (key) {
      Error("キーに初期値を与えることはできません", t);
      return false;
    }
    column->hasDefault = true;
    if (!m_list->Next()) {
      Error("初期値がありません");
      return false;
    }
    if (!ParseScalar(ValueUse::kColumnDefault, nullptr, column, type)) return false;
    // ParseScalar stops on the value's last token, so this must be "," or ")".
    t = m_list->Next();
    if (t && t->Is(TOKEN_BLOCK_DEFINE_E)) return true;
    if (!t || !t->Is(TOKEN_COMMA)) {
      Error("フォーマット定義の構文が正しくありません【,】【)】のみ有効です", t);
      return false;
    }
  }
}

// Expects the cursor on the format's ")". Cells end with ",", the last one of a row with ";". With
// three columns, "1,,3;" reads 1 and its comma, finds the second comma where a value could stand
// and uses that column's default, then reads 3 and the semicolon.
bool CEXTextAnalyser::ParseRows(CDefineDataTable& table)
{
  const CToken* t = m_list->Next();
  if (!t) {
    Error("２次元配列のデータがありませんでした");
    return false;
  }
  // A format must be followed by its rows; taking any other token here would silently
  // swallow the start of the next statement.
  if (!t->Is(TOKEN_BLOCK_DATA_S)) {
    Error("２次元配列のデータがありませんでした", t);
    return false;
  }
  CFormatDataList& formats = table.Formats();
  const int columns = formats.Count();
  // Without columns the inner loop would never run and the outer one would never end.
  if (columns == 0) {
    Error("２次元配列のデータがありませんでした", t);
    return false;
  }
  // Starting at the present row count appends the rows of an "@" statement after the existing
  // ones.
  for (int rowIndex = table.GetRowCount();; ++rowIndex) {
    for (int c = 0; c < columns; ++c) {
      const CFormatData* format = formats.Get(c);
      t = m_list->Next();
      if (!t) {
        Error("２次元配列のデータがありませんでした");
        return false;
      }
      if (t->Is(TOKEN_BLOCK_DATA_E)) {
        // An empty block is accepted only when an earlier statement already gave the table rows.
        if (table.GetRowCount() == 0) {
          Error("２次元配列のデータがありませんでした", t);
          return false;
        }
        return true;
      }
      // The row is created with its first cell, after the test for "}", so the closing brace does
      // not leave an empty row behind.
      CDefineDataArray* row = table.Row(rowIndex);
      if (!row) row = table.AddRow();
      CDefineData* cell = row->AddElement();
      bool given = false;
      if (!t->Is(TOKEN_COMMA) && !t->Is(TOKEN_SEMICOLON)) {
        // Must be tested here, because ParseScalar takes a string literal without looking at the
        // column type.
        if (t->Is(TOKEN_STRING) && format->type != kTypeString) {
          Error("stringにstring以外の型を代入しようとしています", t);
          return false;
        }
        if (!ParseScalar(ValueUse::kCell, cell, nullptr, format->type)) return false;
        t = m_list->Next();
        if (!t) {
          Error("２次元配列の構文が正しくありません");
          return false;
        }
        given = true;
      }
      bool last = c == columns - 1;
      // `t` is either the token after the value or, for an omitted cell, the separator itself; the
      // same test serves both.
      if (!(last ? t->Is(TOKEN_SEMICOLON) : t->Is(TOKEN_COMMA))) {
        Error("２次元配列の構文が正しくありません", t);
        return false;
      }
      if (!given) {
        if (!format->hasDefault) {
          Error("２次元配列のデータがありませんでした", t);
          return false;
        }
        // The default is stored scrambled and scrambling it again gives the plain value. All three
        // values are copied, whatever the type.
        cell->SetType(format->type);
        cell->SetInt(ScrambleInt(format->defaultInt));
        cell->SetFloat(ScrambleFloat(format->defaultFloat));
        cell->SetString(ScrambleString(format->defaultString));
      }
    }
  }
}

}  // namespace exfile
