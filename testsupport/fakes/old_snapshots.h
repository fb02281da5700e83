#pragma once
// Snapshot images of the resume test program (testsupport::fakes::Listing) in older layout
// versions, built against the running machine so function numbers and addresses match.
#include <cstdint>
#include <string>
#include <vector>

#include "vm/machine/machine.h"

namespace testsupport::fakes {

// The number of the named function, or -1.
int32_t FunctionNumber(korv43vm::CHelvoVM& vm, const std::string& name);
int32_t Address(korv43vm::CHelvoVM& vm, const std::string& name);

// A small snapshot in any layout version: a global page with one int and a string, a
// local page of main, a string, a struct Pt, a delegate list naming helper and a
// two-level array whose inner arrays differ in length.
std::vector<uint8_t> OldImage(korv43vm::CHelvoVM& vm, int32_t version, const std::string& key);

}  // namespace testsupport::fakes
