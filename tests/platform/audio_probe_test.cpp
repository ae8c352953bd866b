// Opening the sound device where there is none: one line of our own, not the sound libraries' errors.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sdl/openal_audio.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// OpenAL Soft reads its drivers and log level once per process, so each case runs in a process of its
// own (a freshly started copy of the test binary); what it prints on standard error is then compared.
TEST(AudioProbe, NoSoundDeviceSaysSoInOneLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // ALSA with a configuration that defines no device at all: its default PCM cannot open, on a machine
  // with a sound card or without one.
  const fs::path empty = fs::temp_directory_path() / "quillomo-alsa-empty.conf";
  std::ofstream(empty) << "# no devices\n";
  struct Case {
    const char* drivers;
    const char* why;
  };
  for (const Case& c : {Case{"alsa", "ALSA finds no device"}, Case{"nosuchdriver", "no backend at all"}}) {
    EXPECT_EXIT(
        {
          setenv("ALSOFT_DRIVERS", c.drivers, 1);
          setenv("ALSA_CONFIG_PATH", empty.c_str(), 1);
          unsetenv("ALSOFT_LOGLEVEL");
          OpenAlAudio audio(AudioOutput::default_device);
          std::fflush(stderr);
          std::_Exit(audio.has_output() ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "^no sound device: running silent\n$")
        << c.why;
  }
  fs::remove(empty);
}

}  // namespace
}  // namespace qm
