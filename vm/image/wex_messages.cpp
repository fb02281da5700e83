/*
 * Supplies the printf patterns for load failures and the formatter that fills them. Format cannot
 * check its arguments, so a caller must pass exactly what the pattern's % fields ask for, in that
 * order.
 */
#include "vm/image/wex_messages.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "foundation/common/sjis.h"

namespace korv43vm::wexmsg {

const char* ReadFailed() { return common::SJIS("Ｗｅｘファイル【 %s 】\nの読み込みに失敗しました"); }
const char* BadHeader()
{
  return common::SJIS("Ｗｅｘファイル【 %s 】\nの解析に失敗しました\n旧バージョンのファイルの可能性があります");
}
const char* InflateFailed() { return common::SJIS("Ｗｅｘファイル【 %s 】\nの展開に失敗しました"); }
const char* ChunkFailed() { return common::SJIS("Ｗｅｘファイル【 %s 】でチャンク解析に失敗しました"); }
const char* UnknownChunk()
{
  return common::SJIS("Ｗｅｘファイル【 %s 】の中に解析不能なチャンク【 %s 】が現れました");
}
const char* BadVersion() { return common::SJIS("このWEXファイルのバージョン【 %d 】は対応していません"); }
const char* BadInitialType() { return common::SJIS("グローバル変数初期化情報内に無効な型【 %d 】が現れました"); }
const char* SwitchFailed() { return common::SJIS("switchテーブル生成に失敗しました"); }
const char* TooManyArguments() { return "HLL [%s] Function [%s] Over NumofParameter [%d]\n"; }

std::string Format(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  // Measuring uses up an argument list, so it works on a copy and leaves args for the second pass.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  // A negative n is a formatting error; it gives an empty string, as zero length does.
  if (n > 0) {
    // One byte more for the terminating zero, which the assign below leaves out.
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    out.assign(buffer.data(), static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}

}  // namespace korv43vm::wexmsg
