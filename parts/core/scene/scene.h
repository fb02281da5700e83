#pragma once
// One complete world of parts: the message list the program polls, the open activities
// and the controller stack with the parts table. The engine holds two; each has its own
// parts, numbers, controllers, messages and activities, and they share the activity
// engine. The world lives in one block of its own, so that loading save data can build a
// whole new one and swap it in only when every record was read.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/core/scene/activity_data.h"
#include "parts/core/scene/activity_engine.h"
#include "parts/core/tree/controller_stack.h"
#include "parts/core/tree/host.h"
#include "parts/core/tree/message_list.h"

namespace parts::core {

// An open activity: the file it was loaded from or last saved to ("" for one made empty
// or from text) and its data.
struct SActivityEntry {
  std::string fileName;
  CActivityData data;
};

// What a scene holds. Everything inside points only at itself (the parts at their table,
// the controllers and parts at the message list), so the block can change owners whole.
struct SSceneWorld {
  explicit SSceneWorld(IPartsHost& host) : stack(host, &messages) {}

  CGUIMessageList messages;
  std::map<std::string, SActivityEntry> activities;
  CGUIControllerStack stack;
};

// Keeps a part in a filtered save (null: every part).
using PartFilter = bool (*)(const CGUIComponent& part);

class CGUIScene {
public:
  CGUIScene(IPartsHost& host, CActivityEngine* activities);
  // Clears the controller stack (every part and controller) and both message lists.
  virtual ~CGUIScene();
  CGUIScene(const CGUIScene&) = delete;
  CGUIScene& operator=(const CGUIScene&) = delete;

  CGUIMessageList& GetMessages() { return m_world->messages; }
  CGUIControllerStack& GetControllers() { return m_world->stack; }
  CGUIComponentList& GetTable() { return m_world->stack.GetTable(); }
  CActivityEngine* GetActivityEngine() const { return m_activityEngine; }
  IPartsHost& GetHost() const { return m_host; }

  // Made on first use; null for numbers of 0 or less.
  CGUIComponent* GetOrCreateComponent(int32_t number) { return GetTable().GetOrCreateComponent(number); }
  // The existing part or null; makes nothing.
  CGUIComponent* FindComponent(int32_t number) const { return m_world->stack.GetTable().FindComponent(number); }
  // True when the part exists afterwards.
  bool MakeComponent(int32_t number) { return GetOrCreateComponent(number) != nullptr; }
  // Null (after the lock line) for a controller's part; else made on first use.
  CGUIComponent* GetUnlockedComponent(int32_t number);
  void ForEachComponent(const PartCallback& callback) const { m_world->stack.ForEachComponent(callback); }
  // -1 when no such part exists (none is made).
  int32_t GetPartsUserValue(int32_t number) const;

  // Activities by name. Each operation that adds one is false when the name is taken.
  CActivityData* FindActivity(const std::string& name);
  const CActivityData* FindActivity(const std::string& name) const;
  bool HasActivity(const std::string& name) const { return FindActivity(name) != nullptr; }
  // "" for a name that is not open.
  std::string GetActivityFileName(const std::string& name) const;
  // An empty activity.
  bool CreateActivity(const std::string& name);
  // One read from activity text (its parts made in this scene).
  bool CreateActivityFromData(const std::string& name, const std::string& text);
  // One read from the activity file through the activity engine.
  bool LoadActivity(const std::string& name, const std::string& fileName);
  // Writes the activity's text to the file (debug mode only); the activity then keeps
  // that file name. False for a name that is not open.
  bool SaveActivity(const std::string& name, const std::string& fileName);
  // The activity's text; false for a name that is not open or a text that cannot be made.
  bool GetActivityText(const std::string& name, std::string& text);
  // False when no activity of that name is open; else its parts' user values are
  // appended (-1 for a part that is gone), its parts that are not a controller's deleted,
  // and it is closed.
  bool CloseActivity(const std::string& name, std::vector<int32_t>& userValues);

  // One frame: the controller stack's update, then the raised messages moved to the end
  // of the queue.
  void Update(const SControllerFrame& frame, const SInputFrame& input);
  // Every part and controller gone, both message lists and the activities emptied.
  void Clear();

  // One part's record (model, view type, view); the part is made on first use. False for
  // numbers of 0 or less or a failed write.
  bool SavePart(int32_t number, fileimage::CFileImageMaker& out);
  bool LoadPart(int32_t number, int32_t version, fileimage::CFileImageAnalyser& in);

  // The scene's part of the whole-state save data, after the version: the controller
  // stack's record (with the parts table's, keeping the parts that pass `keep`), the
  // message queue, the raised messages and the open activities. False when a record
  // cannot be written.
  bool Save(fileimage::CFileImageMaker& out, PartFilter keep) const;
  // Reads the same records (of a save-data version) into this scene, which should be new:
  // the caller loads into a fresh scene and swaps it in on success.
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version);
  // Exchanges everything the scenes hold (both must share the host and activity engine).
  void Swap(CGUIScene& other) { m_world.swap(other.m_world); }

private:
  bool SaveActivities(fileimage::CFileImageMaker& out) const;
  bool LoadActivities(fileimage::CFileImageAnalyser& in, int32_t version);
  void AddActivity(const std::string& name, const std::string& fileName, CActivityData data);

  IPartsHost& m_host;
  CActivityEngine* m_activityEngine;
  std::unique_ptr<SSceneWorld> m_world;
};

}  // namespace parts::core
