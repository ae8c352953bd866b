// The round's words on the game-over screen: its "Words" button opens a list of the accepted words,
// longest first, each with its score and what it means. The list covers the screen (what stood there
// waits suspended until it closes) in pages side by side that the player swipes between, as in the
// shop: the camera follows the finger and eases to the nearest page on release, the Left and Right keys
// step, and dots show the page. Its "Back" button, or the Back key, closes it.
#pragma once

#include <string>
#include <vector>

#include "core/meanings.h"
#include "runtime/handle.h"
#include "ui/widgets.h"

namespace qm {

class objWordListBack;

class objWordList : public Object {
 public:
  struct Entry {
    std::string word;
    double score = -1;  // below 0: not known
    WordMeaning meaning;
    std::string lines;  // the meaning as drawn, broken into lines
    double top = 0;     // where the entry starts on its page, and its page
    int page = 0;
  };

  const char* kind() const override { return "objWordList"; }
  void describe(FieldSink& out) const override;
  void on_create() override;
  void late_update() override;
  void on_key(Key key) override;
  void on_pressed() override;
  void on_released() override;
  void draw() override;

  // Closes the list: what it covered comes back as it was.
  void close();

  std::vector<Entry> entries;
  int page = 0, pages = 1;
  bool pressed = false;
  double press_camera_x = 0, press_pointer_x = 0;
  Handle<objWordListBack> back_button;

 private:
  // Breaks every meaning into lines and deals the entries out to pages.
  void lay_out();
  std::vector<Handle<Entity>> covered_;
};

// "Words" on the game-over screen.
class objWordsButton : public objButton {
 public:
  const char* kind() const override { return "objWordsButton"; }
  void on_create() override;

 protected:
  void act() override;
};

// The list's "Back".
class objWordListBack : public objButton {
 public:
  const char* kind() const override { return "objWordListBack"; }
  void on_create() override;

 protected:
  void act() override;
};

// The round's accepted words, longest first (words of one length in the order they were played), with
// their scores.
std::vector<objWordList::Entry> round_words(const Globals& g);

}  // namespace qm
