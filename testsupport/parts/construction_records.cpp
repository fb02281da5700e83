/*
 * Writes construction steps in three forms, a binary save record, a definition text and the arrays
 * of one step, and puts a selector byte before each so that the fuzz entry knows which form
 * follows. The shortened seeds start from the same data as the good ones and lose a little at the
 * end, so each differs from a loading input in one respect.
 */
#include "testsupport/parts/construction_records.h"

#include <algorithm>

#include "foundation/common/sjis.h"
#include "testsupport/wex/byte_writer.h"

namespace testsupport::parts {
namespace {

using testsupport::wex::ByteWriter;

std::vector<uint8_t> WithSelector(EConstructionInput input, const std::vector<uint8_t>& body)
{
  std::vector<uint8_t> out(body.size() + 1);
  out[0] = static_cast<uint8_t>(input);
  std::copy(body.begin(), body.end(), out.begin() + 1);
  return out;
}

// create 40 x 24, a fill, a text step with a dash in the font size, a line, a command 27,
// area (1, 2, 3, 4).
std::vector<uint8_t> ConstructionFaceRecord(int32_t fontSize = 12)
{
  ByteWriter w;
  // The number of steps: commands 0, 3, 7, 18 and 27 follow. It must change when a step is added
  // or removed.
  w.I32(5);
  w.I32(0).I32(40).I32(24);
  w.I32(3).I32(0).I32(0).I32(40).I32(24).I32(10).I32(20).I32(30);
  // The second byte of the two-byte character is 0x5c, the code of a backslash, so a reader that
  // goes byte by byte would mistake it. 300 and -4 lie outside 0 to 255.
  w.I32(7).I32(2).I32(2).Text("A\x81\x5c").I32(0).I32(fontSize).I32(300).I32(-4).I32(20).F32(1.0f);
  w.I32(1).I32(2).I32(3).F32(0.5f).I32(1).I32(2);
  w.I32(18).I32(0).I32(0).I32(39).I32(23).I32(255).I32(0).I32(0).I32(128);
  w.I32(27);
  w.I32(1).I32(2).I32(3).I32(4);
  return w.Take();
}

std::string ConstructionFaceText()
{
  // Stars, tabs and line ends are ASCII and pass the conversion unchanged. Steps have two stars
  // and their keys three; the surface area has one, as it stands beside the step list and not in
  // it.
  return common::ToSjis(
      "S\r\n"
      "*\t手順リスト\r\n"
      "*\t*\t手順1\r\n"
      "*\t*\t*\tコマンド = 0\r\n"
      "*\t*\t*\t先矩形 = [0, 0, 0, 0, 32, 16]\r\n"
      "*\t*\t手順2\r\n"
      "*\t*\t*\tコマンド = 9\r\n"
      "*\t*\t*\t先矩形 = [0, 0, 0, 0, 32, 16]\r\n"
      "*\t*\t*\t色１ = [200, 100, 0, 255]\r\n"
      "*\t*\t*\t色２ = [0, 100, 200, 255]\r\n"
      "*\t*\t手順3\r\n"
      "*\t*\t*\tコマンド = 25\r\n"
      "*\t*\t*\t先矩形 = [0, 8, 0, 0, 32, 8]\r\n"
      "*\t*\t*\t色１ = [0, 0, 0, 255]\r\n"
      "*\t*\t*\t色２ = [0, 0, 0, 0]\r\n"
      "*\t*\t手順4\r\n"
      "*\t*\t*\tコマンド = 15\r\n"
      "*\t*\t*\t全体 = 1\r\n"
      "*\tサーフェイスエリア = [0, 0, 16, 16]\r\n");
}

}  // namespace

std::vector<uint8_t> StepArraysInput(const std::vector<int32_t>& ints, const std::vector<float>& floats,
                                     const std::vector<std::string>& strings)
{
  ByteWriter w;
  // Each count is a single byte, so an array may hold at most 255 values: 256 would be written as
  // 0 with all its values still following.
  w.U8(static_cast<uint8_t>(ints.size()));
  for (int32_t v : ints) w.I32(v);
  w.U8(static_cast<uint8_t>(floats.size()));
  for (float v : floats) w.F32(v);
  w.U8(static_cast<uint8_t>(strings.size()));
  for (const std::string& s : strings) w.Text(s);
  return w.Take();
}

testsupport::seeds::SeedFiles ConstructionSeeds()
{
  testsupport::seeds::SeedFiles files;
  const std::string text = ConstructionFaceText();
  files.emplace_back("good_face.txt",
                     WithSelector(EConstructionInput::DefinitionText, std::vector<uint8_t>(text.begin(), text.end())));
  files.emplace_back("good_face.rec", WithSelector(EConstructionInput::SaveRecord, ConstructionFaceRecord()));
  std::vector<uint8_t> cut = ConstructionFaceRecord();
  // The area is the last 16 bytes; without 6 of them, two whole numbers and half of the third
  // remain.
  cut.resize(cut.size() - 6);
  files.emplace_back("cut_face.rec", WithSelector(EConstructionInput::SaveRecord, cut));
  // The text's font size at the top of the int range: its characters are laid out in the
  // largest size text pictures are made in.
  files.emplace_back("good_huge_font.rec",
                     WithSelector(EConstructionInput::SaveRecord, ConstructionFaceRecord(INT32_MAX)));
  // A fill of the whole surface: command 3, then the 21 other step ints, font and flag.
  std::vector<int32_t> ints(33, 0);
  ints[0] = 1;
  ints[1] = 1;
  ints[2] = 3;
  ints[3] = 1;
  ints[12] = 16;
  ints[13] = 16;
  ints[14] = 250;
  ints[25] = 16;
  files.emplace_back("good_fill.arr",
                     WithSelector(EConstructionInput::ScriptArrays, StepArraysInput(ints, {0.0f, 0.0f}, {"", ""})));
  // The count byte comes from the vector and now says 32, so the arrays still agree with their
  // counts; the step itself is one int short.
  ints.pop_back();
  files.emplace_back("short_fill.arr",
                     WithSelector(EConstructionInput::ScriptArrays, StepArraysInput(ints, {0.0f, 0.0f}, {"", ""})));
  return files;
}

}  // namespace testsupport::parts
