/*
 * Shows one modal alert at a time and gives the chosen button's number to its callback. showAlert
 * keeps the title, text and buttons as JSON in alert_, and buildAlertPanel lays out the panel on
 * alertLayer_ from that. A button's release queues answerAlert, which checks the number and ends
 * in closeAlert. Buttons count from 1; an alert replaced by a newer one is answered with 0.
 */
#include "engine/engine.h"

#include <algorithm>

#include "engine/engine_parts.h"

namespace gp {

// --- alerts ----------------------------------------------------------------------

void Engine::showAlert(const std::string& title, const std::string& text, std::vector<std::string> buttons,
                       std::function<void(int)> answer) {
  if (buttons.size() > 3) buttons.resize(3);
  if (alert_) closeAlert(0);  // a new alert replaces an open one
  cancelAllFocus();  // the panel takes every touch: their owners hear so now
  alert_ = std::make_unique<Alert>();
  alert_->info = {{"title", title}, {"text", text}, {"buttons", buttons}};
  alert_->answer = std::move(answer);
  trace({{"event", "alert"}, {"title", title}, {"text", text}, {"buttons", buttons}});
  buildAlertPanel();
}

const nlohmann::json* Engine::currentAlert() const { return alert_ ? &alert_->info : nullptr; }

void Engine::buildAlertPanel() {
  alertLayer_->clear();
  const Letterbox& b = box_;
  const double visW = outW_ / b.scale, visH = outH_ / b.scale;
  // One unit larger than the visible area on each side, so no edge is left uncovered.
  auto shade = newRect(visW + 2, visH + 2, {0, 0, 0, 0.45});
  shade->setAnchor(0, 0);
  shade->setPosition(b.left() - 1, b.top() - 1);
  shade->setTouchHandler([](const TouchEvent&) { return true; });  // modal: swallow everything
  alertLayer_->insert(std::move(shade));

  const auto& info = alert_->info;
  const std::vector<std::string> buttons = info["buttons"];
  const double panelW = 300;
  auto title = newText(info["title"].get<std::string>(), 17, {0.1, 0.1, 0.12, 1}, panelW - 30);
  auto body = newText(info["text"].get<std::string>(), 13, {0.2, 0.2, 0.24, 1}, panelW - 30);
  const double btnH = 34;
  // Buttons side by side while every label fits at four fifths of its size or
  // more; otherwise one button a row, full width. A label is shrunk to fit.
  std::vector<std::unique_ptr<Text>> labels;
  for (const std::string& b : buttons) labels.push_back(newText(b, 14, {1, 1, 1, 1}));
  // At least 1, so an alert without buttons doesn't divide by zero below.
  const size_t n = std::max<size_t>(1, buttons.size());
  // Two buttons get (300 - 24 - 8) / 2 = 134 units each, three get about 86.7.
  const double gap = 8, rowW = (panelW - 24 - gap * double(n - 1)) / double(n);
  bool stacked = false;
  // One label too wide stacks them all: with two buttons the limit is 124 / 0.8 = 155 units.
  for (const auto& l : labels) stacked |= l->width() * 0.8 > rowW - 10;
  const double bw = stacked ? panelW - 24 : rowW;
  const size_t rows = stacked ? buttons.size() : 1;
  const double buttonsH = double(rows) * btnH + double(rows - 1) * gap;
  const double panelH = 18 + title->height() + 10 + body->height() + 16 + buttonsH + 12;
  const double top = 160 - panelH / 2;

  auto panel = newRect(panelW, panelH, {0.97, 0.97, 0.98, 1});
  panel->setPosition(240, 160);
  alertLayer_->insert(std::move(panel));
  title->setAnchor(0.5, 0);
  title->setPosition(240, top + 18);
  const double bodyY = top + 18 + title->height() + 10;
  body->setAnchor(0.5, 0);
  body->setPosition(240, bodyY);
  alertLayer_->insert(std::move(title));
  alertLayer_->insert(std::move(body));

  const double firstY = top + panelH - 12 - buttonsH + btnH / 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    // Two buttons in a row have their centres at 169 and 311, evenly about the panel's middle at
    // 240.
    const double bx = stacked ? 240 : 240 - panelW / 2 + 12 + bw / 2 + double(i) * (bw + gap);
    const double by = stacked ? firstY + double(i) * (btnH + gap) : firstY;
    auto btn = newRect(bw, btnH, {0.30, 0.56, 0.90, 1});
    btn->setPosition(bx, by);
    const int index = int(i) + 1;
    Rect* raw = btn.get();
    btn->setTouchHandler([this, raw, index](const TouchEvent& e) {
      if (e.phase == TouchPhase::Began) {
        raw->alpha = 0.6;
        setFocus(raw, e.id);
      } else if (e.phase == TouchPhase::Ended) {
        // Only a release of the touch that pressed this button answers.
        const bool pressedHere = focusOf(e.id) == raw;
        // The focus was read above, because releasing it here would lose who held it.
        raw->alpha = 1;
        releaseFocus(e.id);
        if (pressedHere && raw->contains({e.x, e.y})) {
          // Put off until this handler has returned: answering clears the layer that owns this
          // button.
          after(0, [this, index] { answerAlert(index); });
        }
      } else if (e.phase == TouchPhase::Cancelled) {
        raw->alpha = 1;
        releaseFocus(e.id);
      }
      return true;
    });
    alertLayer_->insert(std::move(btn));
    auto& label = labels[i];
    // In a 134-unit button a label 140 wide is scaled by 124 / 140, about 0.89.
    if (label->width() > bw - 10) label->setScale((bw - 10) / label->width());
    label->setPosition(bx, by);
    alertLayer_->insert(std::move(label));
  }
}

void Engine::closeAlert(int index) {
  // The alert is taken out and its panel cleared before the callback runs, so a callback that
  // opens another alert finds alert_ empty and its new panel isn't wiped.
  std::unique_ptr<Alert> a = std::move(alert_);
  alertLayer_->clear();
  if (a && a->answer) a->answer(index);
}

void Engine::answerAlert(int index) {
  // A queued answer can arrive after its alert has closed.
  if (!alert_) return;
  const int n = int(alert_->info["buttons"].size());
  if (index < 0 || index > n) return;
  closeAlert(index);
}

}  // namespace gp
