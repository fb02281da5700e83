#pragma once
// The tokenizer of the start-up file. Tokens are identifiers (a letter, then letters and
// digits), numbers (a digit or '-', then digits with at most one '.'), quoted strings
// (without their quotes) and the one-byte tokens , = [ ] { }. Blanks (0x00-0x20, 0x7F)
// and comments (';' or "//" up to and including the line feed) are skipped.
#include <cstddef>
#include <string>

namespace startup {

class CTokenFile {
public:
  enum class Read { Token, End, Error };

  // Tokens longer than this are refused as a tokenizer error.
  static constexpr size_t kMaxToken = 16383;

  explicit CTokenFile(std::string data) : m_data(std::move(data)) {}

  // The next token. A byte that starts no token leaves the position on it (every later
  // read fails the same way); a string without its closing quote moves to the end (the
  // next read is a clean end).
  Read Next(std::string& token);
  // Reads one token and accepts it when it equals text; otherwise the position is put
  // back and the result is false.
  bool Expect(const char* text);

  size_t Position() const { return m_pos; }

private:
  // False when the end was reached.
  bool SkipBlanks();

  std::string m_data;
  size_t m_pos = 0;
};

}  // namespace startup
