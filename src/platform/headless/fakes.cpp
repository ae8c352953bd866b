/*
 * Logs questions and leaderboard requests in public lists, while their answers wait in private
 * queues until take_events hands them over. A question is settled by a call to answer or
 * close_question, but a score request answers itself after a countdown.
 */
#include "platform/headless/fakes.h"

namespace qm {

int FakeDevice::question(const std::string& text) {
  int id = next_id_++;
  questions.push_back({id, text, true});
  return id;
}

bool FakeDevice::answer(bool yes) {
  // Questions stand in the order asked, so the first pending one is the oldest; settled ones stay
  // in the list as a record.
  for (auto& q : questions) {
    if (q.pending) {
      q.pending = false;
      AsyncEvent ev;
      ev.kind = AsyncEvent::Kind::question;
      ev.id = q.id;
      ev.yes = yes;
      events_.push_back(ev);
      return true;
    }
  }
  return false;
}

bool FakeDevice::close_question() {
  for (auto& q : questions) {
    if (q.pending) {
      q.pending = false;
      AsyncEvent ev;
      ev.kind = AsyncEvent::Kind::question;
      ev.id = q.id;
      ev.closed = true;
      events_.push_back(ev);
      return true;
    }
  }
  return false;
}

bool FakeDevice::question_pending() const {
  for (const auto& q : questions)
    if (q.pending) return true;
  return false;
}

std::vector<AsyncEvent> FakeDevice::take_events() {
  std::vector<AsyncEvent> out;
  out.swap(events_);
  return out;
}

void FakeGameServices::request_entries(const std::string& leaderboard, int first, int last, int filter) {
  requests.push_back(leaderboard + " " + std::to_string(first) + " " + std::to_string(last) + " " +
                     std::to_string(filter));
  // The board's top entry is the best score this player posted to it (nobody else plays here).
  double top = 0;
  // Scores of zero or less never raise the top, so a board without posts answers 0.
  for (const auto& [lb, score] : scores)
    if (lb == leaderboard && score > top) top = score;
  AsyncEvent ev;
  ev.kind = AsyncEvent::Kind::services;
  ev.leaderboard = leaderboard;
  ev.score = top;
  pending_.push_back({ev, kAnswerDelay});
}

// Called once a frame: answers whose delay has run out arrive, oldest first.
std::vector<AsyncEvent> FakeGameServices::take_events() {
  std::vector<AsyncEvent> out;
  std::vector<Pending> still;
  for (Pending& p : pending_) {
    // The count drops once per call, so a delay of 10 delivers on the tenth call after the
    // request.
    if (--p.frames_left <= 0)
      out.push_back(p.event);
    else
      still.push_back(p);
  }
  pending_.swap(still);
  return out;
}

}  // namespace qm
