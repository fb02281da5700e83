// A part's persistent forms: the binary envelope of the save data and the definition text.
#include "datafiles/definitions/reader_defaults.h"
#include "foundation/common/sjis.h"
#include "parts/core/tree/component_types.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/plain_view_maker.h"

namespace parts::core {

bool CGUIComponent::Save(fileimage::CFileImageMaker& out) const
{
  m_model.Save(out);
  if (!m_view) {
    // A part left without a view is stored as a fresh plain part.
    const auto plain = common::CRef<CGUIView>::Adopt(MakePlainView(const_cast<CGUIComponent&>(*this)));
    out.WriteInt(kPlainViewType);
    return plain->Save(out);
  }
  out.WriteInt(m_view->GetViewType());
  return m_view->Save(out);
}

bool CGUIComponent::LoadFinished(bool ok)
{
  if (!ok) {
    // Never left without a view or with a half-read one.
    ReleaseView();
    MakeView(kPlainViewType);
    return false;
  }
  RefreshSize();
  return true;
}

// The record: docs/save-format.md, "Part".
bool CGUIComponent::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  ReleaseView();
  int32_t type = -1;
  const bool ok = m_model.Load(in, version) && in.ReadInt(type) && type >= 0 && type <= kPlainViewType &&
                  MakeView(type) && m_view && m_view->Load(in, version);
  return LoadFinished(ok);
}

bool CGUIComponent::Dump(const std::string& indent, std::string& text, const PartNamer& name) const
{
  if (!m_view || !m_model.Dump(indent, text, name)) return false;
  text += indent + common::SJIS("種類別情報") + "\r\n";
  text += indent + common::SJIS("*\tパーツタイプ = \"") + GetComponentTypeName(m_view->GetViewType()) + "\"\r\n";
  return m_view->Dump(indent + "*\t", text, name);
}

bool CGUIComponent::LoadEX(IEXTreeReader* node, int32_t fileVersion, const PartResolver& resolve)
{
  ReleaseView();
  IEXTreeReader* sub = node ? node->GetTree(common::SJIS("種類別情報")) : nullptr;
  const exfile::CEXTreeReader kind(sub);
  int32_t type = kComponentTypeCount;
  if (fileVersion > 3) {
    type = FindComponentType(kind.GetString(common::SJIS("パーツタイプ"), ""));
  } else {
    type = kind.GetInt(common::SJIS("パーツタイプ"), 0);
    if (type >= 10) type += 4;  // old files numbered the plain part 10
  }
  const bool ok = m_model.LoadEX(node, resolve) && type >= 0 && type <= kPlainViewType && MakeView(type) && m_view &&
                  m_view->LoadEX(sub, fileVersion, resolve);
  return LoadFinished(ok);
}

}  // namespace parts::core
