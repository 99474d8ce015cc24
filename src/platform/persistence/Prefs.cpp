#include "platform/persistence/Prefs.h"

#include "platform/objects/Engine.h"
#include "platform/persistence/PrefsStore.h"

namespace engine {

namespace {
PrefsStore& P() {
  return Engine::current().Get<engine::PrefsStore>();
}
}  // namespace

int Prefs::GetInt(const std::string& key, int defaultValue) {
  return P().GetInt(key, defaultValue);
}
float Prefs::GetFloat(const std::string& key, float defaultValue) {
  return P().GetFloat(key, defaultValue);
}
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  return P().GetString(key, defaultValue);
}
void Prefs::SetInt(const std::string& key, int value) {
  P().SetInt(key, value);
}
void Prefs::SetFloat(const std::string& key, float value) {
  P().SetFloat(key, value);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
  P().SetString(key, value);
}
bool Prefs::HasKey(const std::string& key) {
  return P().HasKey(key);
}
bool Prefs::IsString(const std::string& key) {
  return P().IsString(key);
}
std::string Prefs::ToText(const std::string& key) {
  return P().ToText(key);
}
void Prefs::DeleteKey(const std::string& key) {
  P().DeleteKey(key);
}
void Prefs::DeleteAll() {
  P().DeleteAll();
}
std::string Prefs::KeepAside(const std::string& base, const std::string& text) {
  return P().KeepAside(base, text);
}
bool Prefs::Save() {
  return P().Save();
}

bool Prefs::EnsureOpen() {
  return P().EnsureOpen();
}

}  // namespace engine
