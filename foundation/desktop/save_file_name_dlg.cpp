/*
 * Builds the filter list of a save dialog and keeps the file name's extension in step with the
 * chosen type.
 */
#include "foundation/desktop/save_file_name_dlg.h"

#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"

namespace desktop {

void CSaveFileNameDlg::Init()
{
  m_filter.clear();
  m_fileName.clear();
  m_filterIndex = 1;
}

void CSaveFileNameDlg::AddBitmapFilter()
{
  m_filter += common::SJIS("ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.bmp)");
  // Appending a C string leaves out its terminator, so each zero is added separately.
  m_filter.push_back('\0');
  m_filter += "*.bmp";
  m_filter.push_back('\0');
}

std::string CSaveFileNameDlg::GetFilterBytes() const
{
  std::string bytes = m_filter;
  bytes.push_back('\0');
  return bytes;
}

std::string CSaveFileNameDlg::NameForFilter(std::string_view currentPath, int index)
{
  std::string name = common::RemoveFileExtension(common::GetFileNamePart(currentPath));
  if (index == 1) name += ".bmp";
  if (index == 2) name += ".jpg";
  return name;
}

void CSaveFileNameDlg::OnTypeChange(int index)
{
  m_filterIndex = index;
  // With index 2, a held "shot.bmp" becomes "shot.jpg".
  m_fileName = NameForFilter(m_fileName, index);
}

}  // namespace desktop
