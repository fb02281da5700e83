#pragma once
// The "FileDialog" script library: the open and save dialogs, owned by the game window.
// Without a desktop dialog the player is asked with an OK/Cancel box naming the suggested
// file, as the window's own save command does.
#include <functional>
#include <string>
#include <vector>

namespace desklibs::filedialog {

// One dialog for one call. Texts are code page 932; the limits are those of the buffers
// the dialog is given: 259 bytes of initial folder, 511 of file name, 1024 of filter list.
class CFileDlg {
public:
  virtual ~CFileDlg() = default;

  // False when the filter lists differ in length or a text exceeds its limit.
  bool Prepare(const std::string& file, const std::string& title, const std::string& initialFolder,
               const std::vector<std::string>& names, const std::vector<std::string>& patterns);
  // True when the player chose a file; `file` then holds its full path.
  bool Run(std::string& file);
  // The filter list as pairs of 0-terminated texts closed by one more 0 byte.
  const std::string& FilterBytes() const { return m_filter; }

protected:
  explicit CFileDlg(bool save) : m_save(save) {}

private:
  bool AskWithoutDialog(std::string& file);

  bool m_save;
  std::string m_fileName;
  std::string m_initialFolder;
  std::string m_title;
  std::string m_filter;
  std::vector<std::string> m_names;
  std::vector<std::string> m_patterns;
};

class COpenFileDlg : public CFileDlg {
public:
  COpenFileDlg() : CFileDlg(false) {}
};

class CSaveFileDlg : public CFileDlg {
public:
  CSaveFileDlg() : CFileDlg(true) {}
};

// FileDialog_OpenFile and FileDialog_SaveFile: false without a game window, on a bad
// filter list, on cancel or error; `file` changes only when a file was chosen.
bool OpenFile(std::string& file, const std::string& title, const std::string& initialFolder,
              const std::vector<std::string>& names, const std::vector<std::string>& patterns);
bool SaveFile(std::string& file, const std::string& title, const std::string& initialFolder,
              const std::vector<std::string>& names, const std::vector<std::string>& patterns);

// Whether the game window exists (the dialog's owner); tests replace it. Null restores
// the look-up through the main system.
using OwnerCheck = std::function<bool()>;
void SetOwnerCheck(OwnerCheck check);

}  // namespace desklibs::filedialog
