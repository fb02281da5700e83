#pragma once
// What components read of the start-up file through the main system.
#include "foundation/common/interface.h"

// {E9249BF2-BEB1-4881-9AF4-ACCC143780AE}
inline constexpr GUID IID_IKorv40Ini = {0xE9249BF2, 0xBEB1, 0x4881, {0x9A, 0xF4, 0xAC, 0xCC, 0x14, 0x37, 0x80, 0xAE}};
// {6219FD92-CC7F-44EA-85ED-C629EA0C15E8}
inline constexpr GUID IID_IKorv40Ini2 = {0x6219FD92, 0xCC7F, 0x44EA, {0x85, 0xED, 0xC6, 0x29, 0xEA, 0x0C, 0x15, 0xE8}};

// Texts are code page 932 and stay valid as long as the start-up file object.
class IKorv40Ini {
public:
  virtual int GetIniFileVersion() = 0;
  virtual const char* GetGameName() = 0;
  virtual const char* GetRegName() = 0;
  virtual const char* GetCodeName() = 0;
  virtual const char* GetDLLFolder() = 0;
  // Null when index < 0 or index >= the number of entries.
  virtual const char* GetLoadDLL(int index) = 0;
  virtual ~IKorv40Ini() = default;
};

class IKorv40Ini2 : public IKorv40Ini {
public:
  virtual const char* GetSaveFolder() = 0;
};
