#pragma once
// The flat engine: finds flat animations by name, reads them into CFlatData objects,
// attaches each flat's own sound and caches them so that every part showing one flat
// shares one object. The parts engine owns exactly one, through IFlatEngine; it calls
// Init while it starts and Close when it is torn down. Entry thread only.
//
// Places, in order: in debug mode the loose file "<start>\DebugData\01_First\Flat\<key>.flat";
// the entry <key> of the flat archive (set 3, "<code name stem>Flat.opk"); in debug mode
// "<start>\DebugData\02_Last\Flat\<key>.flat". The key is the name without its extension
// and the cache compares it byte by byte ("Title" and "title" are two keys, although the
// archive finds one entry for both). The flats' pictures are decoded with the decoder the
// engine is made with (borrowed: it outlives the engine; null: no flat reads).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/mainsystem/interfaces.h"
#include "datafiles/opkfactory/opk_interfaces.h"
#include "parts/flat/flat_data.h"

namespace parts::flat {

// What the parts engine holds and calls.
class IFlatEngine {
public:
  virtual ~IFlatEngine() = default;

  // Takes the archive factory, the debug-mode flag and the code name from the main
  // system and opens the flat archive when its file exists. False only when a required
  // interface is missing (the parts engine then fails to start).
  virtual bool Init(IMainSystem* mainSystem) = 0;
  // Lets go of the archive factory and every cached flat.
  virtual void Close() = 0;
  // The flat of that name with one reference for the caller, or null when it cannot be
  // found or read. Drops every cached flat nobody else holds first.
  virtual CFlatData* GetFlatData(std::string_view name) = 0;
  virtual bool Exists(std::string_view name) = 0;
  // Drops every cached flat that only the cache holds.
  virtual void PurgeCache() = 0;
};

class CFlatEngine final : public IFlatEngine {
public:
  explicit CFlatEngine(IDecodeCG* decoder) : m_decoder(decoder) {}
  ~CFlatEngine() override;
  CFlatEngine(const CFlatEngine&) = delete;
  CFlatEngine& operator=(const CFlatEngine&) = delete;

  bool Init(IMainSystem* mainSystem) override;
  void Close() override;
  CFlatData* GetFlatData(std::string_view name) override;
  bool Exists(std::string_view name) override;
  void PurgeCache() override;

  bool IsDebugMode() const { return m_debugMode; }
  size_t GetCacheSize() const { return m_cache.size(); }

private:
  CFlatData* LoadFlatData(const std::string& key);
  CFlatData* ReadLooseFile(const std::string& folder, const std::string& key);
  CFlatData* ReadBytes(std::span<const uint8_t> bytes);
  bool LoadSound(const std::string& key, std::vector<uint8_t>& bytes);
  bool ReadLooseSound(const std::string& folder, const std::string& key, std::vector<uint8_t>& bytes);
  bool LoadArchiveSound(const std::string& key, std::vector<uint8_t>& bytes);
  // "<folder>\<key><extension>" when the key stays inside the folder; "" otherwise.
  std::string LoosePath(const std::string& folder, const std::string& key, std::string_view extension) const;
  IOPKFile* Archive() const;

  IDecodeCG* m_decoder;               // borrowed
  IOPKFactory* m_archives = nullptr;  // held
  bool m_debugMode = false;
  std::string m_firstFolder;  // "<start>\DebugData\01_First\Flat"
  std::string m_lastFolder;
  std::map<std::string, CFlatData*> m_cache;  // one reference each
};

}  // namespace parts::flat
