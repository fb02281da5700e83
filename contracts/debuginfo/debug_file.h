#pragma once
// Read-only views of the debug-information file: code address to source line and back,
// source texts and the symbol records the debugger and the development tools show.
//
// Texts are code page 932 bytes, NUL-terminated. Records carry no reference count: they
// belong to the file object and stay valid until its next load. Index arguments outside
// 0..count-1 give null, 0, false or 0.0. Type codes and the untitled values are handed
// out as the file stored them; their users interpret them.
//
// The main system answers the debug-file GUID with the machine's narrow face
// (korv43vm::IDebugFile); the object behind it is always an IDebugFile, so a tool that
// needs the whole set casts that face down to this one.
#include <cstdint>

#include <string>
#include "foundation/common/interface.h"

#include "contracts/machine/host_faces.h"

class IDebugFileFunction {
public:
  virtual const char* GetName() = 0;
  virtual int GetReturnTypeCode() = 0;
  virtual int GetReturnStructIndex() = 0;
  virtual const char* GetReturnTypeName() = 0;
  virtual int GetVariableCount() = 0;
  virtual const char* GetVariableName(int i) = 0;
  virtual int GetVariableTypeCode(int i) = 0;
  virtual bool HasVariableValue(int i) = 0;
  virtual int GetVariableInt(int i) = 0;
  virtual bool GetVariableBool(int i) = 0;
  virtual float GetVariableFloat(int i) = 0;
  virtual const char* GetVariableString(int i) = 0;
  virtual int GetVariableStructIndex(int i) = 0;
  virtual const char* GetVariableTypeName(int i) = 0;
  virtual const char* GetText() = 0;
  virtual int GetValue() = 0;
  virtual ~IDebugFileFunction() = default;
};

class IDebugFileStruct {
public:
  virtual const char* GetName() = 0;
  virtual const char* GetText() = 0;
  virtual int GetValue() = 0;
  virtual int GetMemberCount() = 0;
  // The first member function of that exact name, in file order.
  virtual IDebugFileFunction* FindMember(const char* name) = 0;
  virtual IDebugFileFunction* GetMember(int index) = 0;
  virtual ~IDebugFileStruct() = default;
};

class IDebugFileConstVariable {
public:
  virtual const char* GetName() = 0;
  virtual int GetTypeCode() = 0;
  virtual int GetStructIndex() = 0;
  virtual const char* GetTypeName() = 0;
  virtual int GetInt() = 0;
  virtual bool GetBool() = 0;
  virtual float GetFloat() = 0;
  virtual const char* GetString() = 0;
  virtual const char* GetText() = 0;
  virtual int GetValue() = 0;
  virtual ~IDebugFileConstVariable() = default;
};

class IDebugFileVarSource {
public:
  virtual int GetA() = 0;
  virtual int GetTypeCode() = 0;
  virtual const char* GetName() = 0;
  virtual int GetB() = 0;
  virtual int GetC() = 0;
  virtual int GetD() = 0;
  virtual int GetE() = 0;
  virtual int GetF() = 0;
  virtual int GetG() = 0;
  virtual int GetStructIndex() = 0;
  virtual const char* GetTypeName() = 0;
  virtual int GetH() = 0;
  virtual int GetI() = 0;
  virtual float GetJ() = 0;
  virtual const char* GetK() = 0;
  virtual ~IDebugFileVarSource() = default;
};

// GetFunctionCount comes from the machine's face.
class IDebugFile : public korv43vm::IDebugFile {
public:
  // Reads the file at path (system form). No file at all is success with debug mode off;
  // false only for a file that is there and broken, which leaves debug mode off too.
  virtual bool Load(const std::string& path) = 0;
  // True once a file has been read whole.
  virtual bool IsDebugMode() = 0;
  // (-1, -1) when no source line holds the address.
  virtual void FindSourceLine(int& source, int& line, uint32_t address) = 0;
  virtual bool GetLineAddress(int source, int line, uint32_t& address) = 0;
  virtual int GetStructCount() = 0;
  // Find* look names up exactly; a repeated name finds the record read last.
  virtual IDebugFileStruct* FindStruct(const char* name) = 0;
  virtual IDebugFileStruct* GetStruct(int index) = 0;
  virtual IDebugFileFunction* FindFunction(const char* name) = 0;
  virtual IDebugFileFunction* GetFunction(int index) = 0;
  virtual int GetSourceCount() = 0;
  virtual const char* GetSourceName(int index) = 0;
  // The text followed by a zero byte; null for an empty text. No reference is added.
  virtual IMemory* GetSourceText(int index) = 0;
  virtual int GetVarSourceListCount() = 0;
  virtual int GetVarSourceCount(int list) = 0;
  virtual IDebugFileVarSource* GetVarSource(int list, int index) = 0;
  virtual int GetConstVarCount() = 0;
  virtual IDebugFileConstVariable* FindConstVar(const char* name) = 0;
  virtual IDebugFileConstVariable* GetConstVar(int index) = 0;
};
