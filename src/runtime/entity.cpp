#include "runtime/entity.h"

#include "platform/renderer.h"

namespace qm {

bool Entity::hit_test(double px, double py) const {
  return mask && mask->hit(px, py, x, y, image_xscale, image_yscale, image_angle);
}

}  // namespace qm
