#pragma once
// The instruction set of the machine: one row per defined opcode.
//
// This table is the single source of truth for opcode numbers, names, operand counts
// and stack effects. The dispatcher, the handlers' error texts that name their
// instruction and the test assembler all expand it. An instruction is a 16-bit
// little-endian opcode followed by `operands` 32-bit little-endian words; numbers not
// listed are undefined. `pops` and `pushes` count the value-stack cells an instruction
// takes and leaves when it succeeds; kVaries where the operands or the called function
// decide (calls, A_ALLOC, delegate calls).
//
// X(number, NAME, operands, pops, pushes)

#include <cstdint>
#include <string_view>

#define BRENVIK_VM_OPCODES(X)               \
  X(0, PUSH, 1, 0, 1)                       \
  X(1, POP, 0, 1, 0)                        \
  X(2, REF, 0, 2, 1)                        \
  X(3, REFREF, 0, 2, 2)                     \
  X(4, PUSH_GLOBAL_PAGE, 0, 0, 1)           \
  X(5, PUSH_LOCAL_PAGE, 0, 0, 1)            \
  X(6, NEG, 0, 1, 1)                        \
  X(7, NOT, 0, 1, 1)                        \
  X(8, BITNOT, 0, 1, 1)                     \
  X(9, ADD, 0, 2, 1)                        \
  X(10, SUB, 0, 2, 1)                       \
  X(11, MUL, 0, 2, 1)                       \
  X(12, DIV, 0, 2, 1)                       \
  X(13, MOD, 0, 2, 1)                       \
  X(14, AND, 0, 2, 1)                       \
  X(15, OR, 0, 2, 1)                        \
  X(16, XOR, 0, 2, 1)                       \
  X(17, LSHIFT, 0, 2, 1)                    \
  X(18, RSHIFT, 0, 2, 1)                    \
  X(19, LT, 0, 2, 1)                        \
  X(20, GT, 0, 2, 1)                        \
  X(21, LTE, 0, 2, 1)                       \
  X(22, GTE, 0, 2, 1)                       \
  X(23, NE, 0, 2, 1)                        \
  X(24, EQ, 0, 2, 1)                        \
  X(25, ASSIGN, 0, 3, 1)                    \
  X(26, PLUSA, 0, 3, 1)                     \
  X(27, MINUSA, 0, 3, 1)                    \
  X(28, MULA, 0, 3, 1)                      \
  X(29, DIVA, 0, 3, 1)                      \
  X(30, MODA, 0, 3, 1)                      \
  X(31, ANDA, 0, 3, 1)                      \
  X(32, ORA, 0, 3, 1)                       \
  X(33, XORA, 0, 3, 1)                      \
  X(34, LSHIFTA, 0, 3, 1)                   \
  X(35, RSHIFTA, 0, 3, 1)                   \
  X(36, F_ASSIGN, 0, 3, 1)                  \
  X(37, F_PLUSA, 0, 3, 1)                   \
  X(38, F_MINUSA, 0, 3, 1)                  \
  X(39, F_MULA, 0, 3, 1)                    \
  X(40, F_DIVA, 0, 3, 1)                    \
  X(41, DUP2, 0, 2, 4)                      \
  X(42, DUP_UNDER, 0, 3, 4)                 \
  X(44, JUMP, 1, 0, 0)                      \
  X(45, JUMPZ, 1, 1, 0)                     \
  X(46, JUMPNZ, 1, 1, 0)                    \
  X(47, RETURN, 0, 0, 0)                    \
  X(48, CALLFUNC, 1, kVaries, kVaries)      \
  X(49, INC, 0, 2, 0)                       \
  X(50, DEC, 0, 2, 0)                       \
  X(51, FTOI, 0, 1, 1)                      \
  X(52, ITOF, 0, 1, 1)                      \
  X(53, F_NEG, 0, 1, 1)                     \
  X(54, F_ADD, 0, 2, 1)                     \
  X(55, F_SUB, 0, 2, 1)                     \
  X(56, F_MUL, 0, 2, 1)                     \
  X(57, F_DIV, 0, 2, 1)                     \
  X(58, F_LT, 0, 2, 1)                      \
  X(59, F_GT, 0, 2, 1)                      \
  X(60, F_LTE, 0, 2, 1)                     \
  X(61, F_GTE, 0, 2, 1)                     \
  X(62, F_NE, 0, 2, 1)                      \
  X(63, F_EQ, 0, 2, 1)                      \
  X(64, F_PUSH, 1, 0, 1)                    \
  X(65, S_PUSH, 1, 0, 1)                    \
  X(66, S_POP, 0, 1, 0)                     \
  X(67, S_ADD, 0, 2, 1)                     \
  X(68, S_ASSIGN, 0, 2, 1)                  \
  X(70, S_REF, 0, 2, 1)                     \
  X(72, S_NE, 0, 2, 1)                      \
  X(73, S_EQ, 0, 2, 1)                      \
  X(77, SR_POP, 0, 1, 0)                    \
  X(78, SR_ASSIGN, 0, 3, 1)                 \
  X(79, SR_REF, 1, 2, 1)                    \
  X(81, A_ALLOC, 0, kVaries, 0)             \
  X(82, A_REALLOC, 0, 4, 0)                 \
  X(83, A_FREE, 0, 2, 0)                    \
  X(84, A_NUMOF, 0, 3, 1)                   \
  X(85, A_COPY, 0, 6, 1)                    \
  X(86, A_FILL, 0, 5, 1)                    \
  X(87, C_REF, 0, 3, 1)                     \
  X(88, C_ASSIGN, 0, 3, 1)                  \
  X(89, MESSAGE, 1, 0, 0)                   \
  X(90, CALLHLL, 2, kVaries, kVaries)       \
  X(91, PUSH_STRUCT_PAGE, 0, 0, 1)          \
  X(92, CALLMETHOD, 1, kVaries, kVaries)    \
  X(95, CMD_SWITCH, 1, 1, 0)                \
  X(96, STRSWITCH, 1, 1, 0)                 \
  X(97, FUNC_MARK, 1, 0, 0)                 \
  X(98, FILE_END_MARK, 1, 0, 0)             \
  X(99, CALLSYS, 1, kVaries, kVaries)       \
  X(102, SWAP, 0, 2, 2)                     \
  X(109, R_ASSIGN, 0, 4, 2)                 \
  X(111, ASSERT, 0, 4, 0)                   \
  X(112, S_LT, 0, 2, 1)                     \
  X(113, S_GT, 0, 2, 1)                     \
  X(114, S_LTE, 0, 2, 1)                    \
  X(115, S_GTE, 0, 2, 1)                    \
  X(118, NEW, 0, 1, 1)                      \
  X(119, DELETE, 0, 1, 0)                   \
  X(120, SP_INIT, 0, 1, 0)                  \
  X(121, A_TEMP, 0, 1, 1)                   \
  X(122, DUP, 0, 1, 2)                      \
  X(123, OVER, 0, 2, 3)                     \
  X(124, SP_INC, 0, 1, 0)                   \
  X(125, SP_DEC, 0, 1, 0)                   \
  X(126, FUNC_END_MARK, 1, 0, 0)            \
  X(127, R_EQ, 0, 4, 1)                     \
  X(128, R_NE, 0, 4, 1)                     \
  X(129, LOCALCREATE, 2, 0, 0)              \
  X(130, LOCALDELETE, 1, 0, 0)              \
  X(132, A_PUSHBACK, 0, 3, 0)               \
  X(133, A_POPBACK, 0, 2, 0)                \
  X(135, A_EMPTY, 0, 2, 1)                  \
  X(136, A_ERASE, 0, 3, 1)                  \
  X(137, A_INSERT, 0, 4, 0)                 \
  X(141, ITOB, 0, 1, 1)                     \
  X(144, A_SORT, 0, 4, 0)                   \
  X(148, S_MOD, 0, 3, 1)                    \
  X(149, S_PLUSA2, 0, 2, 1)                 \
  X(150, OBJSWAP, 0, 5, 0)                  \
  X(152, SR_REF2, 1, 1, 1)                  \
  X(175, A_FIND, 0, 7, 1)                   \
  X(176, A_REVERSE, 0, 2, 0)                \
  X(242, DG_SET, 0, 3, 0)                   \
  X(243, DG_ADD, 0, 3, 0)                   \
  X(244, DG_CALL, 2, kVaries, kVaries)      \
  X(245, DG_NUMOF, 0, 1, 1)                 \
  X(246, DG_EXIST, 0, 3, 1)                 \
  X(247, DG_ERASE, 0, 3, 0)                 \
  X(248, DG_CLEAR, 0, 1, 0)                 \
  X(249, DG_COPY, 0, 1, 1)                  \
  X(250, DG_ASSIGN, 0, 2, 1)                \
  X(251, DG_PLUSA, 0, 2, 1)                 \
  X(252, DG_POP, 0, 1, 0)                   \
  X(253, DG_NEW_FROM_METHOD, 0, 2, 1)       \
  X(254, DG_MINUSA, 0, 2, 1)                \
  X(255, DG_CALLBEGIN, 1, kVaries, kVaries) \
  X(256, DG_NEW, 0, 0, 1)                   \
  X(257, DG_STR_TO_METHOD, 0, 2, 1)

