#pragma once

namespace engine {

// The analytics platform. It is local only: it notes that it was started and sends nothing
// anywhere.
class Analytics {
 public:
  static void Initialize();
  static bool initialized();
  static int initializeCount();
};

}  // namespace engine
