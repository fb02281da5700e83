#include "foundation/common/string_wrapper.h"

namespace common {

// Out of line: inlined into callers that pass a literal, GCC 12 warns of an overlapping
// copy that cannot happen.
void CStringWrapper::Set(const char* text)
{
  if (text)
    m_text = text;
  else
    m_text.clear();
}

}  // namespace common
