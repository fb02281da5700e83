#pragma once
// The main system's faces and the component supplier handed to engines and loaded
// libraries. Look-ups return interfaces without an added reference unless their table
// says otherwise; the result type is void* because the answers are of many kinds.
#include "foundation/common/interface.h"

// {B995A758-BFB0-4F7A-9F17-D23A0FB48A08}: the main system's key in the registry.
inline constexpr GUID IID_IMainSystem = {0xB995A758, 0xBFB0, 0x4F7A, {0x9F, 0x17, 0xD2, 0x3A, 0x0F, 0xB4, 0x8A, 0x08}};

class IMainSystem {
public:
  // The interface for guid, or null. No reference is added (except where noted).
  virtual void* GetInterface(const GUID* guid) = 0;
  virtual ~IMainSystem() = default;
};

class IInitMainSystem {
public:
  // Called by the machine once it has loaded the program image.
  virtual bool InitEngines() = 0;

protected:
  ~IInitMainSystem() = default;
};

// {CE3D9012-0362-450C-8E04-BC9990DD5069}: components register objects to be released
// when the program's run ends. The caller hands over one reference.
class ISetCallback {
public:
  virtual void Add(IInterface* object) = 0;
  virtual ~ISetCallback() = default;
};

class IComponentSupplier : public IInterface {
public:
  // Null before the registry exists or while it holds no main system.
  virtual IMainSystem* GetMainSystem() = 0;
  // Engine objects and new compressors; see the supplier for references.
  virtual void* GetComponent(const GUID* guid) = 0;
  virtual ~IComponentSupplier() = default;
};

// The machine as the main system drives it. Created with count 1.
class IVM : public IInterface {
public:
  virtual bool Init(IMainSystem* mainSystem, IInitMainSystem* initMainSystem) = 0;
  // Runs the program until it is to end.
  virtual bool Run() = 0;
  virtual bool RunToNextFrame() = 0;
  virtual void* GetInterface(const GUID* guid) = 0;
  virtual ~IVM() = default;
};

// {F40C5955-DB84-4024-8A98-DFC301D75C89}
inline constexpr GUID IID_IVM = {0xF40C5955, 0xDB84, 0x4024, {0x8A, 0x98, 0xDF, 0xC3, 0x01, 0xD7, 0x5C, 0x89}};

// {87BCFA9C-1BD0-4D1C-B07A-F0F2954CAB81}: the machine's view of the program's messages.
inline constexpr GUID IID_IVMGameMsg = {0x87BCFA9C, 0x1BD0, 0x4D1C, {0xB0, 0x7A, 0xF0, 0xF2, 0x95, 0x4C, 0xAB, 0x81}};

class IVMGameMsg {
public:
  // Number of message texts of the image.
  virtual int GetNumof() = 0;

protected:
  ~IVMGameMsg() = default;
};
