// A platform of headless stand-ins for tests of the runtime itself (no files, no SDL).
#pragma once

#include "platform/headless/fakes.h"
#include "platform/headless/null_renderer.h"
#include "platform/headless/recording_audio.h"
#include "platform/storage.h"
#include "runtime/world.h"

namespace qm::test {

struct TestPlatform {
  NullRenderer renderer{320, 480};
  RecordingAudio audio;
  QueuedInput input;
  FolderStorage storage{"/tmp/quillomo-test-unused"};
  FakeDevice device;
  FakeGameServices services;
  FakeAdverts adverts;
  Platform platform() { return Platform{renderer, audio, input, storage, device, services, adverts}; }
};

}  // namespace qm::test
