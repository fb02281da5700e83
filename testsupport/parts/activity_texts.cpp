/*
 * Turns a description of part nodes into the indented text of an activity, and makes the fuzz
 * seeds from such descriptions. The chained setters only fill in fields; nothing is checked or
 * formatted until WriteActivityText runs, which writes the head lines and then walks the part tree
 * recursively. Faulty descriptions are therefore written as they stand, which is what the broken
 * seeds use.
 */
#include "testsupport/parts/activity_texts.h"

#include "foundation/common/sjis.h"

namespace testsupport::parts {

namespace {

void ActivityLine(std::string& out, const std::string& prefix, const std::string& utf8)
{
  // The prefix is plain ASCII and needs no conversion; the content is converted here, so callers
  // pass UTF-8 throughout.
  out += prefix + common::ToSjis(utf8) + "\r\n";
}

// Writes the quoted name at the given prefix and the node's lines one level deeper. Children go
// two levels deeper, under their own heading: a top part's name has one star, its keys two and its
// children's names three.
void WriteActivityNode(std::string& out, const std::string& prefix, const ActivityPartNode& node)
{
  const std::string inner = prefix + "*\t";
  out += "\r\n";
  ActivityLine(out, prefix, "\"" + node.name + "\"");
  for (const std::string& line : node.lines) ActivityLine(out, inner, line);
  // The kind lines belong to this block, so a node with an empty type drops them too.
  if (!node.type.empty()) {
    ActivityLine(out, inner, "種類別情報");
    ActivityLine(out, inner + "*\t", "パーツタイプ = \"" + node.type + "\"");
    for (const std::string& line : node.kindLines) ActivityLine(out, inner + "*\t", line);
  }
  // Zero is a value and is written; a negative one leaves the line out.
  if (node.closed >= 0) ActivityLine(out, inner, "閉じている = " + std::to_string(node.closed));
  if (!node.destinations.empty()) {
    std::string list = "遷移先 = [";
    for (const std::string& d : node.destinations) list += "\"" + d + "\", ";
    ActivityLine(out, inner, list + "]");
  }
  if (node.method >= 0) ActivityLine(out, inner, "遷移方法 = " + std::to_string(node.method));
  // Names without nodes still need the list, so this return requires both to be empty; the later
  // one skips just the heading for child nodes.
  if (node.children.empty() && node.listedOnly.empty()) return;
  // Each name is followed by a comma, the last one too: child B and listed E give ["B", "E", ].
  std::string list = "子パーツリスト = [";
  for (const ActivityPartNode& child : node.children) list += "\"" + child.name + "\", ";
  for (const std::string& name : node.listedOnly) list += "\"" + name + "\", ";
  ActivityLine(out, inner, list + "]");
  if (node.children.empty()) return;
  ActivityLine(out, inner, "子パーツ");
  for (const ActivityPartNode& child : node.children) WriteActivityNode(out, inner + "*\t", child);
}

std::vector<uint8_t> ActivityBytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// Returns the node itself so that calls chain. On a temporary the reference ends with the full
// expression, so the result has to be copied there, as the seeds do.
ActivityPartNode& ActivityPartNode::Line(std::string line)
{
  lines.push_back(std::move(line));
  return *this;
}

ActivityPartNode& ActivityPartNode::KindLine(std::string line)
{
  kindLines.push_back(std::move(line));
  return *this;
}

ActivityPartNode& ActivityPartNode::Closed(int32_t value)
{
  closed = value;
  return *this;
}

// Replaces what an earlier call set. The two lines are written independently: an empty list with a
// method of 2 still writes the method.
ActivityPartNode& ActivityPartNode::Intent(std::vector<std::string> to, int32_t how)
{
  destinations = std::move(to);
  method = how;
  return *this;
}

// The child is held by value, so it must be complete before it is added; later changes to the
// caller's node do not reach it.
ActivityPartNode& ActivityPartNode::Child(ActivityPartNode child)
{
  children.push_back(std::move(child));
  return *this;
}

ActivityPartNode& ActivityPartNode::Listed(std::string childName)
{
  listedOnly.push_back(std::move(childName));
  return *this;
}

ActivityText& ActivityText::Versions(int32_t parts, int32_t text)
{
  partsVersion = parts;
  version = text;
  return *this;
}

ActivityText& ActivityText::EndKeys(std::vector<int32_t> keys)
{
  endKeys = std::move(keys);
  return *this;
}

ActivityText& ActivityText::Part(ActivityPartNode part)
{
  parts.push_back(std::move(part));
  return *this;
}

ActivityText& ActivityText::Extension(std::string text)
{
  extension = std::move(text);
  return *this;
}

// Parts already added stay in the description but are not written.
ActivityText& ActivityText::WithoutParts()
{
  withActivityNode = false;
  return *this;
}

std::string WriteActivityText(const ActivityText& text)
{
  std::string out;
  ActivityLine(out, "", "パーツバージョン = " + std::to_string(text.partsVersion));
  out += "\r\n";
  ActivityLine(out, "", "バージョン = " + std::to_string(text.version));
  out += "\r\n";
  if (!text.endKeys.empty()) {
    std::string keys = "終了キー = [";
    // Keys 27 and 13 give [27, 13, ], with the same trailing comma as the name lists.
    for (int32_t key : text.endKeys) keys += std::to_string(key) + ", ";
    ActivityLine(out, "", keys + "]");
    out += "\r\n";
  }
  // With no parts added, the heading is still written, alone.
  if (text.withActivityNode) {
    ActivityLine(out, "", "アクティビティ");
    for (const ActivityPartNode& node : text.parts) WriteActivityNode(out, "*\t", node);
    out += "\r\n";
  }
  ActivityLine(out, "", "拡張 = \"" + text.extension + "\"");
  return out;
}

seeds::SeedFiles ActivityTextSeeds()
{
  const ActivityPartNode c = ActivityPartNode("C").Line("アルファ = 20").Line("アルファクリッパー = \"A\"");
  const ActivityPartNode a = ActivityPartNode("A")
                                 .Line("座標 = [1.5, 2.0, 3]")
                                 .Intent({"next", "menu"}, 2)
                                 .Child(ActivityPartNode("B").Closed(1).Child(c))
                                 .Listed("E");
  const ActivityText nested = ActivityText().EndKeys({27, 13}).Part(a).Extension("値 = 1");
  const ActivityText radio =
      ActivityText()
          .Part(ActivityPartNode("one", "チェックボックス"))
          .Part(ActivityPartNode("group", "ラジオボタンボックス").KindLine("チェックボックスリスト = [\"one\", ]"));
  // Y is both a child of X and a top part, so two nodes share the name.
  const ActivityText twice =
      ActivityText().Part(ActivityPartNode("X").Child(ActivityPartNode("Y"))).Part(ActivityPartNode("Y"));
  const ActivityText badType = ActivityText().Part(ActivityPartNode("X", "ない"));
  const ActivityText old = ActivityText().Versions(3, 1).Part(ActivityPartNode("X", ""));
  // The bytes of the last seed contain no zero, so the conversion from a C string keeps all eight.
  return {{"nested.pact", ActivityBytes(WriteActivityText(nested))},
          {"radio.pact", ActivityBytes(WriteActivityText(radio))},
          {"empty.pact", ActivityBytes(WriteActivityText(ActivityText().WithoutParts()))},
          {"name_twice.pact", ActivityBytes(WriteActivityText(twice))},
          {"bad_type.pact", ActivityBytes(WriteActivityText(badType))},
          {"old_version.pact", ActivityBytes(WriteActivityText(old))},
          {"not_text.pact", ActivityBytes("HEAD\x01\x02\x03\x04")}};
}

}  // namespace testsupport::parts
