// The folder settings seeds: the save-folder choice as the tests write it, and the
// screenshot files as the runtime itself writes them.
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "shell/folders/screenshot_files.h"
#include "testsupport/fakes/machine_seeds.h"
#include "testsupport/writers/folder_file_writer.h"

namespace testsupport::fakes {
namespace {

using testsupport::writers::SettingFile;

// The folder the runtime's savers write the screenshot files into, removed afterwards.
class ScratchFolder {
public:
  // The random number in the name keeps runs at the same time from sharing a folder.
  ScratchFolder()
      : m_path(std::filesystem::temp_directory_path() / ("brenvik-seeds-" + std::to_string(std::random_device{}())))
  {
    std::filesystem::create_directories(m_path);
  }
  ~ScratchFolder()
  {
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  // The savers get the folder as text with a closing backslash, the ending that system-form
  // folders have here.
  std::string Settings() const { return filesystem::FromNative(m_path.string()) + "\\"; }
  std::vector<uint8_t> Read(const char* name) const
  {
    std::ifstream in(m_path / name, std::ios::binary);
    // A missing file stops the seed writer; otherwise it would pass unnoticed as an empty seed.
    if (!in) throw std::runtime_error(std::string("seed writer: ") + name + " was not written");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

private:
  std::filesystem::path m_path;
};

}  // namespace

// The first four files vary only the second argument, from 0 to 3. The rest each bend one thing:
// the first argument, the signature, the length (cut to 11 bytes) or extra text after the end.
seeds::SeedFiles SaveFolderSeeds()
{
  return {{"choice0.ini", seeds::SeedBytes(SettingFile(0, 0))},
          {"choice1.ini", seeds::SeedBytes(SettingFile(0, 1))},
          {"choice2.ini", seeds::SeedBytes(SettingFile(0, 2))},
          {"choice3.ini", seeds::SeedBytes(SettingFile(0, 3))},
          {"version1.ini", seeds::SeedBytes(SettingFile(1, 1))},
          {"signature.ini", seeds::SeedBytes(SettingFile(0, 1, "SFSX"))},
          {"short.ini", seeds::SeedBytes(SettingFile(0, 1).substr(0, 11))},
          {"trailing.ini", seeds::SeedBytes(SettingFile(0, 2) + "more")}};
}

// The scratch folder lives until the return, so each file must be read into memory before then.
seeds::SeedFiles ScreenshotSeeds()
{
  ScratchFolder folder;
  const std::string settings = folder.Settings();
  korv40::CScreenshotFolderPath path;
  path.SetFolder("\\home\\pictures");
  path.Save(settings);
  seeds::SeedFiles seeds = {{"folder.sav", folder.Read(korv40::CScreenshotFolderPath::kFileName)}};
  // This second save writes the same file name again, which is why the first result was read
  // beforehand.
  path.SetFolder(common::ToSjis("\\home\\写真"));
  path.Save(settings);
  seeds.emplace_back("folder_sjis.sav", folder.Read(korv40::CScreenshotFolderPath::kFileName));
  korv40::CScreenshotSaveType::Save(settings);
  seeds.emplace_back("type.sav", folder.Read(korv40::CScreenshotSaveType::kFileName));
  // Copies the first seed, so folder.sav must stay at the front of the list.
  std::vector<uint8_t> cut = seeds[0].second;
  cut.pop_back();  // the folder without its end
  seeds.emplace_back("folder_cut.sav", cut);
  // The explicit length of 12 keeps the zero bytes; without it the string would end after "SST".
  // The next seed gives its length of 10 for the same reason.
  seeds.emplace_back("type_1.sav", seeds::SeedBytes(std::string("SST\0\0\0\0\0\1\0\0\0", 12)));
  seeds.emplace_back("version1.sav", seeds::SeedBytes(std::string("SSF\0\1\0\0\0x\0", 10)));
  seeds.emplace_back("no_signature_end.sav", seeds::SeedBytes("SSFSSTSSF"));
  return seeds;
}

}  // namespace testsupport::fakes
