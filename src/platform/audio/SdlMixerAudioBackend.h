#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class Log;

// Plays through SDL_mixer on the default sound device. Clips are converted once to the device
// format and kept while someone still holds them. Every sound gets its own mixer channel, so
// sounds overlap; channel 0 is kept for looping sounds (music) so a burst of effects cannot take
// the last channel from it.
class SdlMixerAudioBackend final : public AudioBackend {
 public:
  static constexpr int kChannels = 16;
  static constexpr int kMusicChannel = 0;

  // Null, with the reason in `error`, when no device can be opened.
  static std::unique_ptr<SdlMixerAudioBackend> Open(Log& log, std::string& error);
  ~SdlMixerAudioBackend() override;
  SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
  SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

  void Play(const AudioCommand& command) override;
  void PlayOneShot(const AudioCommand& command) override;
  void Stop(const AudioCommand& command) override;
  void SetMuted(const AudioCommand& command) override;
  void SetVolume(const AudioCommand& command) override;
  bool IsPlaying(ObjectId source, double now) const override;
  void Release(ObjectId source) override;

  // Holds every channel where it is; sounds started while paused start held.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

 private:
  struct Channel {
    ObjectId owner;
    bool main = false;
    float volumeScale = 1.f;
    Mix_Chunk* chunk = nullptr;
  };
  struct Converted {
    std::shared_ptr<const AudioClip> clip;
    std::vector<uint8_t> bytes;  // converted samples, or none: the clip's own play as they are
    Mix_Chunk* chunk = nullptr;  // null when the clip could not be converted
  };

  SdlMixerAudioBackend(Log& log, int rate, uint16_t format, int channels);
  void Start(const AudioCommand& command, bool main);
  void HaltOwnedBy(ObjectId source, bool mainOnly);
  void ApplyVolume(const AudioCommand& command);
  int FreeChannel(bool music) const;
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
  bool Convert(const AudioClip& clip, std::vector<uint8_t>& out, std::string& error) const;
  void DropUnusedChunks();

  Log& log_;
  int rate_;
  uint16_t format_;
  int deviceChannels_;
  std::array<Channel, kChannels> channels_{};
  std::unordered_map<const AudioClip*, Converted> chunks_;
  bool paused_ = false;
};

}  // namespace engine
