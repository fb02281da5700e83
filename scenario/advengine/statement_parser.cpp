// Statements from the body tokens of a function: message, block, if and call, tried in
// that order.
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

  // The next statement (count 1), or null with the cursor where it was.
  ILineSyntax* Parse()
  {
    using Try = ILineSyntax* (CStatementParser::*)();
    for (Try form :
         {&CStatementParser::Message, &CStatementParser::Block, &CStatementParser::If, &CStatementParser::Call}) {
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
    line->line = first.line;
    line->column = first.column;
    return line;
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
    m_source.assign(1, '\'').append(text) += '\'';
    line->text = m_function.Pool(m_source);
    return line;
  }

  ILineSyntax* Block()
  {
    const SListToken& t = m_tokens.GetToken();
    if (t.kind != kTokenOpenBrace && t.kind != kTokenCloseBrace) return nullptr;
    auto* line = Start<CBlockSyntax>(t);
    line->open = t.kind == kTokenOpenBrace;
    line->text = m_function.Pool(m_tokens.Text(t));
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
    m_source.assign("if (").append(m_tokens.Text(name)).append("(").append(argument).append(") == ");
    m_source.append(m_tokens.Text(number)).append(")");
    line->text = m_function.Pool(m_source);
    return line;
  }

  ILineSyntax* Call()
  {
    const SListToken& name = m_tokens.GetToken();
    if (name.kind != kTokenName) return nullptr;
    std::vector<CValueSyntax>& arguments = m_arguments;
    arguments.clear();
    std::string& source = m_source;
    source.assign(m_tokens.Text(name)) += '(';
    if (m_tokens.GetToken().kind != kTokenSemicolon) {
      m_tokens.UngetToken();
      if (m_tokens.GetToken().kind != kTokenOpenParen) return Fail(messages::CallWithoutOpenParen());
      if (!Arguments(arguments, source)) return nullptr;
      if (m_tokens.GetToken().kind != kTokenSemicolon) return Fail(messages::CallWithoutSemicolon());
    }
    source += ");";
    auto* line = Start<CFunctionCallSyntax>(name);
    line->name = m_function.Pool(m_tokens.Text(name));
    // Moved into a list of the exact size: the texts move, only the list is made.
    line->arguments.assign(std::make_move_iterator(arguments.begin()), std::make_move_iterator(arguments.end()));
    line->text = m_function.Pool(source);
    return line;
  }

  // After the "(": the arguments up to and including the ")".
  bool Arguments(std::vector<CValueSyntax>& out, std::string& source)
  {
    auto add = [&](CValueSyntax value, std::string_view text) {
      if (!out.empty()) source += ", ";
      if (value.minus) source += "-";
      source += text;
      out.push_back(std::move(value));
    };
    CValueSyntax value;
    std::string_view text;
    const int first = m_tokens.GetToken().kind;
    if (first == kTokenCloseParen) return true;
    m_tokens.UngetToken();
    if (first == kTokenComma) {
      add(CValueSyntax(), "");
    } else if (Value(value, text)) {
      add(std::move(value), text);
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
      if (Value(value, text)) {
        add(std::move(value), text);
      } else {
        add(CValueSyntax(), "");
      }
    }
  }

  // One value; false with the cursor where it was when none can be read there.
  bool Value(CValueSyntax& out, std::string_view& text)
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
    text = m_tokens.Text(*t);
    out.text = m_function.Pool(text);
    return true;
  }

  CFunctionSyntax& m_function;
  CTokenList& m_tokens;
  std::string& m_error;
  std::string m_source;                   // a statement's source text, built again for each statement
  std::vector<CValueSyntax> m_arguments;  // a call's arguments while they are read
};

}  // namespace

void CFunctionSyntax::BuildStatements(CTokenAnalyser& analyser)
{
  CTokenList tokens(analyser);
  std::string error;
  CStatementParser parser(*this, tokens, error);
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
