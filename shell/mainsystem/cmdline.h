#pragma once
// The command line cut into (option, value) pairs. "-X=value" and "/X=value" give the
// one-letter option X; quoted values keep their blanks; bare words and quoted texts have
// an empty option. An option letter without "=" or a quote without its end makes the
// whole cut fail, and then no option is applied.
#include <string>
#include <utility>
#include <vector>

namespace korv40 {

class CCmdLineCutter {
public:
  using Pair = std::pair<std::string, std::string>;
  bool Cut(const std::string& text);
  const std::vector<Pair>& Pairs() const { return m_pairs; }

private:
  std::vector<Pair> m_pairs;
};

}  // namespace korv40
