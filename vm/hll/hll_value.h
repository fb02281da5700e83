#pragma once
// CHLLValue: the typed cell through which values cross between the machine and native
// code (library dispatchers, plug-ins, native code running script functions).
//
// Ownership: while a record holds a page type it owns exactly one reference on its page.
// A by-value page argument takes over the reference the value stack held, a reference
// argument adds one when popped, a string made by SetString starts with the page's first
// reference. The record has no destructor: its owner calls Release (or the argument
// vector's guard does). A released record has type -1 and may be released again.
//
// Page lookups go through the active machine (vm/hll/active_machine.h); without one they
// fail softly: readers give their defaults, accessors null.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vm/image/type_codes.h"
#include "vm/machine/call_limits.h"

class IString;
class IVMArray;
class IVMStruct;

namespace korv43vm {

class CValueStack;

class CHLLValue {
public:
  int32_t type = -1;
  int32_t value = 0;  // int, float bits or bool (0/1)
  int32_t page = -1;
  int32_t slot = 0;

  // --- building
  // Fills the record from the value stack for an argument declared with type t. False
  // (type -1, nothing more popped) when the stack holds too few cells or t is unknown.
  bool PopArg(int32_t t, CValueStack& stack);
  void SetInt(int32_t v);
  void SetFloat(float f);
  void SetBool(bool b);
  void SetVoid();
  // A new string page holding a copy of the text; type -1 when it cannot be made.
  void SetString(const char* text);
  void SetString(const std::string& text) { SetString(text.c_str()); }
  void SetInvalid();
  // A new one-element int array page holding v, page set and slot 0; the caller sets
  // the type (18) and, in a native record, the address to write back to.
  bool MakeRefInt(int32_t v);
  static int32_t NewIntArrayPage(int32_t size);

  // --- reading with conversion (never fail; defaults 0, 0.0, false, "")
  int32_t GetInt() const;
  float GetFloat() const;
  bool GetBool() const;
  std::string GetString() const;

  // --- exact readers (false, output untouched, on another type or an unreadable cell)
  bool TryGetInt(int32_t& out) const;
  bool TryGetFloat(float& out) const;
  bool TryGetBool(bool& out) const;
  bool TryGetString(std::string& out) const;

  // --- cells and views (valid only while the page lives; never keep beyond the call)
  int32_t* GetRefInt() const;   // types 18, 51
  float* GetRefFloat() const;   // type 19
  int32_t* GetRefBool() const;  // type 51
  // The view of the page named by page (the record's type is not looked at); the same
  // object for every request on the same page; null when the page is not of that kind.
  IString* GetIString() const;
  IVMArray* GetIVMArray() const;
  IVMStruct* GetIVMStruct() const;

  // --- giving back
  // Pushes the result; false (nothing pushed) for type -1 or a type it cannot push.
  bool PushResult(CValueStack& stack) const;
  // Drops the page reference of a page type; type becomes -1.
  void Release();
  // Addresses of the 32-bit words the record contributes to a script function's argument
  // slots; false and nothing appended for a type that has none.
  bool AppendArgWords(std::vector<int32_t*>& words);
  // Number of argument cells the record contributes (0 for none).
  int ArgCellCount() const;
};

// A record with the address of a native variable that a reference argument mirrors:
// int32_t or float (18, 19), bool (51), std::string (20), std::vector of int32_t, float,
// std::string or bool (22, 23, 24, 52).
class CHLLNativeValue : public CHLLValue {
public:
  void* native = nullptr;
  // Set by a caller that deals with a text result itself (the library call step): SetText
  // then prepares the page (CPageManager::PrepareStringPage) where it can, and records its
  // number here; the caller takes the page (TakePreparedStringPage) before anything else
  // works on pages, or leaves it prepared when the page would be released at once.
  bool takesPreparedText = false;
  int32_t preparedPage = -1;

  // A text result: SetString for a text of known length, which ends at its first NUL all
  // the same. A dispatcher answering with it does no page work after it.
  void SetText(std::string_view text);

  // Copies the current value of a reference argument back into *native.
  void WriteBack() const;
  void WriteBackAndRelease()
  {
    WriteBack();
    Release();
  }
  // PushResult then WriteBackAndRelease, the record released also when the push fails. A
  // page held by value hands its reference to the stack rather than the stack taking one
  // and the record dropping its own: the page's count ends the same.
  bool PushResultAndRelease(CValueStack& stack);
  // The same for a record known to hold a page by value (a string, struct, array or
  // delegate result).
  bool PushPageResultAndRelease(CValueStack& stack);
};

using CHLLArgs = std::vector<CHLLValue>;

// Releases every record of an argument vector when it goes out of scope.
class CHLLArgsGuard {
public:
  explicit CHLLArgsGuard(CHLLArgs& args) : m_args(args) {}
  ~CHLLArgsGuard();
  // What the guard does on leaving the scope, done now: every record released, the
  // vector emptied.
  void ReleaseNow();
  CHLLArgsGuard(const CHLLArgsGuard&) = delete;
  CHLLArgsGuard& operator=(const CHLLArgsGuard&) = delete;

private:
  CHLLArgs& m_args;
};

namespace hll {

// Turns argument records into the argument cells of a function that takes slotCount
// cells. Refuses (false, cells empty) more than kMaxArgumentCells cells, records that
// yield a different number of cells than slotCount, or a record of a type that has
// no cells, so nothing is ever read past the records.
bool BuildArgumentCells(const CHLLValue* first, const CHLLValue* end, int32_t slotCount, std::vector<int32_t>& cells);

}  // namespace hll

}  // namespace korv43vm
