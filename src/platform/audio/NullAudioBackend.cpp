/*
 * Stands in for a sound device by arithmetic alone. Play, PlayOneShot, Stop and SetMuted append to
 * a bounded log, while voices_ keeps the end times of each source's sounds. Nothing expires by
 * itself: IsPlaying and activeVoices compare the stored ends with the time the caller passes in.
 */
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>

#include "platform/routines/Clock.h"

namespace engine {

namespace {

// The end itself is already silent: a sound started at 2.0 with length 1.5 is over at 3.5.
bool Sounding(double end, double now) {
  return now + Clock::kEpsilon < end;
}

}  // namespace

// At least 1, because Record pops the front when full and a capacity of 0 would pop an empty
// deque.
NullAudioBackend::NullAudioBackend(size_t capacity) : capacity_(std::max<size_t>(capacity, 1)) {}

void NullAudioBackend::Record(const AudioCommand& command, AudioEntryKind kind) {
  if (entries_.size() >= capacity_) {
    entries_.pop_front();
    ++dropped_;
  }
  AudioEntry& e = entries_.emplace_back();
  e.time = command.time;
  e.source = std::string(command.sourceName);
  if (command.clip) e.clip = command.clip->path();
  e.kind = kind;
  e.loop = command.loop;
  e.muted = command.muted;
  e.volume = command.volume * command.volumeScale;
}

void NullAudioBackend::Play(const AudioCommand& command) {
  Record(command, AudioEntryKind::Play);
  Voices& v = voices_[Key(command.source)];
  // Only the main sound is overwritten; one-shots of the same source run on.
  v.main = true;
  v.mainLoops = command.loop;
  v.mainEnd = command.time + (command.clip ? command.clip->length() : 0.0);
}

void NullAudioBackend::PlayOneShot(const AudioCommand& command) {
  Record(command, AudioEntryKind::OneShot);
  Voices& v = voices_[Key(command.source)];
  const double now = command.time;
  // Ended one-shots are pruned only here, which keeps the list from growing with each shot fired.
  std::erase_if(v.oneShotEnds, [now](double end) { return !Sounding(end, now); });
  v.oneShotEnds.push_back(now + (command.clip ? command.clip->length() : 0.0));
}

void NullAudioBackend::Stop(const AudioCommand& command) {
  Record(command, AudioEntryKind::Stop);
  voices_.erase(Key(command.source));
}

void NullAudioBackend::SetMuted(const AudioCommand& command) {
  // No voice changes, so a muted sound keeps its end time and still counts as playing.
  Record(command, AudioEntryKind::Mute);
}

bool NullAudioBackend::IsPlaying(ObjectId source, double now) const {
  auto it = voices_.find(Key(source));
  if (it == voices_.end()) return false;
  const Voices& v = it->second;
  if (v.main && (v.mainLoops || Sounding(v.mainEnd, now))) return true;
  return std::any_of(v.oneShotEnds.begin(), v.oneShotEnds.end(),
                     [now](double end) { return Sounding(end, now); });
}

void NullAudioBackend::Release(ObjectId source) {
  // Forgets the source like Stop, but leaves no log entry.
  voices_.erase(Key(source));
}

int NullAudioBackend::activeVoices(double now) const {
  int count = 0;
  for (const auto& [key, v] : voices_) {
    if (v.main && (v.mainLoops || Sounding(v.mainEnd, now))) ++count;
    count += static_cast<int>(std::count_if(v.oneShotEnds.begin(), v.oneShotEnds.end(),
                                            [now](double end) { return Sounding(end, now); }));
  }
  return count;
}

}  // namespace engine
