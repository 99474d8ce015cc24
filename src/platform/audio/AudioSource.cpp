/*
 * Turns calls and lifecycle events of an audio source into commands for the audio backend. Command
 * takes a snapshot of the source's settings, Playable filters requests to play, and Audio looks
 * the system up on each use, so without an engine or audio system the requests are dropped.
 * Playing needs a clip and an active, enabled source; stopping needs neither.
 */
#include "platform/audio/AudioSource.h"

#include <sstream>
#include <string>

#include "platform/assets/FieldCodec.h"
#include "platform/audio/AudioSystem.h"
#include "platform/objects/Engine.h"
#include "platform/objects/GameObject.h"

namespace engine {

namespace {

AudioSystem* Audio() {
  return Engine::hasCurrent() ? Engine::current().FindSystem<AudioSystem>() : nullptr;
}

float Clamp01(float v) {
  if (!(v > 0.f)) return 0.f;  // NaN too
  return v < 1.f ? v : 1.f;
}

}  // namespace

// Templates find fields by these names, so renaming one breaks the content that uses it.
void AudioSource::Reflect(FieldList<AudioSource>& f) {
  f.Field("clip", &AudioSource::clip_)
      .Field("loop", &AudioSource::loop_)
      .Field("mute", &AudioSource::mute_)
      .Field("playOnAwake", &AudioSource::playOnAwake_)
      .Field("volume", &AudioSource::volume_);
}

void AudioSource::set_mute(bool mute) {
  if (mute_ == mute) return;
  mute_ = mute;
  // Before Awake only the field changes; a later Play carries the new state in its command.
  AudioSystem* audio = awoken() ? Audio() : nullptr;
  if (audio) audio->backend().SetMuted(Command(*audio, clip_));
}

void AudioSource::set_volume(float volume) {
  // Clamped before the comparison, so setting 1.5 on a source already at 1 sends nothing.
  volume = Clamp01(volume);
  if (volume_ == volume) return;
  volume_ = volume;
  AudioSystem* audio = awoken() ? Audio() : nullptr;
  if (audio) audio->backend().SetVolume(Command(*audio, clip_));
}

void AudioSource::Play() {
  if (AudioSystem* audio = Playable(clip_)) audio->backend().Play(Command(*audio, clip_));
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
  AudioSystem* audio = Playable(clip);
  if (!audio) return;
  AudioCommand command = Command(*audio, clip);
  command.loop = false;  // one-shots never loop
  command.volumeScale = Clamp01(volumeScale);
  audio->backend().PlayOneShot(command);
}

void AudioSource::Stop() {
  if (AudioSystem* audio = Audio()) audio->backend().Stop(Command(*audio, clip_));
}

bool AudioSource::isPlaying() const {
  AudioSystem* audio = Audio();
  return audio && audio->backend().IsPlaying(id(), audio->now());
}

void AudioSource::Awake() {
  // Templates write the field directly, past the setter's clamp.
  const float clamped = Clamp01(volume_);
  if (clamped != volume_) {
    std::ostringstream text;
    text << "AudioSource on \"" << gameObject().path() << "\": volume " << volume_
         << " is outside 0..1, using " << clamped;
    Engine::current().log().Warning(text.str());
    volume_ = clamped;
  }
}

void AudioSource::OnEnable() {
  // A source waiting for its clip to be set from code is not a mistake.
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  // A silent source sends no stop, so disabling it leaves no needless command.
  if (isPlaying()) Stop();
}

void AudioSource::OnDestroy() {
  if (AudioSystem* audio = Audio()) audio->backend().Release(id());
}

// sourceName is a view, not a copy, so the command is meant for immediate use.
AudioCommand AudioSource::Command(const AudioSystem& audio,
                                  std::shared_ptr<const AudioClip> clip) const {
  AudioCommand command;
  command.source = id();
  command.sourceName = name();
  command.clip = std::move(clip);
  command.loop = loop_;
  command.muted = mute_;
  command.volume = volume_;
  command.time = audio.now();
  return command;
}

// Null means do not play. A missing clip or inactive source also warns, each with its own flag, so
// one warning does not suppress the other.
AudioSystem* AudioSource::Playable(const std::shared_ptr<const AudioClip>& clip) {
  if (!clip) {
    WarnOnce(warnedNoClip_, "asked to play without a clip");
    return nullptr;
  }
  if (!isActiveAndEnabled()) {
    WarnOnce(warnedInactive_, "cannot play while disabled or inactive");
    return nullptr;
  }
  return Audio();
}

void AudioSource::WarnOnce(bool& warned, const char* what) {
  // Without an engine the flag stays unset, so the warning can still appear later.
  if (warned || !Engine::hasCurrent()) return;
  warned = true;
  Engine::current().log().Warning("AudioSource on \"" + gameObject().path() + "\": " + what);
}

}  // namespace engine
