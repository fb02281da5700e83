/*
 * Converts the window's settings to a versioned byte image and back, and keeps that image as one
 * file in the settings folder. Saving builds the image with ToBytes and writes it whole; loading
 * reads the whole file and hands it to FromBytes. The two conversions must agree on the order and
 * width of each value, since the image holds no field names or lengths.
 */
#include "shell/window/window_setting.h"

#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/format/format.h"
#include "services/usernotice/message_boxes.h"

namespace korv40 {
namespace {

// Reads a four-byte flag, any non-zero value being true. On a short read the target keeps its
// value.
bool ReadFlag(fileimage::CFileImageAnalyser& in, bool& out)
{
  uint32_t v = 0;
  if (!in.ReadUInt(v)) return false;
  out = v != 0;
  return true;
}

bool ReadByteFlag(fileimage::CFileImageAnalyser& in, bool& out)
{
  uint8_t v = 0;
  if (!in.ReadByte(v)) return false;
  out = v != 0;
  return true;
}

}  // namespace

std::vector<uint8_t> CWindowSetting::ToBytes() const
{
  fileimage::CFileImageMaker out;
  // The length of 4 includes the terminating zero, which lets FromBytes read the signature back as
  // a string.
  out.WriteBytes("OWS", 4);
  out.WriteUInt(kVersion);
  out.WriteUInt(keepDesktopResolution ? 1 : 0);
  out.WriteUInt(static_cast<uint32_t>(presentationMode));
  out.WriteUInt(rendererOption1 ? 1 : 0);
  out.WriteUInt(restorePosition ? 1 : 0);
  out.WriteUInt(minimiseWhenDeactivated ? 1 : 0);
  // These two flags take one byte each, unlike the others, and are read back with ReadByteFlag.
  out.WriteByte(confirmReturnToTitle ? 1 : 0);
  out.WriteByte(confirmExit ? 1 : 0);
  out.WriteUInt(fullScreenAtStart ? 1 : 0);
  out.WriteInt(savedX);
  out.WriteInt(savedY);
  out.WriteInt(savedClientWidth);
  out.WriteInt(savedClientHeight);
  return out.GetBytes();
}

// Values go straight into the fields, so a failure part way leaves the earlier ones changed. A
// version 2 image, for example, supplies rendererOption1 and restorePosition, while the three
// later flags stay true.
bool CWindowSetting::FromBytes(const uint8_t* data, size_t size)
{
  fileimage::CFileImageAnalyser in(data, data + size);
  std::string signature;
  uint32_t version = 0;
  if (!in.ReadString(signature) || signature != "OWS" || !in.ReadUInt(version) || version > kVersion) {
    return false;
  }
  if (!ReadFlag(in, keepDesktopResolution)) return false;
  uint32_t mode = 0;
  if (!in.ReadUInt(mode)) return false;
  presentationMode = static_cast<int>(mode);
  // Fields an older version lacks take what games of that version behaved with.
  rendererOption1 = false;
  restorePosition = false;
  minimiseWhenDeactivated = true;
  confirmReturnToTitle = true;
  confirmExit = true;
  if (version >= 1 && !ReadFlag(in, rendererOption1)) return false;
  if (version >= 2 && !ReadFlag(in, restorePosition)) return false;
  if (version >= 3 && !ReadFlag(in, minimiseWhenDeactivated)) return false;
  if (version >= 4 && (!ReadByteFlag(in, confirmReturnToTitle) || !ReadByteFlag(in, confirmExit))) {
    return false;
  }
  int32_t x = 0, y = 0, w = 0, h = 0;
  if (!ReadFlag(in, fullScreenAtStart)) return false;
  // Both coordinates must be read before either is stored, and the same holds for the size below,
  // so a pair is never half replaced.
  if (!in.ReadInt(x) || !in.ReadInt(y)) return false;
  savedX = x;
  savedY = y;
  if (!in.ReadInt(w) || !in.ReadInt(h)) return false;
  savedClientWidth = w;
  savedClientHeight = h;
  return true;
}

bool CWindowSetting::Load(const std::string& settingsFolder)
{
  // The folder text must already end in its separator, as the file name is simply appended.
  const std::string path = settingsFolder + kFileName;
  if (!filesystem::Exists(path)) return true;
  std::string bytes;
  if (!filesystem::ReadWholeFile(path, bytes) || bytes.empty()) {
    usernotice::ShowMessageBox(
        Format(common::SJIS("セーブファイル【 %s 】\nの読み込みに失敗しました"), filesystem::ShownPath(path)));
    return false;
  }
  return FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool CWindowSetting::Save(const std::string& settingsFolder) const
{
  const std::string path = settingsFolder + kFileName;
  std::vector<uint8_t> bytes = ToBytes();
  // The folder is created first, without its last separator; if that fails, no write is tried and
  // the same message appears.
  bool ok = filesystem::CreateFolderTree(common::RemoveLastSeparator(settingsFolder)) &&
            filesystem::WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
  if (!ok) {
    usernotice::ShowMessageBox(
        Format(common::SJIS("セーブファイル【 %s 】\nの保存に失敗しました"), filesystem::ShownPath(path)));
  }
  return ok;
}

// Removes only the file; the values in memory stay, and a later Save writes them again.
bool CWindowSetting::DeleteFile(const std::string& settingsFolder) const
{
  const std::string path = settingsFolder + kFileName;
  if (!filesystem::Exists(path)) return true;
  return filesystem::DeleteFile(path);
}

}  // namespace korv40
