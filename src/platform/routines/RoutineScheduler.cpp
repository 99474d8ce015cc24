/*
 * Drives started routines from wait to wait. Start runs a routine up to its first wait, and later
 * the fixed-step and frame passes resume the ones whose wait has ended. Routines can start or stop
 * others while they run, so Kill marks a task finished and walking_ postpones Compact until the
 * outermost pass is over. Tasks are held by pointer, so a reference to one survives growth of the
 * list.
 */
#include "platform/routines/RoutineScheduler.h"

#include <algorithm>
#include <cassert>

#include "platform/routines/Clock.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
  Clear();
}

RoutineHandle RoutineScheduler::Start(OwnerKey owner, Routine routine) {
  if (!routine.valid() || routine.done()) return {};
  auto task = std::make_unique<RoutineTask>();
  task->id = nextId_++;
  task->scheduler = this;
  task->owner = owner;
  task->root = std::move(routine);
  task->root.handle().promise().task = task.get();
  task->leaf = task->root.handle();
  RoutineTask& ref = *task;
  // Copied now, because a routine that ends before its first wait may be compacted away, taking
  // ref with it.
  RoutineHandle handle{ref.id};
  tasks_.push_back(std::move(task));
  ++walking_;
  Resume(ref);
  --walking_;
  if (walking_ == 0) Compact();
  return handle;
}

void RoutineScheduler::Resume(RoutineTask& task) {
  assert(!task.running);
  task.running = true;
  task.wait = WaitKind::None;
  task.leaf.resume();
  task.running = false;
  // finished is already set here when the routine was stopped while running; Kill can destroy its
  // frames now that it has suspended.
  if (task.finished || task.root.done()) Kill(task);
}

void RoutineScheduler::Kill(RoutineTask& task) {
  task.finished = true;
  // A routine that stops itself keeps its frames until it has suspended.
  if (task.running) return;
  task.root = Routine();
  task.leaf = {};
  if (walking_ == 0) Compact();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle.valid()) return;
  for (auto& task : tasks_) {
    if (task->id == handle.id && !task->finished) {
      // Kill may compact the list and invalidate the loop's iterator, so the loop must not go on.
      Kill(*task);
      return;
    }
  }
}

void RoutineScheduler::StopAllOwnedBy(OwnerKey owner) {
  ++walking_;
  for (size_t i = 0; i < tasks_.size(); ++i) {
    if (tasks_[i]->owner == owner && !tasks_[i]->finished) Kill(*tasks_[i]);
  }
  --walking_;
  if (walking_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  // Ids start at 1 and are not reused, so a stale or empty handle matches nothing.
  return std::any_of(tasks_.begin(), tasks_.end(),
                     [&](const auto& t) { return t->id == handle.id && !t->finished; });
}

bool RoutineScheduler::WaitEnded(const RoutineTask& task) const {
  // A zero-second wait begun in frame 10 thus ends in frame 11 at the earliest.
  if (task.sinceFrame >= clock_.frameCount()) return false;
  switch (task.wait) {
    case WaitKind::NextFrame:
      return true;
    case WaitKind::GameSeconds:
      return clock_.time() + Clock::kEpsilon >= task.until;
    case WaitKind::RealSeconds:
      return clock_.realtimeSinceStartup() + Clock::kEpsilon >= task.until;
    case WaitKind::FixedStep:
    case WaitKind::None:
      return false;
  }
  return false;
}

void RoutineScheduler::ResumeAfterFixedStep(int64_t stepsCompleted) {
  // Set before resuming: a routine that waits again now records this step and sleeps until the
  // next.
  stepsCompleted_ = stepsCompleted;
  ++walking_;
  size_t count = tasks_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineTask& task = *tasks_[i];
    if (!task.finished && !task.running && task.wait == WaitKind::FixedStep &&
        task.sinceStep < stepsCompleted) {
      Resume(task);
    }
  }
  --walking_;
  if (walking_ == 0) Compact();
}

void RoutineScheduler::ResumeFrameWaits() {
  ++walking_;
  // Routines started during the pass land past count; Start has already run them to their first
  // wait.
  size_t count = tasks_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineTask& task = *tasks_[i];
    if (!task.finished && !task.running && WaitEnded(task)) Resume(task);
  }
  --walking_;
  if (walking_ == 0) Compact();
}

size_t RoutineScheduler::activeCount() const {
  return static_cast<size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->finished; }));
}

void RoutineScheduler::Compact() {
  for (auto& task : tasks_) {
    if (task->finished && !task->running) task->root = Routine();
  }
  std::erase_if(tasks_, [](const auto& t) { return t->finished && !t->running; });
}

void RoutineScheduler::Clear() {
  ++walking_;
  for (auto& task : tasks_) {
    task->finished = true;
    if (!task->running) task->root = Routine();
  }
  --walking_;
  std::erase_if(tasks_, [](const auto& t) { return !t->running; });
}

}  // namespace engine
