#pragma once
// The message texts of a program image, kept in their stored (scrambled) form and
// restored on every request.

#include <string>
#include <vector>

namespace korv43vm {

class CMessageTextList {
public:
  void Clear() { m_stored.clear(); }
  void Add(std::string stored) { m_stored.push_back(std::move(stored)); }
  size_t Count() const { return m_stored.size(); }

  // Plain text of message n; empty for a number outside the list.
  std::string GetText(int n) const;
  // Undoes the scramble of one stored text.
  static std::string RestoreText(const std::string& stored);

private:
  std::vector<std::string> m_stored;
};

}  // namespace korv43vm
