// A reference to an entity that is kept across frames. It reads as null once the entity is destroyed.
#pragma once

#include "runtime/world.h"

namespace qm {

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* e) : id_(e ? e->id() : 0), world_(e ? &e->world() : nullptr) {}  // NOLINT: implicit on purpose
  T* get() const {
    if (!world_ || id_ == 0) return nullptr;
    return dynamic_cast<T*>(world_->find(id_));
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  EntityId id() const { return id_; }
  bool operator==(const Handle& o) const { return id_ == o.id_; }
  bool refers_to(const Entity* e) const { return e && id_ == e->id(); }

 private:
  EntityId id_ = 0;
  World* world_ = nullptr;
};

}  // namespace qm
