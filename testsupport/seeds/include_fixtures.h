#pragma once
// The game folders that start-up and definition texts include files from, as the fuzz
// entry points lay them out on disk: the input itself is written as "fuzz.inc" /
// "fuzz.txt" beside the fixture files, so included names reach real files, nested
// folders, optional files, cycles through the input, and files that are missing or
// broken. The include seeds name these files.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport::seeds {

struct IncludeFolder {
  std::vector<std::pair<std::string, std::string>> files;  // native relative path, bytes
  std::vector<std::pair<std::string, std::string>> seeds;  // corpus name, bytes
};

// Start-up files: "LoadDLL" names ".inc" files (and ".inn" files read when present).
inline IncludeFolder StartupIncludeFolder()
{
  return {{{"common.inc", "GameName = \"Included\"\nVolumeValancer[1] = \"se\", 50\n"},
           {"sub/nested.inc", "LoadDLL = { \"deeper.inc\", \"absent.inn\", \"x.dll\" }\n"},
           {"sub/deeper.inc", "CodeName = \"deep.wex\"\n"},
           {"optional.inn", "SaveFolder = \"Optional\"\n"},
           {"self.inc", "LoadDLL = { \"self.inc\" }\n"},
           {"back.inc", "LoadDLL = { \"fuzz.inc\" }\n"},
           {"broken.inc", "GameName = \"unterminated\n"},
           {"with_input.ini", "LoadDLL = { \"fuzz.inc\" }\nBootName = After\n"}},
          {{"include_tree.ini",
            "GameName = \"Top\"\nLoadDLL = { \"common.inc\", \"sub\\nested.inc\", \"optional.inn\", \"a.dll\" }\n"},
           {"include_self.ini", "LoadDLL = { \"self.inc\" }\n"},
           {"include_back.ini", "LoadDLL = { \"back.inc\" }\n"},
           {"include_missing.ini", "LoadDLL = { \"gone.inc\" }\n"},
           {"include_broken.ini", "LoadDLL = { \"broken.inc\", \"common.inc\" }\n"}}};
}

// Definition texts: "#include" names a file relative to the including one.
inline IncludeFolder DefinitionIncludeFolder()
{
  return {{{"common.txt", "const int A = 1\nbase = A\n"},
           {"sub/inner.txt", "#include \"deeper.txt\"\ninner = B\n"},
           {"sub/deeper.txt", "const int B = 3\n"},
           {"self.txt", "#include \"self.txt\"\n"},
           {"back.txt", "#include \"fuzz.txt\"\n"},
           {"broken.txt", "x = (1 +\n"},
           {"with_input.txt", "#include \"fuzz.txt\"\nafter = 1\n"}},
          {{"include_tree.txt", "#include \"common.txt\"\n#include \"sub\\\\inner.txt\"\nx = A\n"},
           {"include_self.txt", "#include \"self.txt\"\n"},
           {"include_back.txt", "#include \"back.txt\"\n"},
           {"include_missing.txt", "#include \"gone.txt\"\n"},
           {"include_broken.txt", "#include \"broken.txt\"\ny = 2\n"}}};
}

// Writes the folder's files below root (created as needed).
inline void LayOut(const IncludeFolder& folder, const std::filesystem::path& root)
{
  for (const auto& [relative, bytes] : folder.files) {
    const std::filesystem::path path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
}

}  // namespace testsupport::seeds
