/*
 * Turns statements into the bit fields of the compiled form and back, and rebuilds the source text
 * of parsed ones. Each Write puts the statement's text first and then its own fields; the matching
 * Read must take the same fields in the same order and widths. The statement type is not among
 * them, so CreateLineOfType has to be given it before the object's Read can run.
 */
#include "scenario/advengine/line_syntax.h"

#include "scenario/advengine/index_list_io.h"
#include "scenario/advengine/sf_format.h"

namespace advengine {

using fileimage::CFileImageBitAnalyser;
using fileimage::CFileImageBitMaker;
using sf::ReadIndexRun;
using sf::WriteIndexRun;

namespace {

// An argument takes at least its flag, an empty list's count and its kind.
constexpr uint64_t kMinArgumentBits = 1 + 32 + sf::kArgumentKindBits;

}  // namespace

// Works on a cursor peeked from the reader and moves the reader only once every field was read:
// with 100 bits before and 63 left, it takes 37. On failure TakeBits is not reached, though fields
// and map may already have changed.
bool ILineSyntax::Read(CFileImageBitAnalyser& in, CCharMap& map)
{
  sf::CBitCursor bits = sf::CBitCursor::Peek(in);
  const uint64_t before = bits.Remaining();
  if (!Read(bits, map)) return false;
  std::span<const uint8_t> read;
  int firstBit = 0;
  return in.TakeBits(before - bits.Remaining(), read, firstBit);
}

void CLineBase::WriteText(CFileImageBitMaker& out, const CCharMap& map) const
{
  if (!derived) {
    WriteIndexRun(out, map, text);
    return;
  }
  // Every byte of a derived text went into the map when the statement was parsed.
  IndexList indexes;
  map.EncodeExisting(GetText(map), indexes);
  sf::WriteIndexList(out, indexes);
}

// Clearing the flag matters for an if statement: its Read never fills valueText, so a text rebuilt
// from the fields could lack the number.
bool CLineBase::ReadText(sf::CBitCursor& in, CCharMap& map)
{
  derived = false;
  return ReadIndexRun(in, map, text);
}

// A call parsed from "f;" comes back as "f();". A byte added here must also be put in the map by
// the parser, since WriteText encodes with bytes the map already holds.
std::string CFunctionCallSyntax::DerivedText(const CCharMap& map) const
{
  std::string out = map.Decode(name);
  out += '(';
  std::string argument;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) out += ", ";
    if (arguments[i].minus) out += '-';
    map.Decode(arguments[i].text, argument);
    out += argument;
  }
  out += ");";
  return out;
}

std::string CMessageSyntax::DerivedText(const CCharMap& map) const
{
  std::string out(1, '\'');
  out += map.Decode(message);
  out += '\'';
  return out;
}

// Uses valueText, not value, so that a number written 007 stays 007.
std::string CIFSyntax::DerivedText(const CCharMap& map) const
{
  std::string out = "if (";
  out += map.Decode(name);
  out += '(';
  out += map.Decode(argument);
  out += ") == ";
  out += map.Decode(valueText);
  out += ')';
  return out;
}

std::string CBlockSyntax::DerivedText(const CCharMap&) const { return open ? "{" : "}"; }

void CFunctionCallSyntax::Write(CFileImageBitMaker& out, const CCharMap& map) const
{
  WriteText(out, map);
  WriteIndexRun(out, map, name);
  out.WriteUInt(uint32_t(arguments.size()));
  for (const CValueSyntax& a : arguments) {
    out.WriteBool(a.minus);
    WriteIndexRun(out, map, a.text);
    out.WriteBits(unsigned(a.kind), sf::kArgumentKindBits);
  }
}

bool CFunctionCallSyntax::Read(sf::CBitCursor& in, CCharMap& map)
{
  arguments.clear();
  uint32_t count = 0;
  if (!ReadText(in, map) || !ReadIndexRun(in, map, name) || !in.U32(count)) return false;
  // An argument takes at least 38 bits (1 + 32 + 5), so 380 bits left allow a count of 10 at most;
  // a larger count fails here, before resize asks for its memory.
  if (count > in.Remaining() / kMinArgumentBits) return false;
  arguments.resize(count);
  for (CValueSyntax& a : arguments) {
    uint32_t kind = 0;
    if (!in.Bool(a.minus) || !ReadIndexRun(in, map, a.text) || !in.Bits(sf::kArgumentKindBits, kind)) return false;
    a.kind = int(kind);
  }
  return true;
}

void CMessageSyntax::Write(CFileImageBitMaker& out, const CCharMap& map) const
{
  WriteText(out, map);
  WriteIndexRun(out, map, message);
}

bool CMessageSyntax::Read(sf::CBitCursor& in, CCharMap& map)
{
  return ReadText(in, map) && ReadIndexRun(in, map, message);
}

void CIFSyntax::Write(CFileImageBitMaker& out, const CCharMap& map) const
{
  WriteText(out, map);
  WriteIndexRun(out, map, name);
  WriteIndexRun(out, map, argument);
  out.WriteInt(value);
}

bool CIFSyntax::Read(sf::CBitCursor& in, CCharMap& map)
{
  uint32_t v = 0;
  if (!ReadText(in, map) || !ReadIndexRun(in, map, name) || !ReadIndexRun(in, map, argument) || !in.U32(v))
    return false;
  // The bits 0xFFFFFFFF give back -1.
  value = int32_t(v);
  return true;
}

void CBlockSyntax::Write(CFileImageBitMaker& out, const CCharMap& map) const
{
  WriteText(out, map);
  out.WriteBool(open);
}

bool CBlockSyntax::Read(sf::CBitCursor& in, CCharMap& map) { return ReadText(in, map) && in.Bool(open); }

ILineSyntax* CreateLineOfType(int type)
{
  switch (type) {
  case kLineCall: return new CFunctionCallSyntax;
  case kLineMessage: return new CMessageSyntax;
  case kLineIf: return new CIFSyntax;
  // Both brace types give an object with open true, so one made for type 5 reports type 4 until
  // Read or the caller sets open.
  case kLineBlockOpen:
  case kLineBlockClose: return new CBlockSyntax;
  default: return nullptr;
  }
}

ILineSyntax* CreateLineOfType(int type, CLineArena& arena)
{
  switch (type) {
  case kLineCall: return CreateLineIn<CFunctionCallSyntax>(arena);
  case kLineMessage: return CreateLineIn<CMessageSyntax>(arena);
  case kLineIf: return CreateLineIn<CIFSyntax>(arena);
  case kLineBlockOpen:
  case kLineBlockClose: return CreateLineIn<CBlockSyntax>(arena);
  default: return nullptr;
  }
}

}  // namespace advengine
