#pragma once
// Definition text from a set of definitions: values and strings first, then arrays, tables
// and trees, each group in the set's name order, lines ended by CR LF. Text written here
// reads back to the same values, except that column defaults are not written, floats keep
// six decimals, "@" is written for tables and trees only, and a string holding CR or a name
// holding a double quote does not read back.
#include <string>

namespace exfile {

class CDefineDataFactory;

std::string SerializeDefinitions(CDefineDataFactory& factory);

}  // namespace exfile
