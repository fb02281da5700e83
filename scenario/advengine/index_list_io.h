#pragma once
// Index lists in the compiled form: a u32 count, then per element its filler bits and a
// u16 index, low byte first, all at the current bit position.
#include "foundation/fileimage/bit_maker.h"
#include "scenario/advengine/bit_cursor.h"
#include "scenario/advengine/char_map.h"

namespace advengine::sf {

// Replaces the list; false when the data runs out (the list is then unspecified).
bool ReadIndexList(CBitCursor& in, IndexList& out);
// Writes the low 16 bits of each index.
void WriteIndexList(fileimage::CFileImageBitMaker& out, const IndexList& list);

// The same for a run of the map's pool: the list read is added to the pool.
bool ReadIndexRun(CBitCursor& in, CCharMap& map, SIndexRun& out);
void WriteIndexRun(fileimage::CFileImageBitMaker& out, const CCharMap& map, SIndexRun run);

// The character map: a u32 count, then per entry its filler bits and the stored byte.
bool ReadCharMap(CBitCursor& in, CCharMap& map);
void WriteCharMap(fileimage::CFileImageBitMaker& out, const CCharMap& map);

}  // namespace advengine::sf
