/*
 * Maps each entry kind to its text name; a value outside the enum falls through to "play".
 */
#include "platform/audio/AudioEntry.h"

namespace engine {

std::string_view AudioEntryKindName(AudioEntryKind kind) {
  switch (kind) {
    case AudioEntryKind::Play:
      return "play";
    case AudioEntryKind::OneShot:
      return "oneShot";
    case AudioEntryKind::Stop:
      return "stop";
    case AudioEntryKind::Mute:
      return "mute";
  }
  return "play";
}

}  // namespace engine
