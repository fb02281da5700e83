#pragma once
// The debug-information file loaded beside the program image. A successful load is the
// system's debug mode; a missing file is no failure and leaves debug mode off.
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/debuginfo/debug_file.h"
#include "datafiles/debugfile/address_map.h"
#include "datafiles/debugfile/debug_records.h"
#include "foundation/common/interface.h"

namespace debugfile {

class CVarSourceList {
public:
  bool Read(fileimage::CByteReader& in, uint32_t chunkVersion);
  int Count() const { return int(m_records.size()); }
  CVarSource* At(int index) const;

private:
  std::vector<std::unique_ptr<CVarSource>> m_records;
};

class CDebugFile : public IDebugFile {
public:
  CDebugFile();
  ~CDebugFile() override;
  CDebugFile(const CDebugFile&) = delete;
  CDebugFile& operator=(const CDebugFile&) = delete;

  // True with debug mode off when no file is at the path; false for an unreadable or
  // damaged file (records read before the damage stay, debug mode stays off).
  bool Load(const std::string& path) override;
  // The same for bytes already in memory.
  bool LoadBytes(std::span<const uint8_t> bytes, std::string_view source = {});
  // Where the last failed load stopped (empty field when it did not fail while parsing).
  const fileimage::ReadError& LoadError() const { return m_error; }
  void Clear();

  bool IsDebugMode() override { return m_loaded; }

  int GetFunctionCount() override { return int(m_functions.size()); }
  void FindSourceLine(int& source, int& line, uint32_t address) override;
  bool GetLineAddress(int source, int line, uint32_t& address) override;
  int GetStructCount() override { return int(m_structs.size()); }
  IDebugFileStruct* FindStruct(const char* name) override;
  IDebugFileStruct* GetStruct(int index) override;
  IDebugFileFunction* FindFunction(const char* name) override;
  IDebugFileFunction* GetFunction(int index) override;
  int GetSourceCount() override { return int(m_sources.size()); }
  const char* GetSourceName(int index) override;
  IMemory* GetSourceText(int index) override;
  int GetVarSourceListCount() override { return int(m_varSources.size()); }
  int GetVarSourceCount(int list) override;
  IDebugFileVarSource* GetVarSource(int list, int index) override;
  int GetConstVarCount() override { return int(m_constants.size()); }
  IDebugFileConstVariable* FindConstVar(const char* name) override;
  IDebugFileConstVariable* GetConstVar(int index) override;

private:
  struct SSource {
    std::string name;
    common::CRef<IMemory> text;  // the text and a zero byte; null for an empty text
  };

  bool ReadBody(fileimage::CByteReader& in, uint32_t version);
  bool ReadAddressMaps(fileimage::CByteReader& in);
  bool ReadSources(fileimage::CByteReader& in);
  bool ReadFunctions(fileimage::CByteReader& in);
  bool ReadStructs(fileimage::CByteReader& in);
  bool ReadConstants(fileimage::CByteReader& in);
  bool LoadVarSources(fileimage::CByteReader& in);
  bool Failed(const fileimage::CByteReader& in);

  std::vector<std::unique_ptr<CFunction>> m_functions;
  std::map<std::string, CFunction*> m_functionByName;
  std::vector<std::unique_ptr<CStruct>> m_structs;
  std::map<std::string, CStruct*> m_structByName;
  std::vector<std::unique_ptr<CConstVar>> m_constants;
  std::map<std::string, CConstVar*> m_constantByName;
  std::vector<CAddressMap> m_addressMaps;
  std::vector<SSource> m_sources;
  std::vector<CVarSourceList> m_varSources;
  bool m_loaded = false;
  fileimage::ReadError m_error;
};

}  // namespace debugfile
