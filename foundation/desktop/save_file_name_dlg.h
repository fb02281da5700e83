#pragma once
// The set-up of the screenshot save dialog: its filter list and the name change when the
// player switches the file type. The dialog itself is run by its owner.
#include <string>
#include <string_view>

namespace desktop {

class CSaveFileNameDlg {
public:
  CSaveFileNameDlg() { Init(); }
  virtual ~CSaveFileNameDlg() = default;

  // Empties the filter list and the file name.
  void Init();
  // Adds "ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.bmp)" with the pattern "*.bmp".
  void AddBitmapFilter();
  // The filter list as pairs of 0-terminated texts, closed by a second 0 byte.
  std::string GetFilterBytes() const;
  std::string& FileName() { return m_fileName; }

  // The file-name box text after switching to filter `index` while `currentPath` is
  // entered: the file name without folder and extension, then ".bmp" for filter 1 or
  // ".jpg" for filter 2 (nothing added for other filters).
  static std::string NameForFilter(std::string_view currentPath, int index);
  // Applies NameForFilter to the held name.
  void OnTypeChange(int index);

private:
  std::string m_filter;
  std::string m_fileName;
  int m_filterIndex = 1;
};

}  // namespace desktop
