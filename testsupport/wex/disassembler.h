#pragma once
// Listing of a code stream, one instruction per line: "offset: NAME operand...".
// Undefined opcodes show as "op N"; an instruction cut off by the end of the code
// shows as "op N <truncated>" and ends the listing.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport::wex {

std::vector<std::string> Disassemble(const std::vector<uint8_t>& code);

}  // namespace testsupport::wex
