#include "platform/audio/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/objects/Log.h"

namespace engine {

namespace {

// The game's clips are 22050 Hz mono: mixing in their own format keeps each loaded clip at its
// own size (a 44.1 kHz stereo mix would hold four copies' worth of the music) and SDL's stream
// converts the mix for the device.
constexpr int kDeviceRate = 22050;
constexpr int kDeviceChannels = 1;
constexpr int kChunkFrames = 512;

int MixerVolume(const AudioCommand& command, float volumeScale) {
  if (command.muted) return 0;
  const float v = std::clamp(command.volume * volumeScale, 0.f, 1.f);
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open(Log& log, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // No allowed changes: SDL converts to the real device for us, so every chunk is built for
  // exactly this format.
  if (Mix_OpenAudioDevice(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, kChunkFrames, nullptr, 0) !=
      0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
    error = Mix_GetError();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(kMusicChannel + 1);
  // SDL_mixer marks a paused channel with SDL's tick count, and a mark of 0 reads as "not
  // paused": a pause in the first millisecond of SDL's clock would silently not hold.
  while (SDL_GetTicks64() == 0) SDL_Delay(1);
  return std::unique_ptr<SdlMixerAudioBackend>(
      new SdlMixerAudioBackend(log, rate, format, channels));
}

SdlMixerAudioBackend::SdlMixerAudioBackend(Log& log, int rate, uint16_t format, int channels)
    : log_(log), rate_(rate), format_(format), deviceChannels_(channels) {}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
  Mix_HaltChannel(-1);
  for (auto& [clip, converted] : chunks_) {
    if (converted.chunk) Mix_FreeChunk(converted.chunk);
  }
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudioBackend::Play(const AudioCommand& command) {
  HaltOwnedBy(command.source, true);
  Start(command, true);
}

void SdlMixerAudioBackend::PlayOneShot(const AudioCommand& command) {
  Start(command, false);
}

void SdlMixerAudioBackend::Stop(const AudioCommand& command) {
  HaltOwnedBy(command.source, false);
}

void SdlMixerAudioBackend::SetMuted(const AudioCommand& command) {
  ApplyVolume(command);
}

void SdlMixerAudioBackend::SetVolume(const AudioCommand& command) {
  ApplyVolume(command);
}

bool SdlMixerAudioBackend::IsPlaying(ObjectId source, double /*now*/) const {
  for (int c = 0; c < kChannels; ++c) {
    if (channels_[static_cast<size_t>(c)].owner == source && Mix_Playing(c)) return true;
  }
  return false;
}

void SdlMixerAudioBackend::Release(ObjectId source) {
  HaltOwnedBy(source, false);
}

void SdlMixerAudioBackend::Start(const AudioCommand& command, bool main) {
  if (!command.clip) return;
  Mix_Chunk* chunk = ChunkFor(command.clip);
  if (!chunk) return;
  const bool loops = main && command.loop;
  const int c = FreeChannel(loops);
  if (c < 0) return;  // every channel busy: this sound is dropped, as on any mixer
  Channel& channel = channels_[static_cast<size_t>(c)];
  channel.owner = command.source;
  channel.main = main;
  channel.volumeScale = main ? 1.f : command.volumeScale;
  channel.chunk = chunk;
  // Volume first, so a muted source never leaks a buffer of sound.
  Mix_Volume(c, MixerVolume(command, channel.volumeScale));
  if (Mix_PlayChannel(c, chunk, loops ? -1 : 0) < 0) {
    channel = Channel{};
  } else if (paused_) {
    Mix_Pause(c);
  }
}

void SdlMixerAudioBackend::SetPaused(bool paused) {
  paused_ = paused;
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

void SdlMixerAudioBackend::HaltOwnedBy(ObjectId source, bool mainOnly) {
  for (int c = 0; c < kChannels; ++c) {
    Channel& channel = channels_[static_cast<size_t>(c)];
    if (channel.owner == source && (channel.main || !mainOnly)) {
      Mix_HaltChannel(c);
      channel = Channel{};
    }
  }
}

void SdlMixerAudioBackend::ApplyVolume(const AudioCommand& command) {
  for (int c = 0; c < kChannels; ++c) {
    const Channel& channel = channels_[static_cast<size_t>(c)];
    if (channel.owner == command.source && Mix_Playing(c)) {
      Mix_Volume(c, MixerVolume(command, channel.volumeScale));
    }
  }
}

int SdlMixerAudioBackend::FreeChannel(bool music) const {
  if (music && !Mix_Playing(kMusicChannel)) return kMusicChannel;
  for (int c = kMusicChannel + 1; c < kChannels; ++c) {
    if (!Mix_Playing(c)) return c;
  }
  return -1;
}

Mix_Chunk* SdlMixerAudioBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
  if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
  DropUnusedChunks();
  Converted& converted = chunks_[clip.get()];
  // Holding the clip keeps its address from being reused by another clip while cached.
  converted.clip = clip;
  std::string error;
  if (!Convert(*clip, converted.bytes, error)) {
    log_.Warning("audio: " + clip->path() + ": " + error + "; it stays silent");
    converted.bytes.clear();
    return nullptr;
  }
  // A clip already in the device's format plays from its own samples, which the entry holds.
  auto* bytes = converted.bytes.empty()
                    ? reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip->samples.data()))
                    : converted.bytes.data();
  const size_t size =
      converted.bytes.empty() ? clip->samples.size() * sizeof(int16_t) : converted.bytes.size();
  converted.chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(size));
  if (!converted.chunk) {
    log_.Warning("audio: " + clip->path() + ": " + Mix_GetError() + "; it stays silent");
  }
  return converted.chunk;
}

bool SdlMixerAudioBackend::Convert(const AudioClip& clip, std::vector<uint8_t>& out,
                                   std::string& error) const {
  if (clip.samples.empty() || clip.channels <= 0 || clip.sampleRate <= 0) {
    error = "no samples";
    return false;
  }
  if (clip.channels > UCHAR_MAX) {
    error = "too many channels";
    return false;
  }
  SDL_AudioCVT cvt;
  const int built =
      SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate,
                        format_, static_cast<Uint8>(deviceChannels_), rate_);
  if (built < 0) {
    error = SDL_GetError();
    return false;
  }
  const size_t bytes = clip.samples.size() * sizeof(int16_t);
  const size_t mult = static_cast<size_t>(std::max(cvt.len_mult, 1));
  if (bytes > static_cast<size_t>(INT_MAX) / mult) {
    error = "too long to convert";
    return false;
  }
  out.clear();
  if (built == 0) return true;
  out.resize(bytes * mult);
  std::memcpy(out.data(), clip.samples.data(), bytes);
  cvt.buf = out.data();
  cvt.len = static_cast<int>(bytes);
  if (SDL_ConvertAudio(&cvt) != 0) {
    error = SDL_GetError();
    return false;
  }
  out.resize(static_cast<size_t>(cvt.len_cvt));
  out.shrink_to_fit();  // the conversion needed room for its worst case, not for its result
  return true;
}

void SdlMixerAudioBackend::DropUnusedChunks() {
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    Converted& converted = it->second;
    bool sounding = false;
    for (int c = 0; c < kChannels && converted.chunk; ++c) {
      sounding |= channels_[static_cast<size_t>(c)].chunk == converted.chunk && Mix_Playing(c);
    }
    if (converted.clip.use_count() == 1 && !sounding) {
      if (converted.chunk) Mix_FreeChunk(converted.chunk);
      it = chunks_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
