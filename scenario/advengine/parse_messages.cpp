/*
 * Supplies the syntax error texts that the statement parser puts in its error string, each a
 * source literal passed through SJIS.
 */
#include "scenario/advengine/parse_messages.h"

#include "foundation/common/sjis.h"

namespace advengine::messages {

using common::SJIS;

const char* IfWithoutOpenParen() { return SJIS("ifの後に(が存在しませんでした。"); }
const char* IfWithoutFunctionName() { return SJIS("if条件に関数名が存在しませんでした。"); }
const char* IfFunctionWithoutOpenParen() { return SJIS("if条件の関数の後に(が存在しませんでした。"); }
const char* IfFunctionWithoutCloseParen() { return SJIS("if条件の関数の後に)が存在しませんでした。"); }
const char* IfOnlyEquals() { return SJIS("if条件は==のみ有効です。"); }
const char* IfOnlyNumberCompare() { return SJIS("if条件は関数の戻り値と数値の比較のみ有効です。"); }
const char* IfWithoutCloseParen() { return SJIS("if条件の後に)が存在しませんでした。"); }
const char* CallWithoutOpenParen() { return SJIS("関数名の後に(が存在しませんでした。"); }
const char* CallWithoutSemicolon() { return SJIS("関数呼び出しの末尾にセミコロンが存在しませんでした。"); }
// The statement parser gives this only for a call's first argument, as in "f(=)"; after a comma an
// unreadable value becomes an empty argument.
const char* BadValue()
{
  return SJIS(
      "値に使える書式は「数値／実数値／変数名／文字列／true／false」です。"
      "「数値／実数値／変数名」の先頭にマイナスが使用できます。");
}
// A call such as "f(a, =)" ends here: its second argument is taken as empty, and "=" then follows
// it.
const char* ArgumentNotFollowed() { return SJIS("関数呼び出しの引数の後がカンマでも)でもありませんでした。"); }
const char* UnknownStatement()
{
  return SJIS(
      "非対応の書式です。"
      "対応している書式は「メッセージ【'～～'】／ブロック【{}】／if【if(関数()){}】／関数呼び出し【関数();】」です。");
}

}  // namespace advengine::messages
