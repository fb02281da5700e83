#pragma once
// The libraries the machine carries itself: "Int", "Float", "String", "Korv43VM" and
// "Math". Each dispatcher follows the library convention (result holder, function index,
// argument records); an index outside its table gives an invalid result.
#include <string>

#include "vm/hll/hll_binder.h"

class IVMArray;

namespace korv43vm::hll {

CHLLNativeValue* Int_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args);
CHLLNativeValue* Float_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args);
CHLLNativeValue* String_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args);
CHLLNativeValue* Korv43VM_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args);
CHLLNativeValue* Math_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args);

// Shift-JIS text operations of the "String" library, on plain byte strings. A character
// is one byte, or two when the first is a lead byte (0x81-0x9F, 0xE0-0xEF); a lead byte
// at the very end counts as a character of one byte.
namespace sjistext {

int Length(const std::string& text);
// Full-width digits and full stop become their one-byte forms.
std::string Normalise(const std::string& text);
int ToInt(const std::string& text);
float ToFloat(const std::string& text);
int Find(const std::string& text, const std::string& key);
std::string GetPart(const std::string& text, int start, int length);
std::string PushBack(const std::string& text, int code);
std::string PopBack(const std::string& text);
std::string Erase(const std::string& text, int position);

}  // namespace sjistext

// A Bezier curve point over the first n points of two int arrays; false when an array is
// shorter than n or an element is not an int. The outs are written only on success.
bool GetBezierPoint(IVMArray* xs, IVMArray* ys, int n, float t, int* outX, int* outY);

}  // namespace korv43vm::hll
