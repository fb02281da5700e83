/*
 * Builds a list of named definition files, from complete ones to ones with a single deliberate
 * oddity. One set of six records is encoded whole first, and most of the later files reuse those
 * records, either a single one or all six with one FileOptions field changed. The duplicate-key
 * file alone supplies its records already encoded.
 */
#include "testsupport/definitions/definition_writer.h"

namespace testsupport::definitions {

std::vector<std::pair<std::string, std::vector<uint8_t>>> SeedFiles()
{
  Column key{1, "id", true};
  Column label{3, "label", false, Str("none")};
  Node tree{"scene",
            std::nullopt,
            {Node{"bg", std::nullopt, {Node{"x", Int(10), {}}, Node{"name", Str("room"), {}}}},
             Node{"bgm", Float(0.5f), {}}, Node{"list", Array({Int(1), Str("two")}), {}}}};
  const std::vector<Record> all = {
      {"count", Int(42)},
      {"rate", Float(2.5f)},
      {"title", Str("text")},
      {"items", Table({key, label}, {{Int(1), Str("one")}, {Int(2), Str("two")}})},
      {"list", Array({Int(1), Float(2.0f), Str("3"), Array({Int(4)})})},
      {"scene", Tree(tree)},
  };
  const std::vector<uint8_t> whole = BuildDefinitionFile(all);

  std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
  seeds.emplace_back("every_type.ex", whole);
  seeds.emplace_back("int.ex", BuildDefinitionFile({{"v", Int(1)}}));
  // Records are picked by position: 3 is the "items" table and 5 the "scene" tree, so reordering
  // the list changes what these two files hold.
  seeds.emplace_back("table.ex", BuildDefinitionFile({all[3]}));
  seeds.emplace_back("tree.ex", BuildDefinitionFile({all[5]}));
  FileOptions truncated;
  truncated.truncateTo = whole.size() / 2;
  seeds.emplace_back("truncated.ex", BuildDefinitionFile(all, truncated));
  FileOptions overlong;
  overlong.trailing = std::string(64, '\x5A');
  seeds.emplace_back("overlong.ex", BuildDefinitionFile(all, overlong));
  FileOptions extraCount;
  // The list has six records, so a count of 9 announces three more than follow.
  extraCount.count = 9;
  seeds.emplace_back("count_too_high.ex", BuildDefinitionFile(all, extraCount));
  FileOptions shortUnpacked;
  shortUnpacked.unpackedSizeWord = 40;
  seeds.emplace_back("unpacked_short.ex", BuildDefinitionFile(all, shortUnpacked));
  FileOptions duplicateKey;
  // Both rows carry id 5 in the key column. The record list passed below is empty, so the count is
  // set by hand to match the one raw record.
  duplicateKey.rawRecords = EncodeRecords({{"t", Table({key}, {{Int(5)}, {Int(5)}})}});
  duplicateKey.count = 1;
  seeds.emplace_back("duplicate_key.ex", BuildDefinitionFile({}, duplicateKey));
  return seeds;
}

}  // namespace testsupport::definitions
