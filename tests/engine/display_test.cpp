#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/display.h"

namespace gp {
namespace {

std::unique_ptr<Rect> rect() { return std::make_unique<Rect>(1, 1, Color{1, 1, 1, 1}); }

// The group against a plain list through a long random mix of inserts (on
// top and below it), raises, releases, adoptions and clears: order, indices
// and sizes agree after every step, however many holes the raises and
// releases have left.
TEST(Group, KeepsItsOrderThroughAnyMixOfChanges) {
  Group g, other;
  std::vector<DisplayObject*> model;
  std::mt19937 rng(5);
  auto pick = [&] { return model[std::uniform_int_distribution<size_t>(0, model.size() - 1)(rng)]; };
  for (int step = 0; step < 20000; ++step) {
    const int op = std::uniform_int_distribution<int>(0, 99)(rng);
    if (model.empty() || op < 30) {
      model.push_back(g.insert(rect()));
    } else if (op < 35) {
      const size_t at = std::uniform_int_distribution<size_t>(0, model.size())(rng);
      auto r = rect();
      model.insert(model.begin() + std::ptrdiff_t(at), r.get());
      g.insertAt(at, std::move(r));
    } else if (op < 65) {
      DisplayObject* o = pick();
      o->toFront();
      std::erase(model, o);
      model.push_back(o);
    } else if (op < 90) {
      DisplayObject* o = pick();
      std::erase(model, o);
      if (op < 80) {
        o->removeSelf();
      } else {
        other.adopt(o);
        ASSERT_EQ(o->parent(), &other);
      }
    } else if (op == 99 && step % 20 == 0) {  // now and then, once the group has grown
      g.clear();
      model.clear();
    }
    ASSERT_EQ(g.size(), model.size()) << "step " << step;
    for (size_t i = 0; i < model.size(); ++i) {
      ASSERT_EQ(g.child(i), model[i]) << "step " << step << " index " << i;
      ASSERT_EQ(g.indexOf(model[i]), int(i)) << "step " << step;
    }
  }
}

TEST(Group, ReleaseAndRaiseIgnoreWhatIsNotAChild) {
  Group g, other;
  DisplayObject* a = g.insert(rect());
  DisplayObject* b = g.insert(rect());
  DisplayObject* elsewhere = other.insert(rect());
  DisplayObject* gone = g.insert(rect());
  gone->removeSelf();
  EXPECT_EQ(g.release(elsewhere), nullptr);
  EXPECT_EQ(g.release(gone), nullptr);  // never dereferenced
  g.raise(elsewhere);
  g.raise(gone);
  EXPECT_EQ(g.indexOf(gone), -1);
  EXPECT_EQ(g.size(), 2u);
  EXPECT_EQ(g.child(0), a);
  EXPECT_EQ(g.child(1), b);
  EXPECT_EQ(elsewhere->parent(), &other);
}

}  // namespace
}  // namespace gp
