// Switch play in a puzzle: the waiting pieces are highlighted one after
// another at the parents' pace; a press of the switch (space, return or a
// gamepad's A) sends the highlighted piece gliding to its place, where it is
// released as a dropped piece is. Once every piece is in, the show's bubbles
// on the screen are highlighted in turn and a press pops the lit one as a
// tap on it does. Touches keep working: a finger simply takes over the piece
// it presses, or pops the bubble it touches.
#pragma once

#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "kit/hooks.h"
#include "kit/switch_highlight.h"

namespace gp::puzzle {

class PuzzleScene;
struct Piece;

inline constexpr const char* kTick = kit::kTickSound;
// Frames a chosen piece takes to glide to its place.
inline constexpr int kFlightFrames = 15;

using kit::directStep;
using kit::isNextKey;
using kit::isSwitchKey;

class SwitchScan {
 public:
  explicit SwitchScan(PuzzleScene& scene);
  ~SwitchScan();

  // Hooks the key listener and the per-frame step and highlights the first piece.
  void start();
  // Unhooks everything and hides the highlight.
  void stop();

  // 1-based index of the highlighted piece; 0: none.
  int highlighted() const;
  // 1-based index of the piece gliding to its place; 0: none.
  int flying() const { return flying_ + 1; }
  int paceFrames() const { return paceFrames_; }
  // 1-based index of the piece being carried between the places; 0: none.
  int carried() const { return placing_ + 1; }
  // 1-based index of the piece whose place the carried piece is over; 0: none.
  int place() const { return placing_ < 0 ? 0 : placeOrder_[size_t(placeCursor_)] + 1; }
  // True once a "next" key or an arrow has been pressed: no timer any more.
  bool byHand() const { return byHand_; }
  // Number of the highlighted bubble (1-based, in order of making); 0: none.
  int litBubble() const { return bubble_ + 1; }
  // The outline; null until something has been highlighted.
  const DisplayObject* highlight() const { return highlight_.outline(); }

 private:
  bool onKey(const KeyEvent& e);
  void step();
  void choose();
  // The next waiting piece after the highlighted one (or after `from`).
  void advance(int from, int dir = 1);
  // Direct play: carries the lit piece to the places; steps between them; drops it.
  void carry();
  void stepPlace(int dir);
  void drop();
  void fly();
  void showHighlight();
  void hideHighlight();
  bool waiting(const Piece& p) const;
  // The show's bubbles: the lit one follows its bubble, and the scan jumps
  // on when it pops or leaves the screen.
  void stepBubbles();
  void nextBubble(int from, int dir = 1);
  bool onScreen(int bubble, int frames = 0) const;
  void pop();

  PuzzleScene& scene_;
  Engine& engine_;
  kit::Hooks hooks_;
  std::vector<int> order_;  // piece slots in reading order of the tray
  int cursor_ = -1;         // into order_; -1: nothing highlighted
  int64_t stepFrame_ = 0;  // frame of the last step
  int paceFrames_ = 60;
  int flying_ = -1;         // piece slot
  int flightFrame_ = 0;
  Vec2 flightFrom_;
  int shownFrames_ = 0;     // frames the current highlight has been shown
  bool byHand_ = false;
  bool direct_ = false;     // arrows were used: a choice carries the piece to the places
  std::vector<int> placeOrder_;  // piece slots in reading order of their places
  int placing_ = -1;        // piece slot being carried
  int placeCursor_ = 0;     // into placeOrder_
  int bubble_ = -1;         // into the scene's bubbles; -1: none lit
  kit::SwitchHighlight highlight_;
  WeakRef<Picture> shadow_;
};

}  // namespace gp::puzzle
