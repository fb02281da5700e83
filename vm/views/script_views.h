#pragma once
// The views through which native code (script libraries and plug-ins built for this
// runtime) works on the program's data. Plug-ins call them as member functions, so the
// order of the virtual functions is part of the plug-in interface and never changes;
// each view's last slot is its destructor. Views are not reference counted and are
// valid only during the call that obtained them. Texts are code page 932.
#include "foundation/common/interface.h"

class IVMStruct;

// A script array. i is an element index, checked against the element count (a message
// box "データー範囲外のアクセス【IVMArray】" and null/false when outside). Element access
// answers only last-dimension arrays of the matching type; other shapes get null/false
// without a message.
class IVMArray {
public:
  // Upper dimension: its array type code; last dimension: 10, 11, 12, 13, 47, 63 or -1.
  virtual int GetElementType() = 0;
  // Struct name of a struct array (type 17), else null.
  virtual const char* GetStructName() = 0;
  virtual int GetNumof() = 0;
  virtual int GetRank() = 0;
  virtual int* GetIntAddress(int i) = 0;
  virtual float* GetFloatAddress(int i) = 0;
  virtual IString* GetString(int i) = 0;
  virtual IVMStruct* GetStruct(int i) = 0;
  virtual IVMArray* GetArray(int i) = 0;
  virtual bool SetInt(int i, int value) = 0;
  virtual bool SetFloat(int i, float value) = 0;
  virtual bool SetString(int i, const char* text) = 0;
  // Sizes outermost first (as declared); at most 4 dimensions; count < 1 only frees.
  virtual bool Alloc(const int* sizes, int count) = 0;
  // Resizes to the last size of the list keeping the elements.
  virtual bool Realloc(const int* sizes, int count) = 0;
  virtual bool Free() = 0;

protected:
  virtual ~IVMArray() = default;
};

// A script struct object; i is a member index (a message box
// "データ範囲外のアクセス【 IVMStruct 】" and -1/null/false when outside).
class IVMStruct {
public:
  virtual const char* GetStructName() = 0;
  virtual int GetNumof() = 0;
  virtual int GetMemberType(int i) = 0;
  virtual int* GetIntAddress(int i) = 0;
  virtual float* GetFloatAddress(int i) = 0;
  virtual IString* GetString(int i) = 0;
  virtual IVMStruct* GetStruct(int i) = 0;
  virtual IVMArray* GetArray(int i) = 0;
  virtual bool SetInt(int i, int value) = 0;
  virtual bool SetFloat(int i, float value) = 0;
  virtual bool SetString(int i, const char* text) = 0;

protected:
  virtual ~IVMStruct() = default;
};

// {10829C73-33E3-423B-BFBB-1592D483D9F4}: the program's global variables.
class IVMGlobal {
public:
  virtual const char* GetName(int i) = 0;
  virtual int GetNumof() = 0;
  virtual int GetType(int i) = 0;
  // Address of a plain value, or the IString / IVMStruct / IVMArray of the global.
  virtual void* Get(int i) = 0;
  // Type 12: p is the new text; 10, 11, 47: p points to the 32-bit value.
  virtual bool Set(int i, void* p) = 0;

protected:
  virtual ~IVMGlobal() = default;
};

// {AE3FF233-3402-4D32-9FD3-6B13A5D46EE5}: names of the program's functions.
class IVMFuncList {
public:
  virtual int GetNumof() = 0;
  virtual const char* GetName(int i) = 0;
  // Function number of the exactly matching name, -1 when none.
  virtual int Find(const char* name) = 0;

protected:
  virtual ~IVMFuncList() = default;
};

inline constexpr GUID IID_IVMGlobal = {0x10829C73, 0x33E3, 0x423B, {0xBF, 0xBB, 0x15, 0x92, 0xD4, 0x83, 0xD9, 0xF4}};
inline constexpr GUID IID_IVMFuncList = {0xAE3FF233, 0x3402, 0x4D32, {0x9F, 0xD3, 0x6B, 0x13, 0xA5, 0xD4, 0x6E, 0xE5}};
