/*
 * Maps component type ids to their code page 932 names and back, through one list that is built on
 * first use and then shared. A name's position in the list is its id, so both lookups depend on
 * the order of the entries.
 */
#include "parts/core/tree/component_types.h"

#include "foundation/common/sjis.h"

namespace parts::core {

const std::vector<std::string>& MakeComponentTypeNameList()
{
  static const std::vector<std::string> names = [] {
    // Keep the order: moving an entry renumbers the types. An extra entry fails to compile, but a
    // missing one compiles and leaves a null pointer at the end.
    const char* utf8[kComponentTypeCount] = {"ボタン",
                                             "チェックボックス",
                                             "縦スクロールバー",
                                             "横スクロールバー",
                                             "テキストボックス",
                                             "リストボックス",
                                             "コンボボックス",
                                             "マルチラインテキストボックス",
                                             "レイアウトボックス",
                                             "ラジオボタンボックス",
                                             "メッセージウィンドウ",
                                             "スピンボックス",
                                             "パネル",
                                             "フォーム",
                                             "低レベルパーツ",
                                             "ＣＧパーツ",
                                             "ループＣＧパーツ",
                                             "テキストパーツ",
                                             "横ゲージパーツ",
                                             "縦ゲージパーツ",
                                             "数字パーツ",
                                             "矩形パーツ",
                                             "構築パーツ",
                                             "ＣＧ判定パーツ",
                                             "フラットパーツ",
                                             "３Ｄレイヤパーツ",
                                             "ムービーパーツ"};
    std::vector<std::string> list;
    for (const char* name : utf8) list.push_back(common::ToSjis(name));
    return list;
  }();
  return names;
}

std::string GetComponentTypeName(int32_t id)
{
  return id < 0 || id >= kComponentTypeCount ? std::string() : MakeComponentTypeNameList()[static_cast<size_t>(id)];
}

int32_t FindComponentType(const std::string& name)
{
  // The first match wins, and the name must already be in code page 932, as the list is. The
  // result for an unknown name, 27, is itself out of range, so GetComponentTypeName turns it into
  // an empty string.
  const auto& list = MakeComponentTypeNameList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int32_t>(i);
  return kComponentTypeCount;
}

}  // namespace parts::core
