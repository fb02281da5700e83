/*
 * Turns the machine's call frames into two parallel lists of names. Bind copies the pointers, so
 * it has to be called again after the CDebugVM changes, and Update rebuilds both lists from
 * scratch.
 */
#include "devtools/debugger/func_stack_info.h"

#include <cstdint>

namespace debugger {

std::string FunctionDisplayName(const std::string& name)
{
  std::string out;
  size_t i = 0;
  while (i < name.size()) {
    const uint8_t b = uint8_t(name[i]);
    // These are lead bytes of code page 932. The pair is copied whole because its second byte can
    // be 0x40, which would otherwise pass for an '@'.
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF)) {
      out.append(name, i, i + 1 < name.size() ? 2 : 1);
      i += 2;
      continue;
    }
    if (b != '@') {
      out += char(b);
      ++i;
      continue;
    }
    const std::string className = out;
    if (i + 1 >= name.size()) return out + "::";
    switch (name[i + 1]) {
    case '0': return out + "::" + className;
    case '1': return out + "::~" + className;
    case '2': return out + "::!" + className;
    default:
      out += "::";
      ++i;
      break;
    }
  }
  return out;
}

bool CFuncStackInfo::Bind(const CDebugVM& vm)
{
  m_debug = vm.debug;
  m_pages = vm.pages;
  m_names = vm.names;
  return m_debug && m_pages && m_names;
}

void CFuncStackInfo::Update()
{
  names.clear();
  displayNames.clear();
  if (!m_pages || !m_names) return;
  const int depth = m_pages->GetCallDepth();
  if (depth < 2) return;
  for (int i = 0; i < depth - 1; ++i) {
    // With a depth of 4 the indices run 2, 1, 0; index 3, the outermost frame, is skipped.
    const int page = m_pages->GetLocalPageAt(depth - 2 - i);
    const char* name = m_names->GetFunctionName(m_pages->GetPageTypeNumber(page));
    // A frame without a name still gets an empty entry, which keeps the rows in step with the
    // frames.
    names.push_back(name ? name : "");
    displayNames.push_back(name ? FunctionDisplayName(name) : "");
  }
}

}  // namespace debugger
