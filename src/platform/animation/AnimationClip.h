#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/objects/FieldList.h"

namespace engine {

// One key of a track: a time in seconds from the state's start and a value (only as many
// components as the track's property takes are used).
struct AnimationKey {
  float time = 0;
  glm::vec4 value{0.f};
};

// Keys for one property of one object. `path` names the object below the animator's own
// ("" is the animator's object itself); it is looked up when the state starts.
struct AnimationTrack {
  std::string path;
  std::string property;
  std::vector<AnimationKey> keys;  // in time order
};

// A message sent to the components of the animator's object when the state passes `time`.
struct AnimationEvent {
  float time = 0;
  std::string message;
};

// A named state of an Animator and its clip. In a template:
//   {"name": "Close", "length": 0.5, "loop": false,
//    "tracks": [{"path": "Panel", "property": "localScale",
//                "keys": [[0, [1, 1, 1]], [0.5, [0, 0, 0]]]}],
//    "events": [{"time": 0.5, "message": "OnClosed"}]}
// A key's value is a number for one-component properties (true/false also read as 1/0) and an
// array otherwise. Without "length" the state lasts until its last key or event.
struct AnimationClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // in time order
};

template <>
struct FieldCodec<AnimationTrack> {
  static bool Read(const nlohmann::json& j, AnimationTrack& out, ReadContext& ctx);
};

template <>
struct FieldCodec<AnimationEvent> {
  static bool Read(const nlohmann::json& j, AnimationEvent& out, ReadContext& ctx);
};

template <>
struct FieldCodec<AnimationClip> {
  static bool Read(const nlohmann::json& j, AnimationClip& out, ReadContext& ctx);
};

// A list of states: as any list, and no two may share a name.
template <>
struct FieldCodec<std::vector<AnimationClip>> {
  static bool Read(const nlohmann::json& j, std::vector<AnimationClip>& out, ReadContext& ctx);
};

}  // namespace engine
