// The one log text a version-8 group file may carry, placed at the offset in header
// field 14 and flagged by field 15.
#include <cstring>
#include <span>

#include "foundation/common/sjis.h"
#include "foundation/fileimage/byte_reader.h"
#include "vm/machine/notices.h"
#include "vm/memory/fast_memory.h"
#include "vm/memory/memory_file_compress.h"
#include "vm/save/group_loader.h"
#include "vm/save/group_saver.h"

namespace korv43vm {

namespace {

using groupfile::ParseResult;

// Shown only when the file cannot be read or unpacked; an empty file or a damaged header fails
// without a message.
const char* const kReadFailed =
    "セーブファイル【 %s 】の読み込みに失敗しました\nファイルが存在しないか解析に失敗しました";
const char* const kKeyMismatch = "セーブファイル【 %s 】の読み込みに失敗しました\nキーが違います";

// Key and header of an image; reports a wrong key. False on any failure.
bool ReadHeader(const std::string& key, const uint8_t* data, size_t size, const std::string& path,
                int32_t (&header)[16], size_t& headerAt)
{
  ParseResult r = groupfile::ReadKeyAndHeader(data, size, key, header, headerAt);
  if (r == ParseResult::kKeyMismatch) notices::ShowMessage(GroupMessage(kKeyMismatch, path));
  return r == ParseResult::kOk;
}

// Writes the low byte first whatever the host's byte order, so 0x12345678 becomes 78 56 34 12. The
// unsigned cast keeps the sign bit out of the shifts.
void PutInt(uint8_t* at, int32_t v)
{
  for (int b = 0; b < 4; ++b) at[b] = uint8_t(uint32_t(v) >> (8 * b));
}

}  // namespace

bool CGlobalSaver::WriteLog(const std::string& key, const std::string& path, const std::string& text)
{
  if (text.empty()) {
    notices::ShowMessage(GroupMessage("セーブファイル【 %s 】に書き込むログか空です", path));
    return false;
  }
  memory::CFastMemory bytes;
  if (!m_compress.ReadCompressed(path, bytes)) {
    notices::ShowMessage(GroupMessage(kReadFailed, path));
    return false;
  }
  if (bytes.Size() == 0) return false;
  // A copy that can grow; the file on disk is rewritten only after the log has been added to it
  // successfully.
  std::vector<uint8_t> image(bytes.Data(), bytes.Data() + bytes.Size());
  if (!WriteLogToImage(key, image, text, path)) return false;
  if (!m_compress.WriteCompressed(path, image.data(), image.size())) {
    notices::ShowMessage(GroupMessage("セーブファイル【 %s 】の上書きに失敗しました", path));
    return false;
  }
  return true;
}

// Every check comes before the first change, so on failure `image` is as the caller passed it.
bool CGlobalSaver::WriteLogToImage(const std::string& key, std::vector<uint8_t>& image, const std::string& text,
                                   const std::string& path)
{
  if (text.empty()) {
    notices::ShowMessage(GroupMessage("セーブファイル【 %s 】に書き込むログか空です", path));
    return false;
  }
  int32_t header[16];
  size_t headerAt = 0;
  if (!ReadHeader(key, image.data(), image.size(), path, header, headerAt)) return false;
  // A version 7 header has 56 / 4 = 14 fields, 0 to 13, so it has neither the log offset nor the
  // log flag.
  if (header[groupfile::kFieldVersion] <= 7) {
    notices::ShowMessage(
        GroupMessage("このセーブデータのバージョン【 %d 】はログ書き込み未対応です", header[groupfile::kFieldVersion]));
    return false;
  }
  if (header[groupfile::kFieldHasLog] == 1) {
    notices::ShowMessage(GroupMessage("セーブファイル【 %s 】には既にログが書き込まれています", path));
    return false;
  }
  // The log goes where the data ends; it may not overlap the header.
  const int32_t at = header[groupfile::kFieldLogOffset];
  // The sign is tested first because a negative offset would turn into a huge size_t. An offset
  // equal to the image size is valid and appends the log.
  if (at < 0 || size_t(at) > image.size() || size_t(at) < headerAt + groupfile::kHeaderSize ||
      text.size() > size_t(INT32_MAX) - 4 - size_t(at))
    return false;
  header[groupfile::kFieldHasLog] = 1;
  // Anything behind the log offset is cut off or overwritten. With the offset at 200 and 10 bytes
  // of text, the image becomes 214 bytes long: the length at 200, the text from 204.
  image.resize(size_t(at) + 4 + text.size());
  // The header starts after the key, at an offset that ReadHeader reports; all 16 fields are
  // written back although only the log flag changed.
  for (int i = 0; i < 16; ++i) PutInt(image.data() + headerAt + size_t(i) * 4, header[i]);
  PutInt(image.data() + at, int32_t(text.size()));
  std::memcpy(image.data() + at + 4, text.data(), text.size());
  return true;
}

bool CGlobalLoader::ReadLog(const std::string& key, const std::string& path, std::string& text)
{
  text.clear();
  memory::CFastMemory bytes;
  if (!m_compress.ReadCompressed(path, bytes)) {
    notices::ShowMessage(GroupMessage(kReadFailed, path));
    return false;
  }
  if (bytes.Size() == 0) return false;
  return ReadLogFromImage(key, bytes.Data(), bytes.Size(), path, text);
}

bool CGlobalLoader::ReadLogFromImage(const std::string& key, const uint8_t* data, size_t size, const std::string& path,
                                     std::string& text)
{
  text.clear();
  int32_t header[16];
  size_t headerAt = 0;
  if (!ReadHeader(key, data, size, path, header, headerAt)) return false;
  // Having no log is not an error: the result is true with an empty text.
  if (header[groupfile::kFieldVersion] <= 7 || header[groupfile::kFieldHasLog] == 0) return true;
  const int32_t at = header[groupfile::kFieldLogOffset];
  if (at < 0) return false;
  fileimage::CByteReader in(data, size, path);
  int32_t length = 0;
  std::span<const uint8_t> bytes;
  // The length is checked for a negative value before the cast to size_t, and Take must find that
  // many bytes. The span only views `data`, so the text is copied out below.
  if (!in.Seek(size_t(at), "log offset") || !in.I32(length, "log length") || length < 0 ||
      !in.Take(size_t(length), bytes, "log text"))
    return false;
  text.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace korv43vm
