/*
 * Cuts text with inline tags into tokens and reads the values out of the tags. The text sprite
 * takes tokens off the front of its text with NextMarkupToken, asks GetMarkupTagName which tag
 * each one is, and hands the whole token, braces included, to a parser. The parsers share
 * SplitMarkupWords, which keeps quoted parts whole. A value that cannot be read gives a default or
 * leaves the decoration as it was; only an unclosed tag is reported.
 */
#include "parts/sprites/text_markup.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "foundation/common/sjis.h"
#include "parts/sprites/text_chars.h"

namespace parts::sprites {
namespace {

constexpr std::string_view kOpen = "${";

// The size test comes first, so back() is never called on an empty token; "${}" is the shortest
// tag.
bool IsTag(std::string_view token) { return token.size() > 2 && token.substr(0, 2) == kOpen && token.back() == '}'; }

// The bytes between "${" and the final brace.
std::string_view Inner(std::string_view token)
{
  return IsTag(token) ? token.substr(2, token.size() - 3) : std::string_view{};
}

// As "%d" and "%f" read: optional white space and sign, then at least one digit (for
// floats also the other forms the C library reads); an integer out of range saturates.
bool ParseDecimal(const std::string& text, int32_t& out)
{
  char* end = nullptr;
  // Reading stops at the first character that is not a digit, so "12px" gives 12. When no number
  // is found, `out` keeps its old value.
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str()) return false;
  out = static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
  return true;
}

bool ParseReal(const std::string& text, float& out)
{
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return false;
  out = value;
  return true;
}

struct SPositionWord {
  const char* utf8;
  int32_t position;
};
// Rows from top to bottom, each left, centre, right. The words are converted to code page 932 when
// compared, because the text is in that encoding.
constexpr std::array<SPositionWord, 9> kPositionWords = {{{"左上", 1},
                                                          {"中上", 2},
                                                          {"右上", 3},
                                                          {"左中", 4},
                                                          {"中中", 5},
                                                          {"右中", 6},
                                                          {"左下", 7},
                                                          {"中下", 8},
                                                          {"右下", 9}}};

}  // namespace

const char* UnclosedTagMessage() { return common::SJIS("${ に対応する } がありません\n"); }

std::string NextMarkupToken(std::string_view& rest, bool tagProcessing,
                            const std::function<void(const std::string&)>& report)
{
  size_t end = 0;
  if (rest.empty()) return {};
  if (rest[0] == '\n') {
    end = 1;
  } else {
    if (tagProcessing && rest.substr(0, 2) == kOpen) {
      bool quoted = false;
      // A line feed does not end the search, so a tag may span lines. A brace inside quotes does
      // not close the tag: ${ruby text="a}b"} ends at its last brace.
      for (size_t j = 2; j < rest.size(); j += DisplayCharLength(rest, j)) {
        if (rest[j] == '"') {
          quoted = !quoted;
        } else if (rest[j] == '}' && !quoted) {
          const std::string tag(rest.substr(0, j + 1));
          rest.remove_prefix(j + 1);
          return tag;
        }
      }
      if (report) report(UnclosedTagMessage());
      // The scan below goes on from the "{", so the same opening is not matched a second time and
      // "${abc" comes out as plain text.
      end = 1;  // the dollar sign is text
    }
    while (end < rest.size() && rest[end] != '\n' && !(tagProcessing && rest.substr(end, 2) == kOpen))
      end += DisplayCharLength(rest, end);
  }
  std::string token(rest.substr(0, end));
  rest.remove_prefix(end);
  return token;
}

std::string GetMarkupTagName(std::string_view token, bool tagProcessing)
{
  if (!tagProcessing || !IsTag(token)) return {};
  // The closing brace is kept, so a tag without words still has an end to its name: "${/font}"
  // gives "/font".
  const std::string_view inner = token.substr(2);
  return std::string(inner.substr(0, inner.find_first_of(" }")));
}

