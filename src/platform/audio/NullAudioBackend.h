#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioEntry.h"

namespace engine {

// The backend without a sound device: it plays nothing, records every request, and keeps time
// so a clip of length L started at T counts as playing until T + L (for ever when it loops).
class NullAudioBackend final : public AudioBackend {
 public:
  static constexpr size_t kDefaultCapacity = 2000;

  explicit NullAudioBackend(size_t capacity = kDefaultCapacity);

  void Play(const AudioCommand& command) override;
  void PlayOneShot(const AudioCommand& command) override;
  void Stop(const AudioCommand& command) override;
  void SetMuted(const AudioCommand& command) override;
  void SetVolume(const AudioCommand& /*command*/) override {}
  bool IsPlaying(ObjectId source, double now) const override;
  void Release(ObjectId source) override;

  // Oldest first; only the newest `capacity` entries are kept.
  const std::deque<AudioEntry>& entries() const { return entries_; }
  void ClearEntries() { entries_.clear(); }
  // Entries pushed out by newer ones since the start.
  uint64_t droppedEntries() const { return dropped_; }
  // Sounds of every source still sounding at `now`, one-shots counted one by one.
  int activeVoices(double now) const;

 private:
  struct Voices {
    bool main = false;
    bool mainLoops = false;
    double mainEnd = 0;
    std::vector<double> oneShotEnds;
  };
  static uint64_t Key(ObjectId id) { return (uint64_t{id.index} << 32) | id.generation; }
  void Record(const AudioCommand& command, AudioEntryKind kind);

  size_t capacity_;
  uint64_t dropped_ = 0;
  std::deque<AudioEntry> entries_;
  std::unordered_map<uint64_t, Voices> voices_;
};

}  // namespace engine
