/*
 * Creates the virtual machine through a replaceable maker, or a fallback whose Init shows an error
 * box and returns false, so that a start without a maker stops there.
 */
#include "shell/mainsystem/machine_factory.h"

#include "foundation/common/ref_forms.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "services/usernotice/message_boxes.h"

namespace korv40 {
namespace {

class CMissingMachine : public common::CPlainRefCount<IVM> {
public:
  bool Init(IMainSystem*, IInitMainSystem*) override
  {
    usernotice::ShowMessageBox(common::SJIS("VMの初期化に失敗しました"));
    return false;
  }
  bool Run() override { return true; }
  bool RunToNextFrame() override { return true; }
  void* GetInterface(const GUID*) override { return nullptr; }
};

MachineMaker& Maker()
{
  static MachineMaker maker;
  return maker;
}

}  // namespace

IVM* CreateMachine(uintptr_t instance)
{
  // An empty maker must be caught here: calling an empty std::function throws. A null from a set
  // maker is passed on unchanged.
  if (Maker()) return Maker()(instance);
  return new CMissingMachine();
}

void SetMachineMaker(MachineMaker maker) { Maker() = std::move(maker); }

}  // namespace korv40