std::vector<std::string> SplitMarkupWords(std::string_view text, std::string_view delimiters)
{
  std::vector<std::string> out;
  std::string piece;
  bool quoted = false;
  for (size_t i = 0; i < text.size();) {
    const size_t n = DisplayCharLength(text, i);
    const char c = text[i];
    if (n == 1 && c == '"') quoted = !quoted;
    if (n == 1 && !quoted && delimiters.find(c) != std::string_view::npos) {
      if (!piece.empty()) out.push_back(std::move(piece));
      // A moved-from string has no specified content, so it is emptied before the next piece is
      // gathered.
      piece.clear();
    } else {
      piece.append(text.substr(i, n));
    }
    i += n;
  }
  if (!piece.empty()) out.push_back(std::move(piece));
  return out;
}

int32_t ParsePosTagValue(std::string_view token)
{
  const std::vector<std::string> words = SplitMarkupWords(Inner(token), " ");
  // "${pos 左上}" splits into "pos" and "左上" and gives 1; a third word makes it 7.
  if (words.size() != 2) return 7;
  for (const SPositionWord& w : kPositionWords)
    if (words[1] == common::SJIS(w.utf8)) return w.position;
  return 7;
}

int32_t ParseTimeTagValue(std::string_view token)
{
  // The whole token is split, not its inner part: "${time 50}" gives "${time" and "50}", and the
  // number reader stops at the brace.
  const std::vector<std::string> pieces = SplitMarkupWords(token, " @");
  int32_t value = 0;
  if (pieces.size() != 2 || !ParseDecimal(pieces[1], value)) return 0;
  return value;
}

void ApplyFontAttributes(std::string_view token, CTextDecoration& decoration)
{
  CCharSpriteProperty& p = decoration.property;
  for (const std::string& word : SplitMarkupWords(Inner(token), " ")) {
    const std::vector<std::string> kv = SplitMarkupWords(word, "=");
    // The tag's own name has no "=", so it is skipped here like any other bare word.
    if (kv.size() != 2) continue;
    const std::string& name = kv[0];
    int32_t i = 0;
    float f = 0.0f;
    // Both readings are tried, and each attribute below uses the one it needs: "1.5" is 1 as a
    // size and 1.5 as an edge.
    const bool isInt = ParseDecimal(kv[1], i), isFloat = ParseReal(kv[1], f);
    auto channel = [&](int32_t(&c)[4], int k) {
      if (!isInt) return;
      c[k] = std::clamp(i, 0, 255);
      // Setting one channel makes the colour opaque and leaves the other two channels alone.
      c[3] = 255;
    };
    if (name == "type") {
      if (isInt) p.fontType = i;
    } else if (name == "size") {
      if (isInt) p.fontSize = i;
    } else if (name == "r" || name == "g" || name == "b") {
      channel(p.color, name == "r" ? 0 : name == "g" ? 1 : 2);
    } else if (name == "er" || name == "eg" || name == "eb") {
      channel(p.edgeColor, name == "er" ? 0 : name == "eg" ? 1 : 2);
    } else if (name == "bold") {
      if (isFloat) p.weight = f;
    } else if (name == "edge") {
      if (isFloat) p.edge = f;
    } else if (name == "leading") {
      if (isInt) decoration.lineSpacing = i;
    } else if (name == "tracking") {
      if (isInt) decoration.charSpacing = i;
    }
  }
}

void ApplyRubyAttributes(std::string_view token, std::string& rubyText, CTextDecoration& rubyDecoration)
{
  for (const std::string& word : SplitMarkupWords(Inner(token), " ")) {
    const std::vector<std::string> kv = SplitMarkupWords(word, "=");
    if (kv.size() != 2 || kv[0] != "text") continue;
    std::string_view value = kv[1];
    // The split kept the quotes, so text="a b" arrives with them and becomes a b. With several
    // "text" words the last one wins.
    if (!value.empty() && value.front() == '"') value.remove_prefix(1);
    if (!value.empty() && value.back() == '"') value.remove_suffix(1);
    rubyText = std::string(value);
  }
  ApplyFontAttributes(token, rubyDecoration);
}

}  // namespace parts::sprites
