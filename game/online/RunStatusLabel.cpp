/*
 * Keeps a label's text in step with the latest run, while a coroutine that lives from OnEnable to
 * OnDisable asks about a pending one.
 */
#include "game/online/RunStatusLabel.h"

#include <algorithm>
#include <memory>

#include "game/online/RunChecks.h"

void RunStatusLabel::OnEnable() {
  if (!polling_) polling_ = StartCoroutine(Poll());
}

void RunStatusLabel::OnDisable() {
  if (polling_) StopCoroutine(*polling_);
  polling_.reset();
}

void RunStatusLabel::Update() {
  ui::Label* text = label.get();
  if (!text) return;
  const std::string now = RunChecks::Describe(RunChecks::Latest());
  if (text->text() != now) text->SetText(now);
  // Equal means the caption is wrong: active with no text, or hidden with some.
  if (caption && caption->activeSelf() == now.empty()) caption->SetActive(!now.empty());
}

engine::Coroutine RunStatusLabel::Poll() {
  float wait = RunChecks::kFirstPollSeconds;
  for (;;) {
    co_await engine::WaitUntil([] { return RunChecks::Latest().status == RunChecks::Status::Pending; });
    co_await engine::WaitForSecondsRealtime(wait);
    answered_ = std::make_shared<bool>(false);
    RunChecks::AskStatus([answered = answered_] { *answered = true; });
    co_await engine::WaitUntil([this] { return *answered_; });
    // The waits run 1, 2, 4, 8, 16, then 30 seconds.
    wait = std::min(wait * 2, RunChecks::kLastPollSeconds);
  }
}
