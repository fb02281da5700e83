// Scalar values (string literal, or sign, cast, number with optional "db", or a
// parenthesised expression) and one-dimensional arrays of them.
#include <cmath>

#include "datafiles/definitions/define_data.h"
#include "datafiles/deftext/expression.h"
#include "datafiles/deftext/numeral.h"
#include "datafiles/deftext/text_analyser.h"
#include "datafiles/deftext/token_list.h"
#include "foundation/common/sjis.h"

namespace exfile {

namespace {

// Goes by the text alone and accepts either case of each letter. Null, at the end of the tokens,
// is simply not a match.
bool IsDecibelWord(const CToken* t)
{
  if (!t || t->GetText().size() != 2) return false;
  const std::string& s = t->GetText();
  return (s[0] == 'd' || s[0] == 'D') && (s[1] == 'b' || s[1] == 'B');
}

// Amplitude ratio 10^(db/20): -20 gives 0.1 and -6 about 0.5. Values from 0 up are held at 1, and
// from -100 down the result is exactly 0 instead of a tiny rate.
float DecibelToRate(float db)
{
  if (db >= 0.0f) return 1.0f;
  if (db <= -100.0f) return 0.0f;
  return static_cast<float>(std::pow(10.0, static_cast<double>(db) * 0.05));
}

// The numbers are the positions in ValueUse, so reordering that enum would change which message
// appears.
const char* UnusableOperandMessage(int use)
{
  switch (use) {
  case 0: return "定義の右辺が不正です";
  case 1: return "配列にデータが記入されていません";
  case 2: return "初期値は【数値】【文字列】【式】のみ有効です";
  default: return "２次元配列のデータとして扱えない型です";
  }
}

}  // namespace

// Expects the cursor on the value's first token and on success leaves it on the last. A column
// default goes to `column`, any other use to `define`, and the other pointer is null. The text
// order is sign, cast, number, "db", and the steps apply in that order: "-int 6.9 db" becomes
// -6.9, then -6, then a rate of about 0.501.
bool CEXTextAnalyser::ParseScalar(ValueUse use, CDefineData* define, CFormatData* column, int columnType)
{
  const CToken* t = m_list->Current();
  if (t->Is(TOKEN_STRING)) {
    if (column) {
      column->type = kTypeString;
      column->defaultInt = ScrambleInt(0);
      column->defaultFloat = ScrambleFloat(0.0f);
      column->defaultString = ScrambleString(t->GetText());
    } else {
      define->SetType(kTypeString);
      define->SetString(t->GetText());
    }
    return true;
  }
  bool negative = false;
  if (t->Is(TOKEN_PLUS) || t->Is(TOKEN_MINUS)) {
    negative = t->Is(TOKEN_MINUS);
    t = m_list->Next();
    if (!t) {
      Error("符号のみは定義できません");
      return false;
    }
  }
  std::string cast;
  if (t->Is(TOKEN_DATATYPE)) {
    if (t->IsText("string") || t->IsText("key")) {
      Error("【string】【key】への明示的型変換は行えません", t);
      return false;
    }
    cast = t->GetText();
    const CToken* castToken = t;
    t = m_list->Next();
    if (!t) {
      Error("型のみは定義できません", castToken);
      return false;
    }
  }
  CNumeral value;
  bool decibel = false;
  if (t->Is(TOKEN_NUMERAL)) {
    value.Parse(t->GetText());
    if (value.GetType() == NUMERAL_NONE) {
      Error("【int】【float】への型変換が行えませんでした", t);
      return false;
    }
    // Looks one token ahead; when it is not "db", the cursor goes back so that the caller's Next
    // still finds that token.
    if (IsDecibelWord(m_list->Next()))
      decibel = true;
    else
      m_list->Previous();
  } else if (t->Is(TOKEN_BLOCK_DEFINE_S)) {
    // Saved beforehand, because an expression that runs off the end leaves no current token to
    // name; the message then points at the opening parenthesis.
    CTokenList::Iterator open = m_list->GetCursor();
    if (!EvaluateParenthesised(value, *m_list)) {
      if (m_list->AtEnd())
        Error("式の構文が正しくありません", &*open);
      else
        Error("式の計算に失敗しました", m_list->Current());
      return false;
    }
  } else {
    Error(UnusableOperandMessage(static_cast<int>(use)), t);
    return false;
  }
  // The sign must come before the decibel step: "-20 db" means a rate of 0.1, whereas converting
  // 20 first would give 1 and then -1.
  if (negative) value.Negate();
  if (cast == "int" || cast == "float") ApplyCast(value, cast);
  if (decibel) value.SetFloat(DecibelToRate(value.GetFloat()));
  // Runs after the decibel step, so a rate such as 0.1 becomes 0 in an int column. The other uses
  // have no column type and keep the value's own.
  if (use == ValueUse::kColumnDefault || use == ValueUse::kCell) {
    if (columnType == kTypeInt)
      value.SetInt(value.GetInt());
    else if (columnType == kTypeFloat)
      value.SetFloat(value.GetFloat());
  }
  int type = value.GetType() == NUMERAL_FLOAT ? kTypeFloat : kTypeInt;
  if (column) {
    column->type = type;
    // Column defaults are kept scrambled, and ParseRows scrambles them once more to fill a cell.
    // Values put into `define` are passed plain.
    column->defaultInt = ScrambleInt(value.GetInt());
    column->defaultFloat = ScrambleFloat(value.GetFloat());
    column->defaultString = ScrambleString("");
    return true;
  }
  define->SetType(type);
  if (type == kTypeInt)
    define->SetInt(value.GetInt());
  else
    define->SetFloat(value.GetFloat());
  return true;
}

// Expects the cursor on "[" and ends on "]". The test for "]" at the head of the loop also lets a
// comma stand before it, so "[1, 2,]" gives two elements, while "[]" reaches the size check and
// fails.
bool CEXTextAnalyser::ParseArray(CDefineData& define)
{
  // Copied so that errors found much later can still point at where the array began.
  const CToken open = *m_list->Current();
  CDefineDataArray& array = define.Array();
  for (;;) {
    const CToken* t = m_list->Next();
    if (!t) {
      Error("配列定義が不正です", &open);
      return false;
    }
    if (t->Is(TOKEN_BLOCK_ARRAY_E)) break;
    if (!ParseScalar(ValueUse::kArrayElement, array.AddElement(), nullptr, 0)) return false;
    t = m_list->Next();
    if (!t) {
      Error("配列定義が不正です", &open);
      return false;
    }
    if (t->Is(TOKEN_BLOCK_ARRAY_E)) break;
    if (!t->Is(TOKEN_COMMA)) {
      Error("配列定義の最後は]で終わらせてください", &open);
      return false;
    }
  }
  if (array.GetSize() == 0) {
    Error("配列にデータが記入されていません", &open);
    return false;
  }
  // Set only once the whole array has been read, so a failed one does not get the array type.
  define.SetType(kTypeArray);
  return true;
}

}  // namespace exfile
