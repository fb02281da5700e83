#pragma once
// The text box's properties: besides those every text-entry control has, the text with
// its maximum number of characters and whether the box opens the input method. The text
// never holds more than the maximum number of characters. Setters store and mark the
// model changed only on a difference. Binary record, definition-text lines and their
// loads.
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/controls/text_entry_model.h"

namespace parts::controls {

class CGUITextBoxModel : public CTextEntryModel {
public:
  CGUITextBoxModel();

  // Cut to the maximum number of characters.
  void SetText(const std::string& text);
  const std::string& GetText() const { return m_text; }
  // Cuts the text to the new maximum.
  void SetMaxChars(int32_t count);
  int32_t GetMaxChars() const { return m_maxChars; }
  // Does not mark the model changed (nothing drawn depends on it).
  void SetInputState(bool on) { m_inputState = on; }
  bool GetInputState() const { return m_inputState; }

  void Save(fileimage::CFileImageMaker& out) const;
  // The input state only from version 5 on. False on a short record (what was read stays).
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version);
  void Dump(const std::string& prefix, std::string& text) const;
  bool LoadEX(IEXTreeReader* node);

private:
  void CutText();

  std::string m_text;
  int32_t m_maxChars = 2000;
  bool m_inputState = true;
};

}  // namespace parts::controls
