#pragma once
// Small services the archive reader needs from the foundation layer: inflating a zlib
// stream, a byte buffer handed to callers, and the report function.
#include "foundation/common/interface.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace opkfactory {

// Inflates one whole zlib stream into destination (all of it is zero-filled first).
// True when the stream ended or stopped for lack of room without an error.
bool InflateZlib(std::span<uint8_t> destination, std::span<const uint8_t> source);

// A new empty buffer with count 1.
IMemory* CreateMemory();

// Sends one message to the program-wide report function.
void ReportText(const std::string& text);
// Routes ReportText to the given sink instead (an empty function restores the default).
void SetReportSinkForTesting(std::function<void(const std::string&)> sink);

}  // namespace opkfactory
