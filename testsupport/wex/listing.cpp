/*
 * Turns a text listing into calls on an Assembler, line by line. A line loses its comment, is
 * split into tokens converted from UTF-8 to CP932, and is then read according to the open block.
 * Struct, library and switch lines pile up in local lists that 'end' hands over in one call, while
 * function lines go to the assembler at once. Errors are thrown as AsmError with the line number
 * in front, except for a block left open at the end of the text.
 */
#include "testsupport/wex/listing.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "vm/opcodes.h"

namespace testsupport::wex {
namespace {

struct Token {
  std::string text;
  // Keeps the text "5" apart from the number 5, and a quoted name apart from a symbol.
  bool quoted = false;
};

bool HasHighBytes(const std::string& s)
{
  // The bytes are read unsigned, since a signed char is never 0x80 or more.
  for (unsigned char c : s)
    if (c >= 0x80) return true;
  return false;
}

// Listings are UTF-8; the image holds CP932.
std::string ToImageText(const std::string& utf8) { return HasHighBytes(utf8) ? common::ToSjis(utf8) : utf8; }

std::string TrimText(const std::string& s)
{
  // The carriage return counts as blank, so listings with CRLF line ends parse the same.
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Carries the current line number into the parsers. Fail does not return, so code after a failed
// check can rely on the condition it tested.
class LineError {
public:
  explicit LineError(int line) : m_line(line) {}
  [[noreturn]] void Fail(const std::string& what) const
  {
    throw AsmError("line " + std::to_string(m_line) + ": " + what);
  }

private:
  int m_line;
};

// Splits a line into words and quoted texts; strips the comment.
std::vector<Token> Tokenize(const std::string& line, const LineError& err)
{
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
      ++i;
      continue;
    }
    if (c == ';') break;
    if (c == '"') {
      std::string raw, bytes;  // UTF-8 parts are converted, escapes stay raw bytes
      // Raw text is converted before an escaped byte is added, so the parts stay in order and the
      // byte itself is not converted.
      auto flush = [&] {
        bytes += ToImageText(raw);
        raw.clear();
      };
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d != '\\' || i >= line.size()) {
          raw += d;
          continue;
        }
        const char e = line[i++];
        if (e == 'n')
          raw += '\n';
        else if (e == 't')
          raw += '\t';
        else if (e == 'x' && i + 2 <= line.size()) {
          // \x82 adds the single byte 0x82, so a test can spell out CP932 bytes by hand.
          flush();
          bytes += static_cast<char>(std::strtol(line.substr(i, 2).c_str(), nullptr, 16));
          i += 2;
        } else
          raw += e;
      }
      if (!closed) err.Fail("unterminated text");
      flush();
      out.push_back({bytes, true});
      continue;
    }
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' && line[j] != ',' &&
           line[j] != ';' && line[j] != '"')
      ++j;
    out.push_back({ToImageText(line.substr(i, j - i)), false});
    i = j;
  }
  return out;
}

// Base 0 takes decimal, 0x hex and, after a leading 0, octal, so 010 is 8. The range reaches up to
// UINT32_MAX and its upper half wraps: 0xFFFFFFFF gives -1. Numbers beyond 64 bits saturate and
// fail the range test.
bool IsInteger(const std::string& s, int32_t* out)
{
  if (s.empty()) return false;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 0);
  if (*end != '\0' || v < INT32_MIN || v > static_cast<long long>(UINT32_MAX)) return false;
  *out = static_cast<int32_t>(static_cast<uint32_t>(v));
  return true;
}

// Takes a word that strtof reads to its end, with one trailing f allowed, as in 1.5f. Words such
// as inf and nan pass too, so a caller that may meet a name must check further.
bool IsFloat(const std::string& s, float* out)
{
  if (s.empty()) return false;
  char* end = nullptr;
  *out = std::strtof(s.c_str(), &end);
  return *end == '\0' || (end[0] == 'f' && end[1] == '\0');
}

