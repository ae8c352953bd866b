#include "runtime/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/physics.h"
#include "runtime/handle.h"
#include "support/test_platform.h"

namespace qm {
namespace {

std::vector<std::string> journal;

// A kind that writes every hook it sees into the journal.
class Probe : public Entity {
 public:
  const char* kind() const override { return "Probe"; }
  std::string name = "p";
  void on_timer(int i) override { journal.push_back(name + ".timer" + std::to_string(i)); }
  void on_key(Key) override { journal.push_back(name + ".key"); }
  void on_pressed_over() override { journal.push_back(name + ".pressed_over"); }
  void on_released_over() override { journal.push_back(name + ".released_over"); }
  void on_pressed() override { journal.push_back(name + ".pressed"); }
  void on_released() override { journal.push_back(name + ".released"); }
  void late_update() override { journal.push_back(name + ".late"); }
  void draw() override { journal.push_back(name + ".draw"); }
  void on_destroy() override { journal.push_back(name + ".destroy"); }
  void on_scene_start() override { journal.push_back(name + ".start"); }
  void on_scene_end() override { journal.push_back(name + ".end"); }
  bool hit_test(double px, double py) const override {
    return px >= x - 5 && px <= x + 5 && py >= y - 5 && py <= y + 5;
  }
};
class SubProbe : public Probe {
 public:
  const char* kind() const override { return "SubProbe"; }
};
class Keeper : public Probe {
 public:
  const char* kind() const override { return "Keeper"; }
  bool persistent() const override { return true; }
};

// A button that, like the game's, needs its pressed flag in its release-over hook.
class Button : public Entity {
 public:
  const char* kind() const override { return "Button"; }
  bool pressed = false;
  bool acted = false;
  void on_pressed_over() override { pressed = true; }
  void on_released_over() override { acted = pressed; }
  void on_released() override { pressed = false; }
  bool hit_test(double, double) const override { return true; }
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal.clear();
    world.add_scene("a", colours::black, [](World&) {});
    world.add_scene("b", colours::black, [](World&) {});
    world.start("a");
  }
  test::TestPlatform tp;
  World world{tp.platform()};
};

TEST_F(WorldTest, OneFrameRunsItsStepsInOrder) {
  auto* p = world.create<Probe>(10, 10);
  auto* q = world.create<Probe>(100, 100);
  q->name = "q";
  p->set_timer(2, 1);
  tp.input.key(Key::space);
  tp.input.press(10, 10);
  journal.clear();
  world.run_frame();
  std::vector<std::string> want = {"p.timer2",  "p.key",  "q.key",  "p.pressed_over", "p.pressed",
                                   "q.pressed", "p.late", "q.late", "p.draw",         "q.draw"};
  EXPECT_EQ(journal, want);
}

TEST_F(WorldTest, ReleaseOverAButtonSeesItsPressBeforeTheGlobalReleaseClearsIt) {
  auto* b = world.create<Button>(0, 0);
  tp.input.press(1, 1);
  world.run_frame();
  tp.input.release(1, 1);
  world.run_frame();
  EXPECT_TRUE(b->acted);
  EXPECT_FALSE(b->pressed);
}

TEST_F(WorldTest, DrawOrderIsHigherDepthFirstThenCreationOrder) {
  auto* a = world.create<Probe>(0, 0);
  auto* b = world.create<Probe>(0, 0);
  auto* c = world.create<Probe>(0, 0);
  a->name = "a", b->name = "b", c->name = "c";
  a->depth = -5;
  b->depth = 10;
  c->depth = -5;
  journal.clear();
  world.run_frame();
  std::vector<std::string> draws;
  for (auto& j : journal)
    if (j.size() > 5 && j.substr(j.size() - 5) == ".draw") draws.push_back(j);
  EXPECT_EQ(draws, (std::vector<std::string>{"b.draw", "a.draw", "c.draw"}));
}

class Counter : public Probe {
 public:
  int seen = -1;
  void on_destroy() override {
    seen = world().count<Probe>();
    world().destroy(this);  // a second destroy from inside the hook does nothing
  }
};

TEST_F(WorldTest, ADyingEntityStillCountsAndIsDestroyedOnce) {
  auto* c = world.create<Counter>(0, 0);
  world.create<Probe>(0, 0);
  Handle<Counter> h(c);
  world.destroy(c);
  EXPECT_EQ(c->seen, 2);
  EXPECT_EQ(world.count<Probe>(), 1);
  EXPECT_FALSE(h);
  world.destroy(c);  // later destroys do nothing either
  world.run_frame();
  EXPECT_EQ(world.count<Probe>(), 1);
}

class Destroyer : public Probe {
 public:
  void late_update() override {
    for (Probe* p : world().all<Probe>())
      if (p != this) world().destroy(p);
  }
};

TEST_F(WorldTest, DestroyingOthersWhileIteratingSkipsThem) {
  world.create<Destroyer>(0, 0);
  world.create<Probe>(0, 0)->name = "victim";
  journal.clear();
  world.run_frame();
  for (auto& j : journal) EXPECT_NE(j, "victim.late");
  EXPECT_EQ(world.count<Probe>(), 1);
}

TEST_F(WorldTest, FindAnyTakesTheFirstActiveElseTheFirstSuspendedAndNeverADestroyedOne) {
  EXPECT_EQ(world.find_any<Probe>(), nullptr);
  auto* waiting = world.create<Probe>(0, 0);
  auto* gone = world.create<SubProbe>(0, 0);
  auto* active = world.create<SubProbe>(0, 0);
  world.suspend(waiting);
  world.suspend(gone);
  // An active one wins over an older suspended one, and a kind that extends T counts as T.
  EXPECT_EQ(world.find_any<Probe>(), active);
  world.suspend(active);
  EXPECT_EQ(world.find_any<Probe>(), waiting);  // none active: the first suspended, in creation order
  EXPECT_EQ(world.find_any<SubProbe>(), gone);
  world.destroy(waiting);
  world.destroy(gone);
  EXPECT_EQ(world.find_any<Probe>(), active);
  world.destroy(active);
  EXPECT_EQ(world.find_any<Probe>(), nullptr);
}

TEST_F(WorldTest, SuspendedEntitiesStopAndHideFromQueries) {
  auto* p = world.create<SubProbe>(10, 10);
  p->set_timer(0, 1);
  world.suspend(p);
  tp.input.press(10, 10);
  journal.clear();
  world.run_frame();
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(world.exists<Probe>());
  EXPECT_EQ(world.all_suspended<Probe>().size(), 1u);
  EXPECT_EQ(p->timer(0), 1);  // timers stand still
  world.resume_all();
  world.run_frame();
  EXPECT_EQ(journal.front(), "p.timer0");
}

TEST_F(WorldTest, TimersArmDisarmAndCanBeRead) {
  auto* p = world.create<Probe>(0, 0);
  p->set_timer(1, 3);
  p->set_timer(2, 0);
  p->set_timer(3, -4);
  world.run_frame();
  EXPECT_EQ(p->timer(1), 2);
  EXPECT_EQ(p->timer(2), 0);
  EXPECT_EQ(p->timer(3), 0);
  p->set_timer(1, 1);
  journal.clear();
  world.run_frame();
  EXPECT_EQ(journal.front(), "p.timer1");
  EXPECT_EQ(p->timer(1), 0);
}

TEST_F(WorldTest, AHeldTimerNeitherCountsNorFiresAndGoesOnWhenLetGo) {
  for (int left : {1, 2, 10}) {
    SCOPED_TRACE(left);
    auto* p = world.create<Probe>(0, 0);
    p->set_timer(0, left);
    p->set_timer(1, left);
    p->hold_timer(0, true);
    journal.clear();
    for (int f = 0; f < 20; ++f) world.run_frame();
    EXPECT_EQ(p->timer(0), left);
    EXPECT_TRUE(p->timer_held(0));
    EXPECT_FALSE(p->timer_held(1));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.timer0"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.timer1"), 1);  // the other one counted
    p->set_timer(0, left + 1);  // armed while held: counts from there once let go
    world.run_frame();
    EXPECT_EQ(p->timer(0), left + 1);
    p->hold_timer(0, false);
    journal.clear();
    for (int f = 0; f < left + 1; ++f) world.run_frame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.timer0"), 1);
    world.destroy(p);
  }
}

