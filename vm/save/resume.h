#pragma once
// CResume: saves the whole running state of the machine as a snapshot and loads it back,
// in the save folder or in a "<memory>" slot of the machine's CResumeManager. A load reads
// and builds everything aside first and touches the machine only once the snapshot was
// read completely, so a failed load leaves the machine running as it was.
//
// Comment lines (a title, a date text) travel with a snapshot and can be read or
// rewritten without loading it.
#include <cstdint>
#include <string>
#include <vector>

namespace korv43vm {

class CHelvoVM;
class CResumeManager;

class CResume {
public:
  // Carries over the comment lines of the snapshot already stored under the name with
  // the same key.
  bool Save(const std::string& folder, const std::string& name, CHelvoVM& vm, const std::string& key,
            CResumeManager& manager);
  bool Load(const std::string& folder, const std::string& name, CHelvoVM& vm, const std::string& key,
            CResumeManager& manager);

  // 0 none, 1 a function on the stored stacks carries another checksum in the program.
  int32_t ErrorKind() const { return m_errorKind; }
  // The checksum mismatch text (kind 1) or why the current pages could not be set.
  const std::string& ErrorText() const { return m_errorText; }

private:
  int32_t m_errorKind = 0;
  std::string m_errorText;
};

// The comment lines of a snapshot (version 7 or later) of that key.
bool ReadResumeComments(CResumeManager& manager, const std::string& folder, const std::string& name,
                        const std::string& key, std::vector<std::string>& lines);
// Replaces the comment lines, keeping the rest of the snapshot as it was; without a
// readable snapshot the result holds only the header and the lines.
bool WriteResumeComments(CResumeManager& manager, const std::string& folder, const std::string& name,
                         const std::string& key, const std::vector<std::string>& lines);

}  // namespace korv43vm
