#pragma once

#include <memory>
#include <vector>

#include "platform/routines/Coroutine.h"
#include "platform/routines/OwnerKey.h"
#include "platform/routines/Routine.h"

namespace engine {

class Clock;
class RoutineScheduler;

// One started routine: its outermost coroutine and the innermost one currently waiting.
struct RoutineTask {
  uint64_t id = 0;
  RoutineScheduler* scheduler = nullptr;
  OwnerKey owner = 0;
  Routine root;
  coro::coroutine_handle<> leaf;
  WaitKind wait = WaitKind::None;
  double until = 0;        // game or real seconds for the timed waits
  int64_t sinceFrame = 0;  // a wait never ends in the frame it began
  int64_t sinceStep = 0;   // physics steps completed when a fixed-step wait began
  bool running = false;
  bool finished = false;
};

// Runs routines in the order they were started. Stopping a routine destroys its coroutine
// frames (nested ones included) at once, or right after it suspends if it is the one running.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
  ~RoutineScheduler();

  RoutineHandle Start(OwnerKey owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAllOwnedBy(OwnerKey owner);
  bool IsRunning(RoutineHandle handle) const;

  // Step 3: resume routines waiting for the physics step that just completed.
  void ResumeAfterFixedStep(int64_t stepsCompleted);
  // Step 6: resume routines whose frame, game-time or real-time wait has ended.
  void ResumeFrameWaits();

  size_t activeCount() const;
  void Clear();

  const Clock& clock() const { return clock_; }
  int64_t stepsCompleted() const { return stepsCompleted_; }

 private:
  bool WaitEnded(const RoutineTask& task) const;
  void Resume(RoutineTask& task);
  void Kill(RoutineTask& task);
  void Compact();

  const Clock& clock_;
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  uint64_t nextId_ = 1;
  int64_t stepsCompleted_ = 0;
  int walking_ = 0;
};

}  // namespace engine
