/*
 * Lets routines suspend by leaving a note on their task. Each wait object goes through TaskOf,
 * which records the suspended coroutine and the current frame, then adds the kind of wait and any
 * deadline for the scheduler to check. Nested routines pass control straight to each other by
 * returning handles, without the scheduler.
 */
#include "platform/routines/Routine.h"

#include <cassert>

#include "platform/routines/Clock.h"
#include "platform/routines/RoutineScheduler.h"

namespace engine {

coro::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    coro::coroutine_handle<promise_type> h) noexcept {
  coro::coroutine_handle<> next = h.promise().continuation;
  // An outermost routine has no continuation; the no-op handle gives control back to whoever
  // called resume().
  return next ? next : coro::noop_coroutine();
}

coro::coroutine_handle<> Routine::await_suspend(Handle outer) noexcept {
  promise_type& inner = handle_.promise();
  inner.continuation = outer;
  inner.task = outer.promise().task;
  if (inner.task) inner.task->leaf = handle_;
  return handle_;
}

namespace {

RoutineTask& TaskOf(Routine::Handle h) {
  RoutineTask* task = h.promise().task;
  assert(task && "a routine waited without being started");
  // Needed after a nested routine ends: leaf still names the ended one until the outer one waits
  // here.
  task->leaf = h;
  task->sinceFrame = task->scheduler->clock().frameCount();
  return *task;
}

}  // namespace

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const noexcept {
  RoutineTask& task = TaskOf(h);
  task.wait = WaitKind::FixedStep;
  task.sinceStep = task.scheduler->stepsCompleted();
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  TaskOf(h).wait = WaitKind::NextFrame;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  RoutineTask& task = TaskOf(h);
  task.wait = WaitKind::GameSeconds;
  task.until = task.scheduler->clock().time() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
  RoutineTask& task = TaskOf(h);
  task.wait = WaitKind::RealSeconds;
  task.until = task.scheduler->clock().realtimeSinceStartup() + seconds;
}

}  // namespace engine
