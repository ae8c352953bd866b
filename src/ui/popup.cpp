/*
 * Runs the modal dialog from opening to closing. Creation centres the box, pauses a round and
 * starts a timer; the timer measures the text and makes the OK button, and draw then eases the box
 * to that size with the button on its edge. Releasing OK destroys the pop-ups, and each one's
 * destruction resumes the round and removes its own button.
 */
#include "ui/popup.h"

#include "core/depths.h"
#include "core/fields.h"
#include "core/helpers.h"
#include "core/sounds.h"
#include "effects/feedback.h"
#include "platform/renderer.h"

namespace qm {

// --- objOkButton ------------------------------------------------------------------------------------

void objOkButton::on_create() {
  objButton::on_create();
  depth = depth::ok_button;
}

// Does not call the base version, which refuses a press while a pop-up is open and would leave
// this button dead.
void objOkButton::on_pressed_over() {
  audio_play(game(), sndClickDown, 1);
  pressed = true;
}

void objOkButton::on_released_over() {
  audio_play(game(), sndClickUp, 1);
  end_all_shakes(game());
  if (!pressed) return;
  for (objPopUp* p : game().all<objPopUp>()) game().destroy(p);
}

// --- objPopUp ---------------------------------------------------------------------------------------

void objPopUp::on_create() {
  Game& gm = game();
  depth = depth::popup;
  font = g().fonts.statsFont;
  // Wherever the creator put it, it opens on the middle of the screen.
  x = gm.camera_x + W() / 2;
  y = gm.camera_y + H() / 2;
  // A round waits while the player reads. Without a pause button the round is already paused or over.
  if (gm.scene() == Scene::play) gm.pause_round_for_dialog();
  set_timer(0, 1);
}

void objPopUp::on_timer(int index) {
  if (index != 0) return;
  Renderer& r = gfx();
  r.set_font(font);
  // Sizes are halves, measured from the centre. At scale 1 a body 200 wide and 80 high gives 100 +
  // 12 = 112 and (80 + 120) / 2 = 100.
  twidth = r.text_width(body) / 2 + 12 * scale();
  theight = (r.text_height(body) + 120 * scale()) / 2;
  auto* ok = game().create<objOkButton>(x, y);
  ok->text = button;
  buttonId = ok;
}

void objPopUp::draw() {
  Game& gm = game();
  Renderer& r = gfx();
  width = smooth_move(width, twidth, 0.3);
  height = smooth_move(height, theight, 0.3);
  // The handle is empty until the timer has made the button.
  if (objOkButton* ok = buttonId.get()) {
    ok->x = x;
    ok->y = y + height - 15 * scale();
  }
  r.set_colour(colours::black);
  r.set_alpha(0.6);
  r.rect(gm.camera_x, gm.camera_y, gm.camera_x + W(), gm.camera_y + H());
  r.set_alpha(0.95);
  r.roundrect(x - width, y - height, x + width, y + height);
  r.set_colour(colours::white);
  r.set_alpha(1);
  r.set_font(font);
  r.text(x, y, body);
  r.set_font(g().fonts.buttonFont);
  r.text(x, y - height + 25 * scale(), title);
}

void objPopUp::on_destroy() {
  Game& gm = game();
  if (gm.scene() == Scene::play) gm.resume_round();
  if (objOkButton* ok = buttonId.get()) gm.destroy(ok);
}

void objPopUp::describe(FieldSink& out) const { out("title", title)("body", body)("button", button); }

}  // namespace qm
