#pragma once
// A write beyond the process's file-size limit (RLIMIT_FSIZE) raises SIGXFSZ, whose default
// ends the process in the middle of the write. Ignored, the write fails with EFBIG instead,
// and a save reports it and removes its temporary file like any failed write.
namespace platform::system {

// Ignores SIGXFSZ for the rest of the process (and the programs it starts).
void IgnoreFileSizeSignal();

}  // namespace platform::system