TEST_F(WorldTest, ATimerArmedDuringTheTimerStepFiresAfterItsFullCount) {
  // Hooks that arm timers not yet visited in this step: another entity's, and a later one of its own.
  struct Arming : Probe {
    Entity* other = nullptr;
    void on_timer(int i) override {
      Probe::on_timer(i);
      if (i == 0) {
        other->set_timer(0, 5);
        set_timer(1, 5);
      }
    }
  };
  auto* a = world.create<Arming>(0, 0);
  auto* b = world.create<Probe>(0, 0);
  a->name = "a";
  b->name = "b";
  a->other = b;
  a->set_timer(0, 1);
  world.run_frame();  // a's timer 0 fires here and arms the others
  for (int frame = 1; frame <= 5; ++frame) {
    journal.clear();
    world.run_frame();
    const bool b_fired = std::find(journal.begin(), journal.end(), "b.timer0") != journal.end();
    const bool a_fired = std::find(journal.begin(), journal.end(), "a.timer1") != journal.end();
    EXPECT_EQ(b_fired, frame == 5) << "frame " << frame;
    EXPECT_EQ(a_fired, frame == 5) << "frame " << frame;
  }
}

TEST_F(WorldTest, DestroyingAKeptScenesEntityRemovesItsBodyFromItsOwnWorld) {
  Material m;
  m.density = 1;
  world.create_physics(32, 0, 100, 10);
  auto* kept = world.create<Probe>(0, 0);
  kept->body = world.physics()->add_circle(0, 0, 10, m, true);
  PhysicsWorld* kept_world = world.physics();
  Handle<Probe> h(kept);
  world.set_keep_intact("a", true);
  world.switch_scene("b");
  world.run_frame();
  world.create_physics(32, 0, 100, 10);
  auto* here = world.create<Probe>(0, 0);
  here->body = world.physics()->add_circle(0, 0, 10, m, true);
  ASSERT_EQ(here->body, kept->body);  // body numbers are per world: the two share one
  ASSERT_TRUE(h);
  world.destroy(h.get());
  EXPECT_TRUE(world.physics()->valid(here->body));
  EXPECT_EQ(world.physics()->body_count(), 1);
  EXPECT_EQ(kept_world->body_count(), 0);
  world.run_frame();
  world.switch_scene("a");
  world.run_frame();
  EXPECT_EQ(world.count<Probe>(), 0);
  EXPECT_EQ(world.physics()->body_count(), 0);
}

