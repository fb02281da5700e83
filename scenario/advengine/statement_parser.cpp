// Statements from the body tokens of a function: message, block, if and call, told apart
// by their first token.
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/advengine/decimal.h"
#include "scenario/advengine/function_syntax.h"
#include "scenario/advengine/parse_messages.h"
#include "scenario/advengine/token_list.h"

namespace advengine {

namespace {

class CStatementParser {
public:
  CStatementParser(CFunctionSyntax& function, CTokenList& tokens, std::string& error)
      : m_function(function), m_tokens(tokens), m_error(error)
  {
  }

  // The next statement (count 1), or null with the cursor where it was. The first token
  // decides the form: a message, a brace, the name "if" or another name; no other token
  // starts a statement.
  ILineSyntax* Parse()
  {
    using Form = ILineSyntax* (CStatementParser::*)();
    const SListToken& first = m_tokens.Current();
    Form form = nullptr;
    switch (first.kind) {
    case kTokenMessage: form = &CStatementParser::Message; break;
    case kTokenOpenBrace:
    case kTokenCloseBrace: form = &CStatementParser::Block; break;
    case kTokenName: form = m_tokens.Text(first) == "if" ? &CStatementParser::If : &CStatementParser::Call; break;
    default: break;
    }
    if (form) {
      m_tokens.PushPosition();
      if (ILineSyntax* line = (this->*form)()) {
        m_tokens.DropPosition();
        return line;
      }
      m_tokens.PopPosition();
      if (!m_error.empty()) return nullptr;
    }
    m_error = messages::UnknownStatement();
    return nullptr;
  }

private:
  template <class T>
  T* Start(const SListToken& first)
  {
    T* line = m_function.NewLine<T>();
    m_tokens.Locate(first, line->line, line->column);
    return line;
  }

  // Adds the bytes of the texts that the map does not hold yet, in order. Once the map
  // holds every byte a statement's text adds, there is nothing left to add.
  template <class... Texts>
  void Touch(Texts... texts)
  {
    if (m_allDerivedBytesHeld) return;
    CCharMap& map = m_function.MutableChars();
    (map.Add(texts), ...);
    m_allDerivedBytesHeld = map.Holds(kDerivedBytes);
  }
  // The statement's text follows from its fields; the bytes it adds to them go to the map
  // as pooling the whole text would have added them.
  template <class... Texts>
  void Derived(CLineBase& line, Texts... texts)
  {
    Touch(texts...);
    line.derived = true;
  }

  // Null after appending the message.
  ILineSyntax* Fail(const char* message)
  {
    m_error += message;
    return nullptr;
  }

  ILineSyntax* Message()
  {
    const SListToken& t = m_tokens.GetToken();
    if (t.kind != kTokenMessage) return nullptr;
    auto* line = Start<CMessageSyntax>(t);
    const std::string_view text = m_tokens.Text(t);
    line->message = m_function.Pool(text);
    Derived(*line, "'");
    return line;
  }

  ILineSyntax* Block()
  {
    const SListToken& t = m_tokens.GetToken();
    if (t.kind != kTokenOpenBrace && t.kind != kTokenCloseBrace) return nullptr;
    auto* line = Start<CBlockSyntax>(t);
    line->open = t.kind == kTokenOpenBrace;
    Derived(*line, m_tokens.Text(t));
    return line;
  }

  ILineSyntax* If()
  {
    const SListToken& first = m_tokens.GetToken();
    if (first.kind != kTokenName || m_tokens.Text(first) != "if") return nullptr;
    if (m_tokens.GetToken().kind != kTokenOpenParen) return Fail(messages::IfWithoutOpenParen());
    const SListToken& name = m_tokens.GetToken();
    if (name.kind != kTokenName) return Fail(messages::IfWithoutFunctionName());
    if (m_tokens.GetToken().kind != kTokenOpenParen) return Fail(messages::IfFunctionWithoutOpenParen());
    std::string_view argument;
    if (const SListToken& t = m_tokens.GetToken(); t.kind == kTokenString) {
      argument = m_tokens.Text(t);
    } else {
      m_tokens.UngetToken();
    }
    if (m_tokens.GetToken().kind != kTokenCloseParen) return Fail(messages::IfFunctionWithoutCloseParen());
    if (m_tokens.GetToken().kind != kTokenEquals) return Fail(messages::IfOnlyEquals());
    if (m_tokens.GetToken().kind != kTokenEquals) return Fail(messages::IfOnlyEquals());
    const SListToken& number = m_tokens.GetToken();
    if (number.kind != kTokenInteger) return Fail(messages::IfOnlyNumberCompare());
    if (m_tokens.GetToken().kind != kTokenCloseParen) return Fail(messages::IfWithoutCloseParen());

    auto* line = Start<CIFSyntax>(first);
    line->name = m_function.Pool(m_tokens.Text(name));
    line->argument = m_function.Pool(argument);
    line->value = WrappingDecimal(m_tokens.Text(number));
    // The bytes of "if (name(argument) == number)" that are new to the map, in that order.
    Derived(*line, "if (", "(", ") == ");
    line->valueText = m_function.Pool(m_tokens.Text(number));
    Touch(")");
    return line;
  }

