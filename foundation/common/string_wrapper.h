#pragma once
// The usual IString out-parameter: the caller makes an empty one on its stack, the
// callee fills it with Set, the caller copies the text out.
#include <string>

#include "foundation/common/interface.h"

namespace common {

class CStringWrapper : public IString {
public:
  CStringWrapper() = default;
  explicit CStringWrapper(std::string text) : m_text(std::move(text)) {}
  virtual ~CStringWrapper() = default;

  // Never null ("" when empty).
  const char* Get() override { return m_text.c_str(); }
  // Null or "" empties the text.
  void Set(const char* text) override;

  const std::string& Str() const { return m_text; }

private:
  std::string m_text;
};

}  // namespace common
