/*
 * Builds the text for a set of definitions as one string in memory. SerializeDefinitions fetches
 * the names once, then walks them once per group, writing each name through NameText and the rest
 * through BodyText, which picks the form by type. Tree nodes can hold definitions themselves, so
 * BodyText and AppendNodeText call each other. The quoting and escaping must match how
 * CTokenScanner splits words and strings, or the text does not read back.
 */
#include "datafiles/deftext/text_writer.h"

#include <cstdio>
#include <vector>

#include "datafiles/definitions/define_data.h"
#include "datafiles/deftext/token.h"
#include "platform/text/encoding.h"

namespace exfile {

namespace {

constexpr const char* kNewLine = "\r\n";

// A digit may not come first because the scanner starts a number there: 1abc would split into 1
// and abc, so such a name is quoted.
bool IsPlainNameByte(unsigned char c, bool first)
{
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return true;
  if (c >= '0' && c <= '9') return !first;
  return c >= 0xA1 && c <= 0xDF;  // half-width katakana
}

// A name as a word when it reads back as one, else between double quotes (unchanged inside).
std::string NameText(const std::string& name)
{
  bool plain = true;
  for (size_t i = 0; i < name.size() && plain; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (platform::text::IsSjisLeadByte(c) && i + 1 < name.size()) {
      // The pair 0x81 0x40 is the full-width space, which ends a word in the scanner, so a name
      // holding it needs quotes.
      plain = !(c == 0x81 && static_cast<unsigned char>(name[i + 1]) == 0x40);
      ++i;
    } else {
      plain = IsPlainNameByte(c, i == 0);
    }
  }
  return plain ? name : "\"" + name + "\"";
}

std::string StringText(const std::string& text)
{
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The second byte of a pair can be 0x5C, the code of a backslash; copying the pair whole keeps
    // it from being escaped as one.
    if (platform::text::IsSjisLeadByte(c) && i + 1 < text.size()) {
      out += text[i];
      out += text[++i];
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += text[i];
    }
  }
  return out + "\"";
}

std::string FloatText(float value)
{
  // "%f" of the largest float needs 47 characters.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
  return buffer;
}

// Nested arrays recurse, giving text such as [1, [2, 3]]. A table or tree yields an empty string
// here; BodyText writes those.
std::string ValueText(CDefineData& define)
{
  switch (define.GetType()) {
  case kTypeInt: return std::to_string(define.GetInt(0));
  case kTypeFloat: return FloatText(define.GetFloat(0.0f));
  case kTypeString: return StringText(define.GetString(""));
  case kTypeArray: {
    std::string out = "[";
    CDefineDataArray& array = define.Array();
    for (int i = 0; i < array.GetSize(); ++i) {
      if (i > 0) out += ", ";
      if (CDefineData* element = array.Element(i)) out += ValueText(*element);
    }
    return out + "]";
  }
  default: return "";
  }
}

std::string TableText(CDefineDataTable& table)
{
  std::string out = "(";
  CFormatDataList& formats = table.Formats();
  for (int c = 0; c < formats.Count(); ++c) {
    const CFormatData* column = formats.Get(c);
    if (c > 0) out += ", ";
    if (column->key) out += "key ";
    if (column->type == kTypeInt) out += "int ";
    if (column->type == kTypeFloat) out += "float ";
    if (column->type == kTypeString) out += "string ";
    out += NameText(column->GetName());
  }
  out += ")";
  out += kNewLine;
  out += "{";
  out += kNewLine;
  for (int r = 0; r < table.GetRowCount(); ++r) {
    CDefineDataArray* row = table.Row(r);
    out += "\t";
    for (int i = 0; row && i < row->GetSize(); ++i) {
      if (i > 0) out += ", ";
      if (CDefineData* cell = row->Element(i)) out += ValueText(*cell);
    }
    out += ";";
    out += kNewLine;
  }
  out += "}";
  out += kNewLine;
  return out;
}

std::string BodyText(CDefineData& define);

// The node's name is already written, so this adds what follows it. A node with a definition is
// written as that definition and its children are not visited. Otherwise each child gets level + 1
// stars: one below the root, two below that.
void AppendNodeText(std::string& out, CDefineDataTree& node, int level)
{
  if (CDefineData* define = node.GetDefine()) {
    out += BodyText(*define);
    return;
  }
  out += kNewLine;
  for (int i = 0; i < node.ChildCount(); ++i) {
    CDefineDataTree* child = node.Child(i);
    for (int l = 0; l <= level; ++l) out += "*\t";
    out += NameText(child->GetName());
    AppendNodeText(out, *child, level + 1);
  }
}

std::string BodyText(CDefineData& define)
{
  switch (define.GetType()) {
  case kTypeInt:
  case kTypeFloat:
  case kTypeString:
  case kTypeArray: return " = " + ValueText(define) + kNewLine;
  case kTypeTable: return TableText(define.Table());
  case kTypeTree: {
    std::string out;
    if (CDefineDataTree* root = define.GetTree()) AppendNodeText(out, *root, 0);
    return out;
  }
  default: return "";
  }
}

// The group is the pass of SerializeDefinitions that writes the type; -1 matches no pass, so an
// unknown type is left out.
int GroupOf(int type)
{
  switch (type) {
  case kTypeInt:
  case kTypeFloat:
  case kTypeString: return 0;
  case kTypeArray: return 1;
  case kTypeTable: return 2;
  case kTypeTree: return 3;
  default: return -1;
  }
}

}  // namespace

std::string SerializeDefinitions(CDefineDataFactory& factory)
{
  std::vector<std::string> names;
  factory.GetNames(names);
  std::string out;
  for (int group = 0; group < 4; ++group) {
    for (const std::string& name : names) {
      CDefineData* define = factory.FindDefine(name);
      if (!define || GroupOf(define->GetType()) != group) continue;
      if (define->GetAttribute() && group >= 2) out += "@";
      out += NameText(name);
      out += BodyText(*define);
      // A value or table body already ends its own line, so this leaves a blank line after it.
      out += kNewLine;
    }
  }
  return out;
}

}  // namespace exfile