TEST_F(WorldTest, QueriesIncludeKindsThatExtendAKind) {
  world.create<Probe>(0, 0);
  world.create<SubProbe>(0, 0);
  EXPECT_EQ(world.count<Probe>(), 2);
  EXPECT_EQ(world.count<SubProbe>(), 1);
  EXPECT_EQ(world.first<SubProbe>()->kind(), std::string("SubProbe"));
}

TEST_F(WorldTest, SceneSwitchHappensAtTheEndOfTheFrame) {
  world.create<Probe>(0, 0)->name = "old";
  world.create<Keeper>(0, 0)->name = "keeper";
  journal.clear();
  world.switch_scene("b");
  EXPECT_EQ(world.scene(), "a");
  world.run_frame();
  EXPECT_EQ(world.scene(), "b");
  // The old scene's entity saw the frame and the scene end but no destruction; the keeper lives on and
  // sees the new scene start.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "old.late"), journal.end());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "old.end"), journal.end());
  EXPECT_EQ(std::find(journal.begin(), journal.end(), "old.destroy"), journal.end());
  EXPECT_EQ(journal.back(), "keeper.start");
  EXPECT_EQ(world.count<Probe>(), 1);
}

TEST_F(WorldTest, AKeptSceneComesBackUnchangedWithItsStartHooksRunAgain) {
  auto* p = world.create<Probe>(7, 8);
  auto* waiting = world.create<Probe>(0, 0);
  waiting->name = "waiting";
  world.suspend(waiting);
  world.create_physics(32, 0, 100, 10);
  Handle<Probe> h(p);
  world.camera_x = 5;
  world.set_keep_intact("a", true);
  world.switch_scene("b");
  world.run_frame();
  EXPECT_EQ(world.count<Probe>(), 0);
  EXPECT_EQ(world.physics(), nullptr);
  EXPECT_EQ(world.camera_x, 0);
  journal.clear();
  world.switch_scene("a");
  world.run_frame();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->x, 7);
  EXPECT_EQ(world.all_suspended<Probe>().size(), 1u);
  EXPECT_NE(world.physics(), nullptr);
  EXPECT_EQ(world.camera_x, 5);
  EXPECT_EQ(journal.back(), "p.start");  // the suspended one's hook does not run
  // Leaving again without the flag builds it afresh next time.
  world.set_keep_intact("a", false);
  world.switch_scene("b");
  world.run_frame();
  world.switch_scene("a");
  world.run_frame();
  EXPECT_FALSE(h);
  EXPECT_EQ(world.count<Probe>(), 0);
}

