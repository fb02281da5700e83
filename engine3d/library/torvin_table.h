#pragma once
// The "TorvinEngine" function table: what each function number reads, what it answers, how
// its scene and instance are found and what it answers when they cannot be had. The rows
// are the data of torvin_rows.inc; the executor (torvin_executor.h) runs them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace engine3d::library {

inline constexpr int32_t kTorvinFunctionCount = 263;
// The most argument records any function reads.
inline constexpr size_t kTorvinMaxArguments = 12;

enum class TorvinResult : uint8_t { Void, Int, Float, Bool, String };
enum class TorvinTarget : uint8_t { None, Plugin, Instance, CodeInstance };

struct TorvinRow {
  int32_t number;
  std::string_view name;
  // One letter per argument record: i int, f float, b bool, s string, I ref int, F ref
  // float, B ref bool, O string object, A int array, L float array.
  std::string_view arguments;
  TorvinResult result;
  TorvinTarget target;
  float defaultValue;  // the int, float or bool (0/1) answered by default; texts answer ""
};

// Every row, at the position of its number.
std::span<const TorvinRow, kTorvinFunctionCount> TorvinRows();

// The result type code the machine sees for a row's answer (0, 10, 11, 47, 12).
int32_t TorvinResultTypeCode(TorvinResult result);

}  // namespace engine3d::library
