#pragma once

#include <memory>

#include "platform/assets/AudioClip.h"
#include "platform/audio/AudioBackend.h"
#include "platform/objects/Component.h"

namespace engine {

class AudioSystem;
template <class T>
class FieldList;

// Plays clips on its object: one main sound (Play, replaced by the next Play, looping when
// `loop` is set) and any number of overlapping one-shots. Disabling the source stops it; with
// `playOnAwake` it plays its clip every time it becomes enabled. A muted source still plays,
// silently, so unmuting it brings the sound back in place.
class AudioSource : public Component {
 public:
  static constexpr const char* kTypeName = "AudioSource";

  static void Reflect(FieldList<AudioSource>& f);

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  // Used by the next Play; what plays now goes on.
  void set_clip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
  bool loop() const { return loop_; }
  // Used by the next Play.
  void set_loop(bool loop) { loop_ = loop; }
  bool mute() const { return mute_; }
  void set_mute(bool mute);
  bool playOnAwake() const { return playOnAwake_; }
  void set_playOnAwake(bool play) { playOnAwake_ = play; }
  float volume() const { return volume_; }
  // Clamped to 0..1.
  void set_volume(float volume);

  void Play();
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.f);
  void Stop();
  bool isPlaying() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioCommand Command(const AudioSystem& audio, std::shared_ptr<const AudioClip> clip) const;
  // The audio system when this source may play now; otherwise null, after a warning (once).
  AudioSystem* Playable(const std::shared_ptr<const AudioClip>& clip);
  void WarnOnce(bool& warned, const char* what);

  std::shared_ptr<const AudioClip> clip_;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  float volume_ = 1.f;
  bool warnedNoClip_ = false;
  bool warnedInactive_ = false;
};

}  // namespace engine
