/*
 * Passes log text to the current engine's log and bool preferences straight to PrefsExt, which
 * keeps both of those headers out of Vexo.h.
 */
#include "core/Vexo.h"

#include "core/PrefsExt.h"
#include "platform/objects/Engine.h"

void Vexo::Write(engine::LogLevel level, std::string text) {
  engine::Engine::current().log().Write(level, std::move(text));
}

void Vexo::SetBool(const std::string& name, bool booleanValue) {
  PrefsExt::SetBool(name, booleanValue);
}
bool Vexo::GetBool(const std::string& name) {
  return PrefsExt::GetBool(name);
}
bool Vexo::GetBool(const std::string& name, bool defaultValue) {
  return PrefsExt::GetBool(name, defaultValue);
}