// "name: TYPE [= VALUE]"
VarDecl ParseVar(const std::string& text, const LineError& err)
{
  std::string body = TrimText(text);
  VarDecl v;
  // The value is split off first, so a colon inside it is not taken for the one after the name: s:
  // string = "a:b" gives the value a:b.
  const auto eq = body.find('=');
  if (eq != std::string::npos) {
    std::string value = TrimText(body.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    v.defaultValue = ToImageText(value);
    body = TrimText(body.substr(0, eq));
  }
  const auto colon = body.find(':');
  if (colon == std::string::npos) err.Fail("expected 'name: type' in '" + text + "'");
  v.name = ToImageText(TrimText(body.substr(0, colon)));
  v.type = ToImageText(TrimText(body.substr(colon + 1)));
  if (v.type.empty()) err.Fail("missing type in '" + text + "'");
  return v;
}

// "RESULT(ARGS) rest" after the name: result text, argument list, and what follows.
struct Signature {
  std::string result;
  std::vector<std::string> args;
  std::string rest;
};

Signature ParseSignature(const std::string& text, const LineError& err)
{
  Signature s;
  const auto open = text.find('(');
  if (open == std::string::npos) {
    // "RESULT [rest]": the result is the first word, "ref X" counting as one.
    std::string t = TrimText(text);
    size_t end = t.find(' ');
    // With ref the search for the end starts behind those 4 characters: 'ref Node crc 5' gives the
    // result 'ref Node' and leaves 'crc 5' as the rest.
    if (t.rfind("ref ", 0) == 0) end = t.find(' ', 4);
    s.result = TrimText(t.substr(0, end));
    s.rest = end == std::string::npos ? "" : TrimText(t.substr(end));
  } else {
    const auto close = text.find(')', open);
    if (close == std::string::npos) err.Fail("missing ')'");
    s.result = TrimText(text.substr(0, open));
    s.rest = TrimText(text.substr(close + 1));
    std::string args = text.substr(open + 1, close - open - 1);
    size_t pos = 0;
    // An empty list makes one pass and adds nothing; blank items, as after a last comma, are
    // skipped.
    while (pos <= args.size()) {
      const auto comma = args.find(',', pos);
      const std::string a = TrimText(args.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
      if (!a.empty()) s.args.push_back(a);
      if (comma == std::string::npos) break;
      pos = comma + 1;
    }
  }
  if (s.result.empty()) s.result = "void";
  return s;
}

std::vector<VarDecl> ParseArgs(const std::vector<std::string>& args, const LineError& err)
{
  std::vector<VarDecl> out;
  for (const auto& a : args) out.push_back(ParseVar(a, err));
  return out;
}

// The order of the tests decides what a word means: integer, float, @label, and last a bare name.
// For quoted text the opcode picks the kind of operand.
Operand MakeOperand(const Token& t, int opcode, const LineError& err)
{
  const std::string_view name = korv43vm::OpcodeName(opcode);
  Operand o;
  if (t.quoted) {
    if (name == "MESSAGE")
      o = Operand::Msg(t.text);
    else if (name == "FILE_END_MARK")
      o = Operand::SourceFile(t.text);
    else
      o = Operand::Str(t.text);
    return o;
  }
  int32_t v;
  float f;
  // F_PUSH tries float first, or 'F_PUSH 1' would carry the integer 1 instead of 1.0.
  if (name == "F_PUSH" && IsFloat(t.text, &f)) return Operand::F(f);
  if (IsInteger(t.text, &v)) return Operand(v);
  // The first character must look like part of a number, which keeps names such as nan or inf from
  // becoming floats.
  if (IsFloat(t.text, &f) && (t.text[0] == '-' || t.text[0] == '.' || (t.text[0] >= '0' && t.text[0] <= '9')))
    return Operand::F(f);
  if (t.text.size() > 1 && t.text[0] == '@') return Operand::L(t.text.substr(1));
  if (t.text.empty()) err.Fail("empty operand");
  return Operand::Sym(t.text);
}

}  // namespace

void AssembleListing(Assembler& a, std::string_view text)
{
  enum class Block { None, Struct, Library, Switch, Function };
  Block block = Block::None;
  std::string blockName, switchType, switchDefault;
  std::vector<VarDecl> members;
  std::vector<LibraryFunctionDecl> libFunctions;
  std::vector<SwitchCaseDecl> cases;

  int lineNo = 0;
  size_t pos = 0;
  // A last line without a newline moves pos one past the size, which ends the loop; after a final
  // newline one empty line is read and skipped.
  while (pos <= text.size()) {
    const auto nl = text.find('\n', pos);
    std::string line(text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    const LineError err(lineNo);
    // Strip the comment (outside quotes) for the structured forms.
    std::string plain;
    for (size_t i = 0, quoted = 0; i < line.size(); ++i) {
      if (line[i] == '"') quoted ^= 1;
      if (line[i] == ';' && !quoted) break;
      plain += line[i];
    }
    plain = TrimText(plain);
    if (plain.empty()) continue;
    const std::vector<Token> tok = Tokenize(plain, err);
    const std::string& head = tok[0].text;
    // Tokens have lost their commas and quote marks, so declarations are parsed from this uncut
    // text behind the first word.
    const std::string rest = TrimText(plain.substr(plain.find(head) + head.size()));

    try {
      // Tested before the block bodies, or 'end' would be read as a member, a library function or
      // a case.
      if (head == "end" && tok.size() == 1) {
        switch (block) {
        case Block::Struct:
          // The list is moved out, and clear then makes sure that the next struct starts empty, as
          // a moved-from vector has no set content.
          a.Struct(blockName, std::move(members));
          members.clear();
          break;
        case Block::Library:
          a.Library(blockName, std::move(libFunctions));
          libFunctions.clear();
          break;
        case Block::Switch:
          a.Switch(blockName, switchType, switchDefault, std::move(cases));
          cases.clear();
          break;
        case Block::Function: break;
        case Block::None: err.Fail("'end' outside a block");
        }
        block = Block::None;
        continue;
      }
      // Block bodies are read before the keywords below, so the struct line 'global : int' is a
      // member named global.
      if (block == Block::Struct) {
        members.push_back(ParseVar(plain, err));
        continue;
      }
      if (block == Block::Library) {
        const auto open = plain.find('(');
        if (open == std::string::npos) err.Fail("expected 'RESULT NAME(TYPES)'");
        const std::string before = TrimText(plain.substr(0, open));
        // The last space splits result from name: 'ref int Find(int)' gives the result 'ref int'
        // and the name Find.
        const auto space = before.rfind(' ');
        LibraryFunctionDecl d;
        d.result = space == std::string::npos ? "void" : TrimText(before.substr(0, space));
        d.name = ToImageText(space == std::string::npos ? before : before.substr(space + 1));
        // The void in front is a dummy result. A type may stand alone or behind a name: '(int)'
        // and '(x: int)' give the same.
        for (auto& t : ParseSignature("void" + plain.substr(open), err).args) {
          const auto colon = t.find(':');
          d.argumentTypes.push_back(colon == std::string::npos ? t : TrimText(t.substr(colon + 1)));
        }
        libFunctions.push_back(std::move(d));
        continue;
      }
      if (block == Block::Switch) {
        if (head != "case" || tok.size() != 3) err.Fail("expected 'case KEY LABEL'");
        std::string label = tok[2].text;
        if (!label.empty() && label[0] == '@') label = label.substr(1);
        cases.push_back({tok[1].text, label});
        continue;
      }

      if (head == "version") {
        int32_t v = -1;
        if (tok.size() != 2 || (tok[1].text != "none" && !IsInteger(tok[1].text, &v))) err.Fail("version N");
        a.version = v;
      } else if (head == "main" && tok.size() == 2) {
        a.mainName = tok[1].text;
      } else if (head == "msgfunc" && tok.size() == 2) {
        a.messageFunction = tok[1].text;
      } else if ((head == "gameversion" || head == "keycode") && tok.size() == 2) {
        int32_t v;
        if (!IsInteger(tok[1].text, &v)) err.Fail("number expected");
        (head == "gameversion" ? a.gameVersion : a.keyCode) = v;
      } else if (head == "nospecial") {
        a.addSpecialFunctions = false;
      } else if (head == "group" && tok.size() == 2) {
        a.Group(tok[1].text);
      } else if ((head == "string" || head == "message" || head == "file") && tok.size() == 2 && tok[1].quoted) {
        if (head == "string")
          a.String(tok[1].text);
        else if (head == "message")
          a.Message(tok[1].text);
        else
          a.File(tok[1].text);
      } else if (head == "global") {
        std::string body = rest, group;
        const auto g = body.rfind(" group ");
        if (g != std::string::npos) {
          group = ToImageText(TrimText(body.substr(g + 7)));
          body = body.substr(0, g);
        }
        a.Global(ParseVar(body, err), group);
      } else if (head == "struct" && tok.size() == 2) {
        block = Block::Struct;
        blockName = tok[1].text;
      } else if (head == "library" && tok.size() == 2) {
        block = Block::Library;
        blockName = tok[1].text;
      } else if (head == "switch") {
        if (tok.size() != 3 && !(tok.size() == 5 && tok[3].text == "default"))
          err.Fail("switch NAME int|string [default LABEL]");
        block = Block::Switch;
        blockName = tok[1].text;
        switchType = tok[2].text;
        switchDefault = tok.size() == 5 ? tok[4].text : "";
        if (!switchDefault.empty() && switchDefault[0] == '@') switchDefault = switchDefault.substr(1);
      } else if (head == "functype" || head == "delegate") {
        if (tok.size() < 2) err.Fail("name expected");
        const std::string name = tok[1].text;
        // rest still begins with the name; the cut at its first space leaves 'RESULT(ARGS)', or
        // nothing when the name stands alone, which gives void.
        const Signature s =
            ParseSignature(TrimText(rest.substr(rest.find(' ') == std::string::npos ? rest.size() : rest.find(' '))), err);
        if (head == "functype")
          a.FunctionType(name, s.result, ParseArgs(s.args, err));
        else
          a.DelegateType(name, s.result, ParseArgs(s.args, err));
      } else if (head == "function") {
        if (block == Block::Function) err.Fail("'function' inside a function (missing 'end')");
        if (tok.size() < 2) err.Fail("name expected");
        std::string name = tok[1].text;
        const auto open = name.find('(');
        std::string after = TrimText(
            rest.substr(std::min(rest.size(), rest.find(' ') == std::string::npos ? rest.size() : rest.find(' '))));
        // 'function main()' ends up here, as the parenthesis sticks to the name token; 'function
        // main void()' passes.
        if (open != std::string::npos) err.Fail("put a result type between the name and '('");
        const Signature s = ParseSignature(after, err);
        uint32_t crc = 0;
        if (!s.rest.empty()) {
          const std::vector<Token> more = Tokenize(s.rest, err);
          int32_t v;
          if (more.size() != 2 || more[0].text != "crc" || !IsInteger(more[1].text, &v))
            err.Fail("unexpected '" + s.rest + "'");
          // IsInteger has wrapped values above INT32_MAX to negative ones; the cast restores them,
          // so 0xFFFFFFFF stays whole.
          crc = static_cast<uint32_t>(v);
        }
        a.Function(name, s.result, ParseArgs(s.args, err), crc);
        block = Block::Function;
      } else if (block != Block::Function) {
        err.Fail("'" + head + "' outside a function");
      } else if (head == "local") {
        a.Local(ParseVar(rest, err));
      } else if (tok.size() == 1 && head.size() > 1 && head.back() == ':' && !tok[0].quoted) {
        a.Label(head.substr(0, head.size() - 1));
      } else if (head == "op") {
        int32_t number;
        if (tok.size() < 2 || !IsInteger(tok[1].text, &number)) err.Fail("op NUMBER [WORD...]");
        // The opcode goes out in 16 bits and each word in 32, without comparing their number to
        // the opcode table.
        ByteWriter raw;
        raw.U16(static_cast<uint16_t>(number));
        for (size_t i = 2; i < tok.size(); ++i) {
          int32_t word;
          if (!IsInteger(tok[i].text, &word)) err.Fail("raw words must be numbers");
          raw.I32(word);
        }
        a.RawCode(raw.Data());
      } else {
        const int opcode = korv43vm::FindOpcode(head);
        if (opcode < 0) err.Fail("unknown instruction '" + head + "'");
        std::vector<Operand> operands;
        for (size_t i = 1; i < tok.size(); ++i) {
          operands.push_back(MakeOperand(tok[i], opcode, err));
          // Names resolve only when the image is built, after this loop has ended, so the operand
          // takes its line number along.
          operands.back().line = lineNo;
        }
        a.Emit(opcode, std::move(operands));
      }
    } catch (const AsmError& e) {
      const std::string what = e.what();
      if (what.rfind("line ", 0) == 0) throw;
      err.Fail(what);
    }
  }
  // A function may stay open at the end, as its code is with the assembler already; for the other
  // blocks the collected list would be lost.
  if (block != Block::None && block != Block::Function) throw AsmError("missing 'end' at the end of the listing");
}

Bytes AssembleImage(std::string_view text)
{
  Assembler a;
  AssembleListing(a, text);
  return a.BuildFile();
}

}  // namespace testsupport::wex
