#pragma once
// Replacing a whole file so that a crash, a full disk or a failed write never leaves a
// half-written file where the old one was.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform::fs {

// Writes the bytes to a uniquely named hidden file beside the target, flushes it to disk,
// renames it over the target and flushes the folder. On any failure the temporary file is
// removed, the old file stays byte for byte as it was, and the result is false (with the
// reason reported). No folders are made; a folder in the target's place is never replaced.
// Temporary files that ended runs left in the folder (their process is gone) are removed
// first. A write beyond the process's file-size limit is a failed write once the signal
// of that limit is ignored (platform::system::IgnoreFileSizeSignal).
bool ReplaceFile(std::string_view systemPath, const void* data, size_t size);
bool ReplaceNativeFile(const std::string& nativePath, const void* data, size_t size);

// Test seam, consulted before each chunk of a replacement is written (the offset in the
// new file and the chunk's size). Returning false fails that chunk as a full disk would.
// `chunkBytes` sets the chunk size (0: the normal size) so that a hook can act in the
// middle of a small file. An empty hook restores normal writing.
using WriteHook = std::function<bool(const std::string& nativeTarget, uint64_t offset, size_t size)>;
void SetWriteHookForTesting(WriteHook hook, size_t chunkBytes = 0);

}  // namespace platform::fs