  ILineSyntax* Call()
  {
    const SListToken& name = m_tokens.GetToken();
    if (name.kind != kTokenName) return nullptr;
    std::vector<CValueSyntax>& arguments = m_arguments;
    arguments.clear();
    if (m_tokens.GetToken().kind != kTokenSemicolon) {
      m_tokens.UngetToken();
      if (m_tokens.GetToken().kind != kTokenOpenParen) return Fail(messages::CallWithoutOpenParen());
      if (!Arguments(arguments)) return nullptr;
      if (m_tokens.GetToken().kind != kTokenSemicolon) return Fail(messages::CallWithoutSemicolon());
    }
    auto* line = Start<CFunctionCallSyntax>(name);
    line->name = m_function.Pool(m_tokens.Text(name));
    line->arguments.assign(arguments.begin(), arguments.end());
    // The bytes of "name(-a, b);" that are new to the map, in that order.
    Touch("(");
    for (size_t i = 0; i < arguments.size(); ++i) {
      if (i > 0) Touch(", ");
      if (arguments[i].minus) Touch("-");
    }
    Derived(*line, ");");
    return line;
  }

  // After the "(": the arguments up to and including the ")".
  bool Arguments(std::vector<CValueSyntax>& out)
  {
    CValueSyntax value;
    const int first = m_tokens.GetToken().kind;
    if (first == kTokenCloseParen) return true;
    m_tokens.UngetToken();
    if (first == kTokenComma) {
      out.emplace_back();
    } else if (Value(value)) {
      out.push_back(value);
    } else {
      Fail(messages::BadValue());
      return false;
    }
    for (;;) {
      if (m_tokens.AtEnd()) return true;
      const int kind = m_tokens.GetToken().kind;
      if (kind == kTokenCloseParen) return true;
      if (kind != kTokenComma) {
        Fail(messages::ArgumentNotFollowed());
        return false;
      }
      value = CValueSyntax();
      if (Value(value)) {
        out.push_back(value);
      } else {
        out.emplace_back();
      }
    }
  }

  // One value; false with the cursor where it was when none can be read there.
  bool Value(CValueSyntax& out)
  {
    m_tokens.PushPosition();
    const SListToken* t = &m_tokens.GetToken();
    if (t->kind == kTokenString) {
      out.kind = kValueString;
    } else {
      if (t->kind == kTokenMinus) {
        out.minus = true;
        t = &m_tokens.GetToken();
      }
      switch (t->kind) {
      case kTokenName: {
        const std::string_view name = m_tokens.Text(*t);
        out.kind = name == "true" || name == "false" ? kValueBool : kValueVariable;
        break;
      }
      case kTokenInteger: out.kind = kValueInt; break;
      case kTokenReal: out.kind = kValueReal; break;
      default:
        out = CValueSyntax();
        m_tokens.PopPosition();
        return false;
      }
    }
    m_tokens.DropPosition();
    out.text = m_function.Pool(m_tokens.Text(*t));
    return true;
  }

  // Every byte a Touch adds: those of the texts below and of a block's brace.
  static constexpr std::string_view kDerivedBytes = "'{}if ()=,-;";

  CFunctionSyntax& m_function;
  CTokenList& m_tokens;
  std::string& m_error;
  std::vector<CValueSyntax> m_arguments;  // a call's arguments while they are read
  bool m_allDerivedBytesHeld = false;
};

}  // namespace

void CFunctionSyntax::BuildStatements(CTokenAnalyser& analyser)
{
  CTokenList tokens(analyser);
  std::string error;
  CStatementParser parser(*this, tokens, error);
  // Room for a statement every 32 bytes of the text left, so that a long body is not copied
  // over and over as the list grows; the list gives back what a short one leaves unused.
  m_built.reserve(analyser.Remaining() / 32);
  while (!tokens.AtEnd()) {
    ILineSyntax* line = parser.Parse();
    if (!line) {
      DestroyLines(m_built);
      m_buildFailed = true;
      m_buildFailing = tokens.ToToken(tokens.Current());
      m_buildError = std::move(error);
      tokens.SkipRest();
      break;
    }
    m_built.emplace_back(line);
    tokens.Commit();
  }
  if (m_built.capacity() > 2 * m_built.size() + 64) m_built.shrink_to_fit();
  m_hasIfToken = tokens.SawIf();
}

bool CFunctionSyntax::ParseStatements(CToken& failing, std::string& error)
{
  if (m_parsed) return true;
  m_parsed = true;
  if (m_buildFailed) {
    failing = std::move(m_buildFailing);
    error = std::move(m_buildError);
    return false;
  }
  if (!m_built.empty()) error.clear();
  DestroyLines(m_lines);
  m_lines.swap(m_built);
  return true;
}

}  // namespace advengine
