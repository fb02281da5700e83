#include "vm/save/resume.h"

#include "vm/memory/memory_file.h"
#include "vm/save/resume_format.h"
#include "vm/save/resume_manager.h"

namespace korv43vm {

namespace {

// The comment lines of the snapshot stored under the name, read from its header alone:
// the prefix read grows only while the header runs past it.
bool ReadHeaderComments(CResumeManager& manager, const std::string& folder, const std::string& name,
                        const std::string& key, std::vector<std::string>& lines)
{
  std::vector<uint8_t> prefix;
  for (size_t limit = 4096;; limit *= 16) {
    if (!manager.LoadPrefix(folder, name, limit, prefix)) return false;
    int32_t version = 0;
    size_t rest = 0;
    std::vector<std::string> read;
    if (ReadResumeHeader(prefix, key, version, read, rest)) {
      if (version < kResumeCommentVersion) return false;
      lines = std::move(read);
      return true;
    }
    if (prefix.size() < limit) return false;  // the whole image was there
  }
}

}  // namespace

bool CResume::Save(const std::string& folder, const std::string& name, CHelvoVM& vm, const std::string& key,
                   CResumeManager& manager)
{
  std::vector<std::string> comments;
  ReadHeaderComments(manager, folder, name, key, comments);
  std::vector<uint8_t>& image = manager.SaveImageBuffer();
  if (!WriteResumeImage(vm, key, comments, image)) return false;
  return manager.Save(folder, name, image, true);
}

bool CResume::Load(const std::string& folder, const std::string& name, CHelvoVM& vm, const std::string& key,
                   CResumeManager& manager)
{
  m_errorKind = 0;
  m_errorText.clear();
  std::span<const uint8_t> image;
  if (!manager.LoadView(folder, name, image)) return false;
  CResumeState state;
  CResumeError error;
  std::vector<CResumePage>& kept = manager.LoadPageBuffer();
  state.pages.swap(kept);
  const bool ok = CResumeBuilder::Read(vm, image, key, state, error);
  if (ok) CResumeBuilder::Commit(vm, state);
  // The records stay for the next load, which writes each one it reads.
  state.pages.swap(kept);
  if (!ok) {
    m_errorKind = error.kind;
    m_errorText = error.text;
  }
  return ok;
}

bool ReadResumeComments(CResumeManager& manager, const std::string& folder, const std::string& name,
                        const std::string& key, std::vector<std::string>& lines)
{
  std::vector<uint8_t> image;
  int32_t version = 0;
  size_t rest = 0;
  std::vector<std::string> read;
  if (!manager.Load(folder, name, image, true) || !ReadResumeHeader(image, key, version, read, rest) ||
      version < kResumeCommentVersion)
    return false;
  lines = std::move(read);
  return true;
}

bool WriteResumeComments(CResumeManager& manager, const std::string& folder, const std::string& name,
                         const std::string& key, const std::vector<std::string>& lines)
{
  std::vector<uint8_t> old;
  int32_t version = kResumeCommentVersion;
  size_t rest = 0;
  std::vector<std::string> oldLines;
  // Only a name that holds nothing yet may get a file of comments alone: a snapshot that
  // cannot be read (another key, a failed read) would be thrown away, and one from before
  // comment lines has no place for them.
  const bool existing = manager.Exists(folder, name);
  if (existing && (!manager.Load(folder, name, old, true) || !ReadResumeHeader(old, key, version, oldLines, rest) ||
                   version < kResumeCommentVersion))
    return false;
  CWriteFile out;
  bool ok = out.WriteBytes("RSM", 4) && out.WriteInt(version) && out.WriteBytes(key.c_str(), key.size() + 1) &&
            out.WriteInt(int32_t(lines.size()));
  for (const auto& line : lines) ok = ok && out.WriteBytes(line.c_str(), line.size() + 1);
  if (existing && rest < old.size()) ok = ok && out.WriteBytes(old.data() + rest, old.size() - rest);
  if (!ok) return false;
  std::vector<uint8_t> image(out.Data(), out.Data() + out.Position());
  return manager.Save(folder, name, image, true);
}

}  // namespace korv43vm
