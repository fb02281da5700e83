/*
 * Walks a code stream from the front, reading a 16-bit opcode and then as many 32-bit operands as
 * the opcode table gives, and turns each instruction into one text line. A negative operand count
 * marks an undefined opcode, after which decoding goes on at the next two bytes.
 */
#include "testsupport/wex/disassembler.h"

#include <cstring>

#include "vm/opcodes.h"

namespace testsupport::wex {

std::vector<std::string> Disassemble(const std::vector<uint8_t>& code)
{
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos + 2 <= code.size()) {
    const int op = code[pos] | code[pos + 1] << 8;
    std::string line = std::to_string(pos) + ": ";
    pos += 2;
    const int operands = korv43vm::OpcodeOperandCount(op);
    line += operands >= 0 ? std::string(korv43vm::OpcodeName(op)) : "op " + std::to_string(op);
    // Checked before the operand loop, so its 4-byte copies stay inside the code.
    if (operands > 0 && code.size() - pos < static_cast<size_t>(operands) * 4) {
      lines.push_back(line + " <truncated>");
      return lines;
    }
    for (int i = 0; i < operands; ++i, pos += 4) {
      int32_t word;
      std::memcpy(&word, code.data() + pos, 4);
      if (op == static_cast<int>(korv43vm::Opcode::F_PUSH)) {
        float f;
        std::memcpy(&f, &word, 4);
        line += ' ';
        line += std::to_string(f);
      } else {
        line += ' ';
        line += std::to_string(word);
      }
    }
    lines.push_back(line);
  }
  if (pos < code.size()) lines.push_back(std::to_string(pos) + ": <1 stray byte>");
  return lines;
}

}  // namespace testsupport::wex
