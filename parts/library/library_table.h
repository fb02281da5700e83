#pragma once
// The "PartsEngine" function table: what each function number reads, what it answers, how
// its target is found and what it answers when the target cannot be had. The rows are the
// data of library_rows.inc; the executor (library_executor.h) runs them.
#include <cstdint>
#include <span>
#include <string_view>

namespace parts::library {

inline constexpr int32_t kFunctionCount = 669;
// The most argument records any function reads.
inline constexpr size_t kMaxArguments = 16;

enum class Result : uint8_t { Void, Int, Float, Bool, String };
enum class Target : uint8_t { Engine, Part, PartTest, SceneBTest, Control, PlainView, Sprite };
enum class Change : uint8_t { Mark, Store, StoreMark, Rebuild, CompareNoMark };
enum class Clamp : uint8_t { None, Byte };
enum class Lock : uint8_t { NoLock, Lock };

struct FunctionRow {
  int32_t number;
  std::string_view name;
  // One letter per argument record: i int, f float, b bool, s string, I ref int,
  // F ref float, O string object, A array.
  std::string_view arguments;
  Result result;
  Target target;
  int32_t targetType;     // control view type or sprite kind
  int32_t stateArgument;  // position of a 0-3 index, -1 for none
  float defaultValue;     // the int, float or bool (0/1) answered by default; texts answer ""
  Change change;
  Clamp clamp;
  Lock lock;
};

// Every row, at the position of its number.
std::span<const FunctionRow, kFunctionCount> FunctionRows();

// The result type code the machine sees for a row's answer (0, 10, 11, 47, 12).
int32_t ResultTypeCode(Result result);

}  // namespace parts::library
