// The parts message and controller records over arbitrary bytes. The first byte selects:
// even, a scene's message list record, read into a queue that is then drained through the
// program's reads and written back; odd, an input controller's record, read into a
// controller that then runs an input frame.
#include <cstddef>
#include <cstdint>

#include "parts/core/tree/controller_stack.h"
#include "parts/core/tree/message_list.h"
#include "testsupport/parts/fake_parts_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1) return 0;
  fileimage::CFileImageAnalyser in(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    parts::core::CGUIMessageList list;
    parts::core::CGUIMessageList::Load(in, list.GetRaised());
    list.MoveRaisedToQueue();
    fileimage::CFileImageMaker out;
    parts::core::CGUIMessageList::Save(out, list.GetQueue());
    int64_t sink = 0;
    while (list.GetFirstType() != -1) {
      for (int32_t i = -1; i <= list.GetFirstArgCount(); ++i)
        sink += int64_t{list.GetFirstArgType(i)} + int64_t{list.GetFirstArgInt(i)} +
                int64_t{list.GetFirstArgBool(i)} + static_cast<int64_t>(list.GetFirstArgString(i).size());
      list.PopFirst();
    }
    out.WriteInt(static_cast<int32_t>(sink));  // the reads count
    return 0;
  }
  testsupport::parts::FakePartsHost host;
  parts::core::CGUIMessageList messages;
  parts::core::CGUIControllerStack stack(host, &messages);
  parts::core::CGUIController* controller = stack.GetActiveController();
  if (!controller) return 0;
  controller->LoadInput(in);
  parts::core::SInputFrame frame;
  frame.positionValid = true;
  frame.x = 3;
  frame.y = 4;
  stack.UpdateAll({}, frame);
  fileimage::CFileImageMaker out;
  controller->SaveInput(out);
  return 0;
}
