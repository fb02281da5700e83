#pragma once
// The engine side of the "PartsEngine" library for tests, fuzzers and benchmarks: two scenes
// over the parts core with a fixed-size host, a per-frame update that runs both scenes and
// queues their raised messages (with a hook that runs in the middle of it), and a record of
// the thumbnail and flat-sound requests. It hands itself to the library while it lives.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "parts/api/library_engine.h"
#include "testsupport/parts/fake_parts_host.h"

namespace testsupport::parts {

class FakeLibraryEngine : public ::parts::api::IPartsLibraryEngine {
public:
  FakeLibraryEngine() { ::parts::api::SetLibraryEngine(this); }
  ~FakeLibraryEngine()
  {
    if (::parts::api::GetLibraryEngine() == this) ::parts::api::SetLibraryEngine(nullptr);
  }
  FakeLibraryEngine(const FakeLibraryEngine&) = delete;
  FakeLibraryEngine& operator=(const FakeLibraryEngine&) = delete;

  ::parts::core::CGUIControllerStack& GetSceneA() override { return sceneA; }
  ::parts::core::CGUIMessageList& GetSceneAMessages() override { return messagesA; }
  ::parts::core::CGUIControllerStack* GetSceneB() override { return &sceneB; }
  ::parts::core::CGUIMessageList* GetSceneBMessages() override { return &messagesB; }
  void UpdateFrame(const ::parts::core::SControllerFrame& frame) override
  {
    frames.push_back(frame);
    sceneB.UpdateAll(frame, input);
    messagesB.MoveRaisedToQueue();
    if (duringUpdate) duringUpdate();
    sceneA.UpdateAll(frame, input);
    messagesA.MoveRaisedToQueue();
  }
  bool SaveThumbnail(const std::string& fileName, int32_t width) override
  {
    thumbnails.push_back({fileName, width});
    return thumbnailResult;
  }
  void StopFlatSounds() override { ++flatSoundStops; }

  struct Thumbnail {
    std::string fileName;
    int32_t width = 0;
  };

  FakePartsHost host;
  ::parts::core::CGUIMessageList messagesA;
  ::parts::core::CGUIMessageList messagesB;
  ::parts::core::CGUIControllerStack sceneA{host, &messagesA};
  ::parts::core::CGUIControllerStack sceneB{host, &messagesB};
  ::parts::core::SInputFrame input;
  std::function<void()> duringUpdate;
  std::vector<::parts::core::SControllerFrame> frames;
  std::vector<Thumbnail> thumbnails;
  bool thumbnailResult = true;
  int32_t flatSoundStops = 0;
};

}  // namespace testsupport::parts
