#pragma once
// Where the game's files are, and the two name-to-text tables shared through the main
// system.
#include "foundation/common/interface.h"

// {9103988B-00F2-4F63-8431-D3916FFC5722}
inline constexpr GUID IID_IKorv4xPath = {0x9103988B, 0x00F2, 0x4F63, {0x84, 0x31, 0xD3, 0x91, 0x6F, 0xFC, 0x57, 0x22}};
// {1B96F63E-7E8D-4A68-AB9B-153E59641FE4}
inline constexpr GUID IID_ISystemVariable = {
    0x1B96F63E, 0x7E8D, 0x4A68, {0xAB, 0x9B, 0x15, 0x3E, 0x59, 0x64, 0x1F, 0xE4}};

// Folders in system form, each ending with "\"; empty before initialisation.
class IKorv4xPath {
public:
  virtual const char* GetGameFolder() = 0;
  virtual const char* GetStartFolder() = 0;
  virtual const char* GetUserFolder() = 0;
  virtual ~IKorv4xPath() = default;
};

// Two independent maps from a name to a text, each ordered by byte comparison of the
// names. Texts handed out stay valid until their entry is changed or erased.
class ISystemVariable {
public:
  virtual bool Exists(const char* name) = 0;
  virtual void Set(const char* name, const char* text) = 0;
  // "" for an absent name (which is not created).
  virtual const char* Get(const char* name) = 0;
  virtual int GetCount() = 0;
  // The value of the index-th entry in name order; "" when out of range.
  virtual const char* GetValueAt(int index) = 0;
  virtual void Erase(const char* name) = 0;

  virtual bool Exists2(const char* name) = 0;
  virtual void Set2(const char* name, const char* text) = 0;
  virtual const char* Get2(const char* name) = 0;
  virtual int GetCount2() = 0;
  virtual const char* GetValueAt2(int index) = 0;
  virtual void Erase2(const char* name) = 0;
  virtual ~ISystemVariable() = default;
};
