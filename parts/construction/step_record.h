#pragma once
// A step inside the parts save data: int32 command, then only the fields that command
// reads, in a fixed order per command (strings with one 0 byte, weights as float32, the
// whole flag as one byte). A loaded step starts from the defaults.
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/construction/construction_process.h"

namespace parts::construction {

void WriteStepRecord(fileimage::CFileImageMaker& out, const CConstructionProcess& step);
// False when the record ends early. A command outside 0..26 reads as a default step.
bool ReadStepRecord(fileimage::CFileImageAnalyser& in, CConstructionProcess& step);

}  // namespace parts::construction
