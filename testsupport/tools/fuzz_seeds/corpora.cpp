/*
 * Pairs each corpus name with a function that makes its files on demand. The writers hand back
 * their seeds in several shapes, so the helpers here copy names and bytes into the common
 * SeedFiles list, and lambdas wrap the calls that need arguments or a conversion. Building the
 * table makes no seeds; the work, and any exception from a writer, comes when a caller runs an
 * entry's make.
 */
#include "testsupport/tools/fuzz_seeds/corpora.h"

#include "testsupport/archive/seed_archives.h"
#include "testsupport/audio/seed_sounds.h"
#include "testsupport/debuginfo/debug_file_writer.h"
#include "testsupport/definitions/definition_writer.h"
#include "testsupport/engine3d/torvin_call_records.h"
#include "testsupport/fakes/machine_seeds.h"
#include "testsupport/flat/flat_writer.h"
#include "testsupport/flat/proxy_writer.h"
#include "testsupport/fonts/font_pack_writer.h"
#include "testsupport/movie/qmov_writer.h"
#include "testsupport/parts/activity_texts.h"
#include "testsupport/parts/construction_records.h"
#include "testsupport/parts/control_records.h"
#include "testsupport/parts/frame_control_records.h"
#include "testsupport/parts/hud_records.h"
#include "testsupport/parts/library_call_records.h"
#include "testsupport/parts/message_window_record.h"
#include "testsupport/parts/multi_text_box_records.h"
#include "testsupport/parts/part_records.h"
#include "testsupport/parts/save_data_records.h"
#include "testsupport/parts/scroll_list_records.h"
#include "testsupport/parts/text_entry_records.h"
#include "testsupport/scenario/seed_scenarios.h"
#include "testsupport/seeds/include_fixtures.h"
#include "testsupport/wex/seed_images.h"
#include "testsupport/writers/adv_images.h"
#include "testsupport/writers/litp_writer.h"
#include "testsupport/writers/mot_writer.h"
#include "testsupport/writers/oqr_writer.h"
#include "testsupport/writers/pol_writer.h"
#include "testsupport/writers/seed_dcf.h"
#include "testsupport/writers/seed_pictures.h"
#include "testsupport/writers/shader_archive_writer.h"
#include "testsupport/writers/store_files.h"