// Entities whose memory is watched: each one's address is in `living` from its construction to its
// deletion; a second deletion of one is counted.
std::set<const Entity*> living;
int deleted_again = 0;
class Watched : public Probe {
 public:
  Watched() { living.insert(this); }
  ~Watched() override {
    if (living.erase(this) == 0) ++deleted_again;
  }
};
class WatchedKeeper : public Watched {
 public:
  bool persistent() const override { return true; }
};

TEST_F(WorldTest, EachEntityIsDeletedOnceWhenItsLifeEnds) {
  living.clear();
  deleted_again = 0;
  {
    World w{tp.platform()};
    w.add_scene("a", colours::black, [](World& w) { w.create<Watched>(0, 0); });
    w.add_scene("b", colours::black, [](World& w) { w.create<Watched>(0, 0); });
    w.start("a");
    Watched* in_a = w.first<Watched>();
    Watched* gone = w.create<Watched>(0, 0);
    Watched* keeper = w.create<WatchedKeeper>(0, 0);
    ASSERT_EQ(living.size(), 3u);

    // A destroyed entity keeps its memory until the frame ends.
    w.destroy(gone);
    EXPECT_TRUE(living.count(gone));
    w.run_frame();
    EXPECT_FALSE(living.count(gone));

    // A kept scene's entities live on while another scene shows; one destroyed meanwhile is deleted at
    // the end of that frame.
    Watched* also_in_a = w.create<Watched>(0, 0);
    w.set_keep_intact("a", true);
    w.switch_scene("b");
    w.run_frame();
    std::vector<Watched*> shown = w.all<Watched>();  // the keeper, then b's own
    ASSERT_EQ(shown.size(), 2u);
    Watched* in_b = shown[1];
    EXPECT_EQ(living.size(), 4u);
    w.destroy(also_in_a);
    w.run_frame();
    EXPECT_FALSE(living.count(also_in_a));
    EXPECT_TRUE(living.count(in_a));

    // Leaving a scene that is not kept deletes its entities; the kept scene's come back.
    w.switch_scene("a");
    w.run_frame();
    EXPECT_FALSE(living.count(in_b));
    EXPECT_EQ(w.all<Watched>(), (std::vector<Watched*>{in_a, keeper}));
    // Kept again and left: its entities wait in its table while "b" shows when the world ends.
    w.switch_scene("b");
    w.run_frame();
    EXPECT_TRUE(living.count(keeper));
    EXPECT_EQ(living.size(), 3u);  // in_a (kept), the keeper, b's new one
  }
  // The world's end deletes the current scene's, the persistent and the kept scene's entities.
  EXPECT_TRUE(living.empty());
  EXPECT_EQ(deleted_again, 0);
}

TEST_F(WorldTest, PointerLeftFiresOnceWhenThePointerStopsBeingOver) {
  struct Leaver : Probe {
    int left = 0;
    void on_pointer_left() override { ++left; }
  };
  auto* l = world.create<Leaver>(10, 10);
  tp.input.move(10, 10);
  world.run_frame();
  tp.input.move(50, 50);
  world.run_frame();
  world.run_frame();
  EXPECT_EQ(l->left, 1);
  // The entity moving away counts too.
  tp.input.move(50, 50);
  l->x = 50, l->y = 50;
  world.run_frame();
  l->x = 200;
  world.run_frame();
  EXPECT_EQ(l->left, 2);
}

}  // namespace
}  // namespace qm
