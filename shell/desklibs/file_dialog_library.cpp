/*
 * Asks the player for a file and reports the chosen path. OpenFile and SaveFile each hand a
 * temporary dialog object to the local Run, which first requires an owner window, then has Prepare
 * check and store the texts, and last lets the member Run show the dialog. Where the platform has
 * no dialog, AskWithoutDialog offers the suggested path in a message box.
 */
#include "shell/desklibs/file_dialog_library.h"

#include "contracts/mainsystem/guids.h"
#include "contracts/window/window_faces.h"
#include "foundation/common/path_text.h"
#include "foundation/filesystem/file_functions.h"
#include "platform/fs/path.h"
#include "platform/system/file_dialog.h"
#include "platform/text/encoding.h"
#include "services/registry/interface_registry.h"
#include "services/usernotice/message_boxes.h"

namespace desklibs::filedialog {
namespace {

// The limits count bytes, not characters: 511 bytes hold at most 255 two-byte characters of code
// page 932.
constexpr size_t kFolderLimit = 259;
constexpr size_t kFileLimit = 511;
constexpr size_t kFilterLimit = 1024;

bool GameWindowExists()
{
  IMainSystem* main = korv40::mainsystem::GetMainSystem();
  auto* window = main ? static_cast<IMainWindow*>(main->GetInterface(&guids::IMainWindow)) : nullptr;
  // A window object whose handle is still zero counts as no window.
  return window && window->GetHandle();
}

OwnerCheck& Owner()
{
  static OwnerCheck check;
  return check;
}

bool HasSeparator(const std::string& path)
{
  return path.find('\\') != std::string::npos || path.find('/') != std::string::npos;
}

bool Run(CFileDlg&& dialog, std::string& file, const std::string& title, const std::string& initialFolder,
         const std::vector<std::string>& names, const std::vector<std::string>& patterns)
{
  // An installed check is asked instead of the main system, not in addition to it.
  if (!(Owner() ? Owner()() : GameWindowExists())) return false;
  if (!dialog.Prepare(file, title, initialFolder, names, patterns)) return false;
  return dialog.Run(file);
}

}  // namespace

bool CFileDlg::Prepare(const std::string& file, const std::string& title, const std::string& initialFolder,
                       const std::vector<std::string>& names, const std::vector<std::string>& patterns)
{
  if (names.size() != patterns.size()) return false;
  // The separator is removed before the length is measured, so a trailing one does not count
  // towards the folder limit.
  m_initialFolder = initialFolder.empty() ? std::string() : common::RemoveLastSeparator(initialFolder);
  if (m_initialFolder.size() > kFolderLimit || file.size() > kFileLimit) return false;
  m_fileName = file;
  m_title = title;
  // One filter named "Text" with the pattern "*.txt" gives 4 + 1 + 5 + 1 bytes and the closing 0,
  // 12 in all. The limit applies to this total, 0 bytes included.
  m_filter.clear();
  for (size_t i = 0; i < names.size(); ++i) {
    m_filter.append(names[i]).push_back('\0');
    m_filter.append(patterns[i]).push_back('\0');
  }
  m_filter.push_back('\0');
  // A refusal here comes after some members were already changed, while the two lists still hold
  // their old content. Run must therefore follow only a Prepare that returned true.
  if (m_filter.size() > kFilterLimit) return false;
  m_names = names;
  m_patterns = patterns;
  return true;
}

bool CFileDlg::Run(std::string& file)
{
  platform::system::FileDialogRequest request;
  request.save = m_save;
  request.title = platform::text::Cp932ToUtf8(m_title);
  if (!m_initialFolder.empty()) request.initialFolder = platform::fs::ToNative(m_initialFolder);
  // A name with a separator is a path and goes through the file-system conversion; a bare name
  // only needs its encoding changed.
  request.fileName =
      HasSeparator(m_fileName) ? platform::fs::ToNative(m_fileName) : platform::text::Cp932ToUtf8(m_fileName);
  for (size_t i = 0; i < m_names.size(); ++i) {
    // The request takes separate UTF-8 pairs, so they are built from the stored lists rather than
    // from the 0-separated bytes in m_filter.
    request.filters.emplace_back(platform::text::Cp932ToUtf8(m_names[i]), platform::text::Cp932ToUtf8(m_patterns[i]));
  }
  std::string chosen;
  switch (platform::system::RunFileDialog(request, chosen)) {
  case platform::system::FileDialogResult::Chosen: file = platform::fs::FromNative(chosen); return true;
  case platform::system::FileDialogResult::Cancelled: return false;
  // Leaves the switch for the message box below; a cancel returns above and does not ask the
  // player a second time.
  case platform::system::FileDialogResult::Unavailable: break;
  }
  return AskWithoutDialog(file);
}

// The suggested file (the initial folder and the current name) offered in an OK/Cancel
// box; nothing to offer is a cancel, and an open needs the file to exist.
bool CFileDlg::AskWithoutDialog(std::string& file)
{
  if (m_fileName.empty()) return false;
  std::string path = m_fileName;
  // The folder is put in front of a bare name only; a name with a separator of its own is used as
  // it stands.
  if (!m_initialFolder.empty() && !HasSeparator(m_fileName))
    path = common::AddPathSeparator(m_initialFolder) + m_fileName;
  if (usernotice::ShowMessageBoxOkCancel(filesystem::ShownPath(path)) != usernotice::IDOK) return false;
  if (!m_save) {
    if (!filesystem::IsPlainFile(path)) return false;
  }
  file = path;
  return true;
}

bool OpenFile(std::string& file, const std::string& title, const std::string& initialFolder,
              const std::vector<std::string>& names, const std::vector<std::string>& patterns)
{
  return Run(COpenFileDlg(), file, title, initialFolder, names, patterns);
}

bool SaveFile(std::string& file, const std::string& title, const std::string& initialFolder,
              const std::vector<std::string>& names, const std::vector<std::string>& patterns)
{
  return Run(CSaveFileDlg(), file, title, initialFolder, names, patterns);
}

void SetOwnerCheck(OwnerCheck check) { Owner() = std::move(check); }

}  // namespace desklibs::filedialog
