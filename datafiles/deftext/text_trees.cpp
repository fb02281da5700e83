// Trees: nodes written as "*" repeated depth times, a name, and optionally a value or a
// 2-D array. A statement with "@" builds a free-standing tree and merges it into the
// existing tree of the same name.
#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/error_log.h"
#include "datafiles/deftext/text_analyser.h"
#include "datafiles/deftext/token_list.h"
#include "foundation/common/sjis.h"

namespace exfile {

bool CEXTextAnalyser::ParseTree(CDefineData& define, const std::string& name)
{
  define.SetType(kTypeTree);
  CDefineDataTree* tree = define.GetOrCreateTree();
  if (!define.GetAttribute()) return ParseTreeNodes(*tree);
  CDefineDataTree partial(name);
  // Tables of this statement may be left in `partial` and go with it.
  size_t pendingBefore = m_pendingKeys.size();
  bool parsed = ParseTreeNodes(partial);
  std::string errors;
  bool merged = parsed && tree->Merge(&partial, errors);
  BuildPendingKeyMaps(pendingBefore);
  if (!parsed) return false;
  if (!merged) {
    ErrorText(errors + FormatWithString(common::SJIS("ツリー定義【%s】のマージに失敗しました"), name));
    return false;
  }
  return true;
}

bool CEXTextAnalyser::ParseTreeNodes(CDefineDataTree& root)
{
  CDefineDataTree* previous = &root;
  int previousDepth = 0;
  for (;;) {
    // The cursor stands on the node's first "*".
    int depth = 0;
    const CToken* t = m_list->Current();
    while (t && t->Is(TOKEN_ASTERISK)) {
      ++depth;
      t = m_list->Next();
    }
    if (!t) {
      Error("ツリー定義の階層計算に失敗しました");
      return false;
    }
    if (depth > previousDepth + 1) {
      Error("ツリー定義は一度に２階層以上深く設定できません", t);
      return false;
    }
    if (!t->Is(TOKEN_DATANAME) && !t->Is(TOKEN_STRING)) {
      Error("ツリー定義のノードは 必ず【定義名】【文字列】にしてください", t);
      return false;
    }
    CDefineDataTree* parent = previous;
    if (depth == previousDepth + 1) {
      if (parent->GetDefine()) {
        Error("ツリー定義のノードは定義データを宣言することができません", t);
        return false;
      }
    } else {
      for (int up = previousDepth - (depth - 1); up > 0 && parent->Parent(); --up) parent = parent->Parent();
    }
    if (parent->HasChild(t->GetText())) {
      Error("ツリー定義のノードは、同階層で同じ名前を使用することができません。", t);
      return false;
    }
    previous = parent->AddChild(t->GetText());
    previousDepth = depth;

    t = m_list->Next();
    if (!t) return true;
    if (t->Is(TOKEN_EQUAL) || t->Is(TOKEN_BLOCK_DEFINE_S)) {
      const CToken opener = *t;
      CDefineData* define = previous->GetOrCreateDefine();
      if (opener.Is(TOKEN_EQUAL)) {
        if (!ParseRightSide(*define)) {
          Error("右辺の取得に失敗しました", &opener);
          return false;
        }
      } else if (!ParseTable(*define)) {
        Error("２次元配列定義の解析に失敗しました", &opener);
        return false;
      }
      t = m_list->Next();
      if (!t) return true;
    }
    if (!t->Is(TOKEN_ASTERISK)) {
      // The tree ends; this token starts the next statement.
      m_list->Previous();
      return true;
    }
  }
}

}  // namespace exfile
