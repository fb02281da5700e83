#pragma once
// A definition file (or one built from records) parsed into a factory of its own, with what the
// parse logged and the field it failed on; and the failure text a damaged piece of data
// logs under its name.
#include <string>
#include <vector>

#include "datafiles/definitions/binary_analyser.h"
#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/error_log.h"
#include "foundation/common/sjis.h"
#include "testsupport/definitions/definition_writer.h"

namespace definitions_test {

struct ParsedRecords {
  bool ok = false;
  std::string log;
  std::string failedField;
  exfile::CDefineDataFactory factory;
};

inline void ParseBytes(const std::vector<uint8_t>& bytes, ParsedRecords& out)
{
  exfile::CDebugOutputWrapper log;
  exfile::CEXBinaryAnalyser analyser(&log);
  out.ok = analyser.Parse(bytes.data(), bytes.size(), out.factory);
  out.log = log.Text();
  out.failedField = analyser.ReadFailure().field;
}

inline void ParseRecords(const std::vector<testsupport::definitions::Record>& records, ParsedRecords& out)
{
  ParseBytes(testsupport::definitions::BuildDefinitionFile(records), out);
}

inline std::string ReadFailureText(const std::string& name)
{
  return exfile::FormatWithString(common::SJIS("外部定義ファイル\nデータの読み込みに失敗しました。【%s】\n"), name);
}

}  // namespace definitions_test
