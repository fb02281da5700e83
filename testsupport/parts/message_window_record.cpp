#include "testsupport/parts/message_window_record.h"

#include "testsupport/wex/byte_writer.h"

namespace testsupport::parts {

std::vector<uint8_t> MessageWindowRecord()
{
  testsupport::wex::ByteWriter w;
  w.U8(1).I32(300).I32(-1).I32(7).Text("win").Text("fl").Text("mk").Text("mf");
  w.I32(1).I32(4).I32(100).I32(5).I32(6).I32(7).Text("hi\n").I32(8).I32(9).I32(10).I32(11).I32(5);
  // Type, size, colour blue, green, red, weight, edge, edge colour blue, green, red.
  w.I32(1).I32(20).I32(3).I32(2).I32(1).F32(1.5f).F32(2.0f).I32(6).I32(5).I32(4);
  w.I32(30).I32(2).I32(4).U8(1);
  return w.Take();
}

testsupport::seeds::SeedFiles MessageWindowRecordSeeds()
{
  testsupport::seeds::SeedFiles files;
  const std::vector<uint8_t> good = MessageWindowRecord();
  files.emplace_back("good_window.mwr", good);
  files.emplace_back("window_cut.mwr", std::vector<uint8_t>(good.begin(), good.end() - 1));
  // The first name without its terminator, at the very end.
  files.emplace_back("window_open_name.mwr", std::vector<uint8_t>(good.begin(), good.begin() + 16));
  return files;
}

}  // namespace testsupport::parts
