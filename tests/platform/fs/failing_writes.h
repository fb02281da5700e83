#pragma once
// While alive, every whole-file replacement fails once `failFrom` bytes of the new file
// are written, as a full disk would. Failures() counts the writes that got that far, so a
// test can tell a writer that failed half-way from one that never wrote.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/fs/replace_file.h"

class FailingWrites {
public:
  explicit FailingWrites(uint64_t failFrom = 8, size_t chunkBytes = 8) : m_failures(std::make_shared<int>(0))
  {
    platform::fs::SetWriteHookForTesting(
        [failFrom, failures = m_failures](const std::string&, uint64_t offset, size_t) {
          if (offset < failFrom) return true;
          ++*failures;
          return false;
        },
        chunkBytes);
  }
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;
  ~FailingWrites() { platform::fs::SetWriteHookForTesting(nullptr); }

  int Failures() const { return *m_failures; }

private:
  std::shared_ptr<int> m_failures;
};
