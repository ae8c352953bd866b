/*
 * Copies each draw note into the frame being built, then publishes that frame when it ends.
 */
#include "platform/headless/draw_recorder.h"

namespace qm {

void DrawRecorder::drawn(const DrawNote& note) {
  DrawCall& c = current_.emplace_back();
  c.op = note.op;
  c.x = note.x;
  c.y = note.y;
  c.colour = note.colour;
  c.alpha = note.alpha;
  if (note.sprite) c.sprite = note.sprite->name;
  c.frame = note.frame;
  c.text = note.text;
  if (note.font) c.font = note.font->name;
  c.args.assign(note.args.begin(), note.args.end());
  c.target = note.target;
}

void DrawRecorder::frame_ended() {
  // Swapping keeps both vectors' storage in use; the older frame now in current_ is then emptied.
  last_.swap(current_);
  current_.clear();
}

}  // namespace qm
