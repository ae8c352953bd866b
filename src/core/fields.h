// A kind's state as it shows itself to whoever looks in from outside the game: the simulator's `state`
// and the browser test's hook. Each kind names its fields once, in its `describe` (see core/object.h),
// and each reader turns what it is told into its own answer, so no reader keeps a copy of a kind's
// fields that could drift from the kind.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace qm {

class FieldSink {
 public:
  virtual ~FieldSink() = default;

  // One field. Inside a list the name is empty.
  virtual void boolean(std::string_view name, bool value) = 0;
  virtual void integer(std::string_view name, long long value) = 0;
  virtual void real(std::string_view name, double value) = 0;
  virtual void text(std::string_view name, std::string_view value) = 0;
  virtual void none(std::string_view name) = 0;
  // A group of named fields or a list of unnamed ones, each closed by end().
  virtual void begin_group(std::string_view name) = 0;
  virtual void begin_list(std::string_view name) = 0;
  virtual void end() = 0;

  // Any field by its C++ type: whole numbers stay whole and reals stay real, as readers show them.
  template <class T>
  FieldSink& operator()(std::string_view name, const T& value) {
    if constexpr (std::is_same_v<T, bool>)
      boolean(name, value);
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
      integer(name, static_cast<long long>(value));
    else if constexpr (std::is_floating_point_v<T>)
      real(name, static_cast<double>(value));
    else
      text(name, std::string_view(value));
    return *this;
  }
};

// Where a tap presses a control: the rectangle's centre and size, in scene pixels.
struct PressBox {
  double cx = 0, cy = 0, w = 0, h = 0;
};

class Entity;

// The pressable rectangle of an entity's hit image (unturned), for controls pressed by their sprite;
// false when it has none.
bool sprite_press_box(const Entity& e, PressBox* out);

struct Settings;
struct Stats;
struct Globals;

// The settings file's fields, the lifetime statistics' fields, and the rest of the game's globals (the
// dictionary and the round's log by their sizes and contents elsewhere: not here).
void describe(const Settings& settings, FieldSink& out);
void describe(const Stats& stats, FieldSink& out);
void describe(const Globals& globals, FieldSink& out);

}  // namespace qm