namespace fuzz_seeds {
namespace {

using testsupport::seeds::SeedFiles;

// Serves the ogg, wav and volume save corpora, which share one seed type. Order is kept, and an
// empty list gives an empty corpus.
SeedFiles FromSounds(const std::vector<testsupport::audio::SeedSound>& sounds)
{
  SeedFiles files;
  for (const auto& s : sounds) files.emplace_back(s.name, s.bytes);
  return files;
}

// The folder is a template argument because make is a plain function pointer and cannot carry a
// captured value. Each folder thus gets a function of its own, which fits the table directly.
template <const char* Folder>
SeedFiles Pictures()
{
  SeedFiles files;
  // Each of the four picture corpora asks for the whole picture list and keeps its own share. A
  // picture whose folder matches none of the four names ends up in no corpus.
  for (const auto& p : testsupport::writers::PictureSeeds())
    if (p.folder == Folder) files.emplace_back(p.name, p.bytes);
  return files;
}

// Used for the bone files as well as the motion files, as both writers return the same seed type.
SeedFiles MotionSeedFiles(const std::vector<testsupport::writers::SeedFile>& seeds)
{
  SeedFiles files;
  for (const auto& s : seeds) files.emplace_back(s.name, s.bytes);
  return files;
}

// Takes only the folder's seeds. The fixture files they include, such as "common.inc", are not
// part of the corpus; LayOut writes those to disk separately. The text becomes bytes unchanged,
// with no terminator added.
SeedFiles FromIncludeFolder(const testsupport::seeds::IncludeFolder& folder)
{
  SeedFiles files;
  for (const auto& [name, text] : folder.seeds) files.emplace_back(name, testsupport::seeds::SeedBytes(text));
  return files;
}

// Named arrays, because a string literal cannot be a template argument for a pointer parameter.
// Each text has to equal both the folder name the picture seeds carry and the corpus name in the
// table below; a mismatch with the former would leave that corpus empty without an error.
constexpr char kQnt[] = "decode_qnt";
constexpr char kPng[] = "decode_png";
constexpr char kBmp[] = "decode_bmp";
constexpr char kTga[] = "decode_tga";

}  // namespace

const std::vector<Corpus>& Corpora()
{
  // Built once, on the first call. A writer is named directly when it takes no arguments and
  // returns SeedFiles; otherwise a lambda adapts it, and that lambda must capture nothing or it
  // will not convert to make's function pointer. Names should be unique: the tool's lookup stops
  // at the first match, and two entries of one name would write into the same folder. The order
  // here is the order in which a full run writes the corpora.
  static const std::vector<Corpus> corpora = {
      {"activity_text", testsupport::parts::ActivityTextSeeds},
      {"archive_entries", [] { return testsupport::archive::ArchiveEntrySeeds(); }},
      {"archive_v2", [] { return testsupport::archive::ArchiveSeeds(2); }},
      {"archive_v3", [] { return testsupport::archive::ArchiveSeeds(3); }},
      {"bone_file", [] { return MotionSeedFiles(testsupport::writers::BoneFileSeeds()); }},
      {"common_save_data", testsupport::writers::CsdSeeds},
      {"construction_steps", testsupport::parts::ConstructionSeeds},
      {"control_records", testsupport::parts::ControlRecordSeeds},
      {"cursor_setting", testsupport::writers::CursorSettingSeeds},
      {"debug_file", [] { return SeedFiles(testsupport::debuginfo::SeedFiles()); }},
      {"decode_dcf",
       [] {
         // These seeds have an element type of their own, so name and bytes are copied across one
         // by one, as in the model and program image entries further down.
         SeedFiles files;
         for (const auto& s : testsupport::writers::DcfSeeds()) files.emplace_back(s.name, s.bytes);
         return files;
       }},
      {"decode_bmp", Pictures<kBmp>},
      {"decode_png", Pictures<kPng>},
      {"decode_qnt", Pictures<kQnt>},
      {"decode_tga", Pictures<kTga>},
      {"definition_binary", [] { return SeedFiles(testsupport::definitions::SeedFiles()); }},
      {"definition_text", [] { return FromIncludeFolder(testsupport::seeds::DefinitionIncludeFolder()); }},
      {"flat_file", testsupport::flat::FlatSeeds},
      {"flat_proxy_record", testsupport::flat::FlatProxySeeds},
      {"font_pack", [] { return SeedFiles(testsupport::fonts::FontPackSeeds()); }},
      {"frame_control_records", testsupport::parts::FrameControlRecordSeeds},
      {"global_group", testsupport::fakes::GlobalGroupSeeds},
      {"hud_sprites", testsupport::parts::HudSpriteSeeds},
      {"litp_file", testsupport::writers::LitpSeeds},
      {"machine_code", MachineCodeSeeds},
      {"message_log", testsupport::writers::LogImageSeeds},
      {"message_window_record", testsupport::parts::MessageWindowRecordSeeds},
      {"motion_file", [] { return MotionSeedFiles(testsupport::writers::MotSeeds()); }},
      {"movie_container", [] { return SeedFiles(testsupport::movie::SeedMovies()); }},
      {"movie_picture", [] { return SeedFiles(testsupport::movie::SeedPictures()); }},
      {"msg_skip_file", testsupport::writers::MskSeeds},
      {"oqr_archive", testsupport::writers::OQRSeeds},
      {"part_envelope", testsupport::parts::PartEnvelopeSeeds},
      {"part_record", testsupport::parts::PartRecordSeeds},
      {"multi_text_box_records", testsupport::parts::MultiTextBoxRecordSeeds},
      {"parts_library_calls", testsupport::parts::PartsLibraryCallSeeds},
      {"parts_messages", testsupport::parts::PartsMessageSeeds},
      {"parts_save_data", testsupport::parts::SaveDataSeeds},
      {"pass_register_file", testsupport::writers::PsrSeeds},
      {"pol_model",
       [] {
         SeedFiles files;
         for (const auto& s : testsupport::writers::PolSeeds()) files.emplace_back(s.name, s.bytes);
         return files;
       }},
      {"program_image",
       [] {
         SeedFiles files;
         for (const auto& s : testsupport::wex::ProgramImageSeeds()) files.emplace_back(s.name, s.bytes);
         return files;
       }},
      {"resume_snapshot",
       [] { return testsupport::fakes::ResumeSnapshotSeeds(*testsupport::fakes::StartedSeedMachine()); }},
      {"save_container",
       [] { return testsupport::fakes::SaveContainerSeeds(*testsupport::fakes::StartedSeedMachine()); }},
      {"save_folder_setting", testsupport::fakes::SaveFolderSeeds},
      {"scene_list", testsupport::writers::SceneImageSeeds},
      {"scenario_compiled",
       [] { return testsupport::scenario::AsSeedFiles(testsupport::scenario::SeedCompiledScenarios()); }},
      {"scenario_text", [] { return testsupport::scenario::AsSeedFiles(testsupport::scenario::SeedScenarioTexts()); }},
      {"screenshot_settings", testsupport::fakes::ScreenshotSeeds},
      {"scroll_list_records", testsupport::parts::ScrollListSeeds},
      {"shader_archive", testsupport::writers::ShaderArchiveSeeds},
      {"sound_ogg", [] { return FromSounds(testsupport::audio::SeedOggFiles()); }},
      {"sound_wav", [] { return FromSounds(testsupport::audio::SeedWavFiles()); }},
      {"sprite_holder", testsupport::parts::SpriteHolderSeeds},
      {"startup_ini", [] { return FromIncludeFolder(testsupport::seeds::StartupIncludeFolder()); }},
      {"text_entry_records", testsupport::parts::TextEntryRecordSeeds},
      {"text_sprite", testsupport::parts::TextSpriteSeeds},
      {"torvin_library_calls", testsupport::engine3d::TorvinLibraryCallSeeds},
      {"value_file", testsupport::writers::VsfSeeds},
      {"volume_save", [] { return FromSounds(testsupport::audio::SeedVolumeSaves()); }},
      {"wav_loop_points", [] { return FromSounds(testsupport::audio::SeedWavFiles()); }},
  };
  // Handed out by reference to a static that never changes afterwards, so callers may keep
  // pointers to its entries, as the tool's name lookup does.
  return corpora;
}

}  // namespace fuzz_seeds
