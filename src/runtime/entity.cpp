/*
 * Sets the timer counts and bit masks that World::run_frame reads, and gives the default hit test.
 */
#include "runtime/entity.h"

#include "platform/renderer.h"
#include "runtime/world.h"

namespace qm {

void Entity::set_timer(int i, int frames) {
  timers_.at(i) = frames > 0 ? frames : 0;
  // Unmarked, timer 5 armed with 1 from on_timer(2) would fire in the same pass.
  if (world_ && world_->counting_timers()) fresh_timers_ |= 1u << i;
}

void Entity::hold_timer(int i, bool held) {
  (void)timers_.at(i);
  if (held)
    held_timers_ |= 1u << i;
  else
    held_timers_ &= ~(1u << i);
}

bool Entity::hit_test(double px, double py) const {
  return hit_area && hit_area->hit(px, py, x, y, hit_xscale, hit_yscale, image_angle);
}

}  // namespace qm