namespace korv43vm {

enum class Opcode : uint16_t {
#define BRENVIK_VM_OPCODE_ENUM(num, name, ops, pops, pushes) name = num,
  BRENVIK_VM_OPCODES(BRENVIK_VM_OPCODE_ENUM)
#undef BRENVIK_VM_OPCODE_ENUM
};

// Highest opcode number; anything above it is undefined.
inline constexpr int kLastOpcode = 257;
inline constexpr int kOpcodeSpan = kLastOpcode + 1;

#define BRENVIK_VM_OPCODE_COUNT(num, name, ops, pops, pushes) +1
inline constexpr int kDefinedOpcodeCount = 0 BRENVIK_VM_OPCODES(BRENVIK_VM_OPCODE_COUNT);
#undef BRENVIK_VM_OPCODE_COUNT

// Stack effect of an instruction whose operands or callee decide it.
inline constexpr int kVaries = -1;

struct OpcodeInfo {
  int number;
  std::string_view name;  // empty for an undefined number
  int operands;           // -1 for an undefined number
  int pops = 0;           // kVaries when the operands or the callee decide
  int pushes = 0;
};

namespace opcodes_detail {
struct Table {
  OpcodeInfo rows[kOpcodeSpan];
  constexpr Table() : rows{}
  {
    for (int i = 0; i < kOpcodeSpan; ++i) rows[i] = OpcodeInfo{i, {}, -1, 0, 0};
#define BRENVIK_VM_OPCODE_ROW(num, name, ops, pops, pushes) rows[num] = OpcodeInfo{num, #name, ops, pops, pushes};
    BRENVIK_VM_OPCODES(BRENVIK_VM_OPCODE_ROW)
#undef BRENVIK_VM_OPCODE_ROW
  }
};
inline constexpr Table kTable{};
}  // namespace opcodes_detail

// Row of an opcode number; an undefined number (including any above kLastOpcode)
// yields a row with an empty name and operands -1.
constexpr OpcodeInfo LookupOpcode(int number)
{
  if (number < 0 || number > kLastOpcode) return OpcodeInfo{number, {}, -1};
  return opcodes_detail::kTable.rows[number];
}

constexpr bool IsDefinedOpcode(int number) { return LookupOpcode(number).operands >= 0; }

// Name as written in listings and error texts ("CALLFUNC"); empty when undefined.
constexpr std::string_view OpcodeName(int number) { return LookupOpcode(number).name; }

// Number of 32-bit operand words; -1 when undefined.
constexpr int OpcodeOperandCount(int number) { return LookupOpcode(number).operands; }

// Name of a defined instruction as a C string (the table's names are literals), for
// the handlers' error texts.
constexpr const char* OpName(Opcode op) { return opcodes_detail::kTable.rows[int(op)].name.data(); }

// Value-stack cells the instruction pops and pushes; kVaries where it depends.
constexpr int OpcodePops(Opcode op) { return opcodes_detail::kTable.rows[int(op)].pops; }
constexpr int OpcodePushes(Opcode op) { return opcodes_detail::kTable.rows[int(op)].pushes; }

// Opcode number for a name, -1 when no instruction has that name.
constexpr int FindOpcode(std::string_view name)
{
  for (int i = 0; i < kOpcodeSpan; ++i)
    if (opcodes_detail::kTable.rows[i].operands >= 0 && opcodes_detail::kTable.rows[i].name == name) return i;
  return -1;
}

static_assert(kDefinedOpcodeCount == 140);

}  // namespace korv43vm
