/*
 * Reads animation states from JSON and checks them as it goes. The list reader calls the state
 * reader for each element, which hands tracks and events to their own readers, and each returns
 * false at the first error after reporting it through ReadContext. Scope objects name the place
 * being read, so their lifetimes decide which path an error carries. What passes has non-empty
 * keys in time order, sorted events, and no key or event past the state's length.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "platform/animation/AnimationProperties.h"
#include "platform/assets/FieldCodec.h"

namespace engine {

namespace {

using nlohmann::json;

// Stream formatting keeps messages short: 0.5 prints as "0.5", where std::to_string gives
// "0.500000".
std::string Seconds(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Refuses any field outside the allowed list, so a misspelt optional field such as "lop" is an
// error instead of a setting silently left at its default.
bool CheckFields(const json& j, std::initializer_list<std::string_view> allowed, const char* what,
                 ReadContext& ctx) {
  if (!j.is_object()) return ctx.Fail("expected an object");
  for (const auto& [key, value] : j.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      ReadContext::Scope at(ctx, key);
      return ctx.Fail("unknown field \"" + key + "\" of " + what);
    }
  }
  return true;
}

bool Require(const json& j, const char* field, const char* what, ReadContext& ctx) {
  if (j.contains(field)) return true;
  return ctx.Fail(std::string(what) + " needs \"" + field + "\"");
}

bool ReadTime(const json& j, float& out, ReadContext& ctx) {
  if (!FieldCodec<float>::Read(j, out, ctx)) return false;
  if (out < 0) return ctx.Fail("time " + Seconds(out) + " is before the start (0)");
  return true;
}

// Clears all four components first, so those beyond the arity stay zero. With arity 3, [1, 2, 3]
// becomes (1, 2, 3, 0), while [1, 2] fails on its size.
bool ReadValue(const json& j, const std::string& property, int arity, glm::vec4& out,
               ReadContext& ctx) {
  out = glm::vec4(0.f);
  if (arity == 1) {
    if (j.is_boolean()) {
      out.x = j.get<bool>() ? 1.f : 0.f;
      return true;
    }
    if (!j.is_number()) return ctx.Fail(property + " takes a number");
    return FieldCodec<float>::Read(j, out.x, ctx);
  }
  if (!j.is_array() || j.size() != static_cast<size_t>(arity)) {
    return ctx.Fail(property + " takes an array of " + std::to_string(arity) + " numbers");
  }
  for (int i = 0; i < arity; ++i) {
    ReadContext::Scope at(ctx, std::to_string(i));
    if (!FieldCodec<float>::Read(j[static_cast<size_t>(i)], out[i], ctx)) return false;
  }
  return true;
}

}  // namespace

bool FieldCodec<AnimationTrack>::Read(const json& j, AnimationTrack& out, ReadContext& ctx) {
  if (!CheckFields(j, {"path", "property", "keys"}, "a track", ctx)) return false;
  out = {};
  if (j.contains("path")) {
    ReadContext::Scope at(ctx, "path");
    if (!FieldCodec<std::string>::Read(j["path"], out.path, ctx)) return false;
  }
  if (!Require(j, "property", "a track", ctx) || !Require(j, "keys", "a track", ctx)) {
    return false;
  }
  // Declared outside the block because the keys below need its arity, while the "property" scope
  // must end before they are read, or their errors would carry the wrong path.
  const AnimationProperty* property = nullptr;
  {
    ReadContext::Scope at(ctx, "property");
    if (!FieldCodec<std::string>::Read(j["property"], out.property, ctx)) return false;
    property = AnimationProperties::Find(out.property);
    // The name has to be registered before the template is read; an unknown one fails the load
    // here.
    if (!property) {
      return ctx.Fail("unknown animation property \"" + out.property +
                      "\" (known: " + AnimationProperties::Names() + ")");
    }
  }
  ReadContext::Scope at(ctx, "keys");
  const json& keys = j["keys"];
  if (!keys.is_array() || keys.empty()) return ctx.Fail("expected a non-empty array of keys");
  out.keys.resize(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    ReadContext::Scope item(ctx, std::to_string(i));
    const json& key = keys[i];
    if (!key.is_array() || key.size() != 2) return ctx.Fail("expected a key [time, value]");
    AnimationKey& k = out.keys[i];
    {
      ReadContext::Scope time(ctx, "0");
      if (!ReadTime(key[0], k.time, ctx)) return false;
      // Equal times pass, which allows a jump: with keys at 0, 0.5, 0.5 and 1, playback blends
      // towards the first 0.5 key and continues from the second.
      if (i > 0 && k.time < out.keys[i - 1].time) {
        return ctx.Fail("key time " + Seconds(k.time) + " comes before the previous key's " +
                        Seconds(out.keys[i - 1].time));
      }
    }
    ReadContext::Scope value(ctx, "1");
    if (!ReadValue(key[1], out.property, property->arity, k.value, ctx)) return false;
  }
  return true;
}

bool FieldCodec<AnimationEvent>::Read(const json& j, AnimationEvent& out, ReadContext& ctx) {
  if (!CheckFields(j, {"time", "message"}, "an event", ctx)) return false;
  out = {};
  if (!Require(j, "time", "an event", ctx) || !Require(j, "message", "an event", ctx)) {
    return false;
  }
  {
    ReadContext::Scope at(ctx, "time");
    if (!ReadTime(j["time"], out.time, ctx)) return false;
  }
  ReadContext::Scope at(ctx, "message");
  if (!FieldCodec<std::string>::Read(j["message"], out.message, ctx)) return false;
  if (out.message.empty()) return ctx.Fail("an event needs a message name");
  return true;
}

bool FieldCodec<AnimationClip>::Read(const json& j, AnimationClip& out, ReadContext& ctx) {
  if (!CheckFields(j, {"name", "length", "loop", "tracks", "events"}, "a state", ctx)) {
    return false;
  }
  out = {};
  if (!Require(j, "name", "a state", ctx)) return false;
  {
    ReadContext::Scope at(ctx, "name");
    if (!FieldCodec<std::string>::Read(j["name"], out.name, ctx)) return false;
    if (out.name.empty()) return ctx.Fail("a state needs a non-empty name");
  }
  if (j.contains("loop")) {
    ReadContext::Scope at(ctx, "loop");
    if (!FieldCodec<bool>::Read(j["loop"], out.loop, ctx)) return false;
  }
  if (j.contains("tracks")) {
    ReadContext::Scope at(ctx, "tracks");
    if (!FieldCodec<std::vector<AnimationTrack>>::Read(j["tracks"], out.tracks, ctx)) return false;
  }
  if (j.contains("events")) {
    ReadContext::Scope at(ctx, "events");
    if (!FieldCodec<std::vector<AnimationEvent>>::Read(j["events"], out.events, ctx)) return false;
  }
  // The latest key or event sets the default length: a last key at 0.5 and an event at 0.8 give
  // 0.8. Taking back() is valid because the track reader has refused empty key lists and keys out
  // of order.
  float last = 0;
  for (const AnimationTrack& t : out.tracks) last = std::max(last, t.keys.back().time);
  for (const AnimationEvent& e : out.events) last = std::max(last, e.time);
  if (!j.contains("length")) {
    out.length = last;
  } else {
    {
      ReadContext::Scope at(ctx, "length");
      if (!FieldCodec<float>::Read(j["length"], out.length, ctx)) return false;
      if (out.length < 0) return ctx.Fail("a state's length cannot be negative");
    }
    const std::string past = " is past the state's length " + Seconds(out.length);
    for (size_t t = 0; t < out.tracks.size(); ++t) {
      const auto& keys = out.tracks[t].keys;
      // Keys are in time order, so checking the last one covers the whole track.
      if (keys.back().time <= out.length) continue;
      // These scopes build the path to the offending number, for example tracks, 0, keys, 1, 0 for
      // the time of the second key in the first track.
      ReadContext::Scope tracks(ctx, "tracks");
      ReadContext::Scope track(ctx, std::to_string(t));
      ReadContext::Scope list(ctx, "keys");
      ReadContext::Scope key(ctx, std::to_string(keys.size() - 1));
      ReadContext::Scope time(ctx, "0");
      return ctx.Fail("key time " + Seconds(keys.back().time) + past);
    }
    for (size_t e = 0; e < out.events.size(); ++e) {
      if (out.events[e].time <= out.length) continue;
      ReadContext::Scope events(ctx, "events");
      ReadContext::Scope event(ctx, std::to_string(e));
      ReadContext::Scope time(ctx, "time");
      return ctx.Fail("event time " + Seconds(out.events[e].time) + past);
    }
  }
  // Sorted only after the length check, so the index in an error still matches the event's place
  // in the template. The sort is stable, so events at the same time keep their written order.
  std::stable_sort(
      out.events.begin(), out.events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return true;
}

bool FieldCodec<std::vector<AnimationClip>>::Read(const json& j, std::vector<AnimationClip>& out,
                                                  ReadContext& ctx) {
  if (!j.is_array()) return ctx.Fail("expected an array of states");
  out.clear();
  out.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    ReadContext::Scope at(ctx, std::to_string(i));
    if (!FieldCodec<AnimationClip>::Read(j[i], out[i], ctx)) return false;
    // Compares with the states already read, so the error lands on the later duplicate: "Open",
    // "Close", "Open" fails at index 2.
    for (size_t k = 0; k < i; ++k) {
      if (out[k].name == out[i].name) {
        ReadContext::Scope name(ctx, "name");
        return ctx.Fail("a second state named \"" + out[i].name + "\"");
      }
    }
  }
  return true;
}

}  // namespace engine
