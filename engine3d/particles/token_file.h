#pragma once
// Cuts the code page 932 bytes of a ".3de" text into tokens: words (a letter or a
// double-byte character, then letters, digits and double-byte characters), numbers (a
// digit or '-', then digits with at most one '.'), quoted strings (no escapes; line breaks
// allowed) and the one-byte symbols ( ) * + , / = [ ] { }. Blanks (0x00-0x20, 0x7F),
// "//" comments and ';' comments run up to and including the line feed.
//
// The bytes belong to the caller and are read through a bounds-checked reader; nothing
// is copied but the token's text. A token holds at most kMaxToken bytes: a longer one is
// an error, and so is a lead byte with no second byte before the end of the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/fileimage/byte_reader.h"

namespace engine3d::particles {

class CTokenFile {
public:
  enum Kind : int { kError = 0, kEnd = 1, kInteger = 2, kReal = 3, kWord = 4, kString = 5, kSymbol = 6 };
  static constexpr size_t kMaxToken = 16383;

  CTokenFile(const void* text, size_t length) : m_reader(text, length) {}
  virtual ~CTokenFile() = default;

  // The next token: true with kinds 2..6; false with kError or kEnd. After an error the
  // position stays on the offending byte (an unterminated string moves to the end), so
  // later reads fail the same way.
  bool GetToken(std::string& text, int& kind);
  // The same with the text as a view of the caller's bytes.
  bool GetTokenView(std::string_view& text, int& kind) { return Next(text, kind); }
  // Reads a token and keeps it consumed when its text equals `text` (whatever its kind);
  // otherwise puts the position back where the read began.
  bool MatchNext(std::string_view text);
  // An integer token (as an int converted to float) or a real token. Consumed either way.
  bool GetFloat(float& value);
  // An integer token only. Consumed either way.
  bool GetInt(int32_t& value);

  size_t Position() const { return m_reader.Position(); }

private:
  // The next token as a view of the caller's bytes.
  bool Next(std::string_view& text, int& kind);
  bool Fail(int& kind, size_t position);

  fileimage::CByteReader m_reader;
};

}  // namespace engine3d::particles
