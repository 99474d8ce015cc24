#pragma once

#include <functional>

#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"

class Chronos;

struct ChronosState {
  engine::Ref<Chronos> instance;
  bool chronosInit = false;
};

// Runs an action once after a delay of game time or of real time, as a routine on a hidden
// holder object made on first use. A pending action cannot be cancelled.
class Chronos : public engine::Component {
 public:
  using Action = std::function<void()>;

  static void WaitOnSecond(Action act, float delay);
  static void WaitOnRealtimeSecond(Action act, float delay);
  static void CheckInit();

  static Chronos* instance();
  static void set_instance(Chronos* value);
  static bool chronosInit();

  void Awake() override;
  // Called just before each delayed action; notes the first one.
  void IsInitDone();

 private:
  engine::Routine _WaitOnSecond(Action act, float delay);
  engine::Routine _WaitOnRealtimeSecond(Action act, float delay);
};
