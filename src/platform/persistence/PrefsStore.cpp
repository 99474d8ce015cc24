#include "platform/persistence/PrefsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/objects/NumberText.h"
#include "platform/objects/Quote.h"
#include "platform/persistence/AtomicFile.h"
#include "platform/persistence/KeptAside.h"

namespace engine {

namespace {

using Json = nlohmann::json;

constexpr const char* kFileName = "prefs.json";

std::string ErrnoText(int err) {
  return std::generic_category().message(err);
}

// Keys can be anything, so messages show a short, escaped form.
std::string QuoteKey(const std::string& key) {
  constexpr std::size_t kShown = 64;
  std::string shown =
      Json(key.substr(0, kShown)).dump(-1, ' ', false, Json::error_handler_t::replace);
  return key.size() > kShown ? shown + "..." : shown;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;   // overlong
      if (c == 0xED) high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;   // overlong
      if (c == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// The double written for a float: its shortest decimal form ("0.1", not "0.10000000149011612"),
// unless that would not read back as exactly the same float.
double FloatForFile(float value) {
  char text[32];
  auto [end, error] = ToChars(text, text + sizeof text, value);
  if (error == std::errc()) {
    double shortest = 0;
    auto parsed = FromChars(text, end, shortest);
    if (parsed.ec == std::errc() && std::fabs(shortest) <= std::numeric_limits<float>::max() &&
        static_cast<float>(shortest) == value) {
      return shortest;
    }
  }
  return value;
}

// Reads one flat object of ints, floats and strings straight into the store. A value of another
// kind under a key is dropped, and skipped without being built up in memory; anything else odd
// refuses the whole file.
struct PrefsReader {
  using Values = std::map<std::string, std::variant<int, float, std::string>>;

  Values& out;
  std::string problem;
  // 0 before the top object, 1 inside it, more inside a value being dropped.
  int depth = 0;
  std::string current_key;
  std::vector<std::string> dropped;  // each as `"key" (what it was)`

  bool Refuse(std::string text) {
    problem = std::move(text);
    return false;
  }
  bool TopIs(const char* kind) {
    return Refuse(std::string("is not a JSON object (the top level is ") + kind + ")");
  }
  bool Drop(const std::string& why) {
    out.erase(current_key);
    dropped.push_back(QuoteKey(current_key) + " (" + why + ")");
    return true;
  }
  bool Value(const char* kind) {
    if (depth == 0) return TopIs(kind);
    return depth == 1 ? Drop(kind) : true;
  }
  template <class T>
  bool Put(T value, const char* kind) {
    if (depth != 1) return Value(kind);
    out.insert_or_assign(current_key, std::move(value));
    return true;
  }
  bool TooLarge(const std::string& number, const char* what) {
    if (depth != 1) return Value("a number");
    return Drop(number + " does not fit in " + what);
  }
  bool Open(const char* kind) {
    if (depth == 1) Drop(kind);
    ++depth;
    return true;
  }

  bool null() { return Value("null"); }
  bool boolean(bool) { return Value("a boolean"); }
  bool number_integer(Json::number_integer_t value) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
      return TooLarge(std::to_string(value), "an integer");
    }
    return Put(static_cast<int>(value), "a number");
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    if (value > static_cast<Json::number_unsigned_t>(std::numeric_limits<int>::max())) {
      return TooLarge(std::to_string(value), "an integer");
    }
    return Put(static_cast<int>(value), "a number");
  }
  bool number_float(Json::number_float_t value, const std::string& text) {
    // The parser hands over integers too long for 64 bits as doubles.
    if (text.find_first_of(".eE") == std::string::npos) return TooLarge(text, "an integer");
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
      return TooLarge(text, "a float");
    }
    return Put(static_cast<float>(value), "a number");
  }
  bool string(std::string& value) { return Put(std::move(value), "a string"); }
  bool binary(Json::binary_t&) { return Value("binary data"); }
  bool start_object(std::size_t) { return Open("an object"); }
  bool key(std::string& name) {
    if (depth == 1) current_key = std::move(name);
    return true;
  }
  bool end_object() {
    --depth;
    return true;
  }
  bool start_array(std::size_t) { return depth == 0 ? TopIs("an array") : Open("an array"); }
  bool end_array() {
    --depth;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    std::string text = error.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (!text.empty() && text[0] == '[') {
      std::size_t close = text.find("] ");
      if (close != std::string::npos) text.erase(0, close + 2);
    }
    return Refuse("is not valid JSON (" + text + ")");
  }
};

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

void RemoveExpired(const std::filesystem::path& folder, const std::string& base,
                   const std::vector<std::string>& inUse) {
  for (const std::string& old : KeptAside::Expired(base, inUse)) {
    std::error_code error;
    std::filesystem::remove(folder / old, error);
  }
}

}  // namespace

PrefsStore::PrefsStore(Log& log, FileOps& ops) : log_(log), ops_(ops) {}

bool PrefsStore::Open(const std::filesystem::path& dataDir) {
  values_.clear();
  keep_file_reason_.clear();
  save_failing_ = false;
  file_.clear();
  if (dataDir.empty()) {
    log_.Warning("preferences: no data folder given; keeping preferences in memory only");
    return false;
  }
  file_ = dataDir / kFileName;
  std::error_code error;
  std::filesystem::create_directories(dataDir, error);
  if (error) {
    log_.Warning("cannot create the data folder " + Quote(dataDir) + " (" + error.message() +
                 "); starting with empty preferences");
    return false;
  }
  Values loaded;
  if (!Load(loaded)) return false;
  values_ = std::move(loaded);
  return true;
}

void PrefsStore::OpenWhenReady(std::filesystem::path dataDir, std::function<bool()> folderReady) {
  waiting_dir_ = std::move(dataDir);
  folder_ready_ = std::move(folderReady);
}

bool PrefsStore::EnsureOpen() {
  if (!folder_ready_) return true;
  if (!folder_ready_()) return false;
  folder_ready_ = nullptr;
  Open(waiting_dir_);
  return true;
}

bool PrefsStore::Load(Values& out) {
  // Non-blocking so that a FIFO in the file's place cannot hang the game; plain files ignore it.
  const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) return true;
    KeepUnreadable(err);
    return false;
  }
  std::uintmax_t size = 0;
  std::string text;
  if (!CheckFile(fd, size) || !ReadFile(fd, size, text)) return false;
  return Parse(text, out);
}

void PrefsStore::KeepUnreadable(int err) {
  keep_file_reason_ = Quote(file_) + " exists but could not be read (" + ErrnoText(err) + ")";
  log_.Warning("cannot read preferences file " + Quote(file_) + " (" + ErrnoText(err) +
               "); starting with empty preferences and leaving the file untouched");
}

bool PrefsStore::CheckFile(int fd, std::uintmax_t& size) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    bool directory = S_ISDIR(info.st_mode);
    ::close(fd);
    if (directory) {
      // A later Save fails on it by itself, and succeeds again if the folder is removed.
      log_.Warning("preferences file " + Quote(file_) +
                   " is a directory, not a file; starting with empty preferences");
    } else {
      keep_file_reason_ = Quote(file_) + " is not a regular file";
      log_.Warning("preferences file " + Quote(file_) +
                   " is not a regular file; starting with empty preferences and leaving it "
                   "untouched");
    }
    return false;
  }
  size = static_cast<std::uintmax_t>(info.st_size);
  if (size > kMaxFileBytes) {
    ::close(fd);
    MoveAside("is too large (" + std::to_string(size) + " bytes; the limit is " +
              std::to_string(kMaxFileBytes) + ")");
    return false;
  }
  return true;
}

bool PrefsStore::ReadFile(int fd, std::uintmax_t size, std::string& text) {
  // One byte of headroom tells a file that grew past the limit since fstat.
  text.assign(static_cast<std::size_t>(size) + 1, '\0');
  std::size_t used = 0;
  for (;;) {
    if (used == text.size()) {
      if (text.size() > kMaxFileBytes) break;
      text.resize(std::min(text.size() * 2, kMaxFileBytes + 1));
    }
    ssize_t n = ::read(fd, text.data() + used, text.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      KeepUnreadable(err);
      return false;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (used > kMaxFileBytes) {
    MoveAside("is too large (over " + std::to_string(kMaxFileBytes) + " bytes)");
    return false;
  }
  text.resize(used);
  return true;
}

bool PrefsStore::Parse(const std::string& text, Values& out) {
  PrefsReader reader{out, {}, 0, {}, {}};
  if (!Json::sax_parse(text, &reader, Json::input_format_t::json, true)) {
    out.clear();
    MoveAside(reader.problem.empty() ? std::string("could not be parsed") : reader.problem);
    return false;
  }
  if (!reader.dropped.empty()) CopyAside(text, reader.dropped, out.size());
  return true;
}

// The readable keys stay in the store and the file stays where it is until the next save: the
// whole text is copied aside first, so the dropped values are not lost with it.
void PrefsStore::CopyAside(const std::string& text, const std::vector<std::string>& dropped,
                           std::size_t kept) {
  std::string list;
  for (std::size_t i = 0; i < dropped.size() && i < kMaxListed; ++i) {
    list += (i ? ", " : "") + dropped[i];
  }
  if (dropped.size() > kMaxListed) {
    list += " and " + std::to_string(dropped.size() - kMaxListed) + " more";
  }
  const std::string problem = "has values that are not an integer, float or string: " + list;
  const std::filesystem::path folder = file_.parent_path();
  const std::string base = file_.filename().string() + ".corrupt";
  std::vector<std::string> inUse = FolderEntries(folder);
  const std::filesystem::path aside = folder / KeptAside::NextName(base, inUse);
  std::string error;
  if (!AtomicFile(ops_).Write(aside, text, error)) {
    keep_file_reason_ = Quote(file_) + " " + problem + " and could not be copied aside";
    log_.Warning("preferences file " + Quote(file_) + " " + problem + "; dropped them and kept " +
                 std::to_string(kept) + " other keys, but the file could not be copied aside (" +
                 error + ") so it is left untouched");
    return;
  }
  log_.Warning("preferences file " + Quote(file_) + " " + problem + "; dropped them, kept " +
               std::to_string(kept) + " other keys, and copied the file to " + Quote(aside));
  inUse.push_back(aside.filename().string());
  RemoveExpired(folder, base, inUse);
}

void PrefsStore::MoveAside(const std::string& problem) {
  const std::filesystem::path folder = file_.parent_path();
  const std::string base = file_.filename().string() + ".corrupt";
  std::vector<std::string> inUse = FolderEntries(folder);
  const std::filesystem::path aside = folder / KeptAside::NextName(base, inUse);
  if (::rename(file_.c_str(), aside.c_str()) == 0) {
    log_.Warning("preferences file " + Quote(file_) + " " + problem + "; moved it to " +
                 Quote(aside) + " and starting with empty preferences");
    inUse.push_back(aside.filename().string());
    RemoveExpired(folder, base, inUse);
    return;
  }
  int err = errno;
  keep_file_reason_ = Quote(file_) + " " + problem + " and could not be moved aside";
  log_.Warning("preferences file " + Quote(file_) + " " + problem + "; it could not be moved to " +
               Quote(aside) + " (" + ErrnoText(err) +
               ") so it is left untouched; starting with empty preferences");
}

std::string PrefsStore::KeepAside(const std::string& base, const std::string& text) {
  std::vector<std::string> inUse;
  for (const auto& [key, value] : values_) {
    if (key.compare(0, base.size(), base) != 0) continue;
    // Kept once is enough: the same text again must not push older copies out.
    if (const std::string* kept = std::get_if<std::string>(&value); kept && *kept == text) {
      return key;
    }
    inUse.push_back(key);
  }
  std::string key = KeptAside::NextName(base, inUse);
  SetString(key, text);
  inUse.push_back(key);
  for (const std::string& old : KeptAside::Expired(base, inUse)) values_.erase(old);
  return key;
}

bool PrefsStore::HasKey(const std::string& key) const {
  return values_.count(key) != 0;
}

void PrefsStore::DeleteKey(const std::string& key) {
  values_.erase(key);
}

void PrefsStore::DeleteAll() {
  values_.clear();
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const int* value = std::get_if<int>(&it->second)) return *value;
  return defaultValue;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const float* value = std::get_if<float>(&it->second)) return *value;
  if (const int* value = std::get_if<int>(&it->second)) return static_cast<float>(*value);
  return defaultValue;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
  return defaultValue;
}

bool PrefsStore::IsString(const std::string& key) const {
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<std::string>(it->second);
}

std::string PrefsStore::ToText(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return "";
  if (const int* i = std::get_if<int>(&it->second)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&it->second)) return Json(FloatForFile(*f)).dump();
  return std::get<std::string>(it->second);
}

bool PrefsStore::Refuse(const std::string& key, const std::string& why) {
  log_.Warning("preference " + QuoteKey(key) + " not stored: " + why);
  return false;
}

bool PrefsStore::CanStore(const std::string& key) {
  return IsValidUtf8(key) || Refuse(key, "the key is not valid UTF-8");
}

void PrefsStore::SetInt(const std::string& key, int value) {
  if (CanStore(key)) values_.insert_or_assign(key, value);
}

void PrefsStore::SetFloat(const std::string& key, float value) {
  // JSON has no NaN or infinity: written, it would spoil the whole file on the next Open.
  if (!CanStore(key)) return;
  if (!std::isfinite(value)) {
    Refuse(key, "the value is not a finite number");
    return;
  }
  values_.insert_or_assign(key, value);
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
  if (!CanStore(key)) return;
  if (!IsValidUtf8(value)) {
    Refuse(key, "the value is not valid UTF-8");
    return;
  }
  values_.insert_or_assign(key, value);
}

std::string PrefsStore::Serialize() const {
  Json object = Json::object();
  for (const auto& [key, value] : values_) {
    if (const int* i = std::get_if<int>(&value)) {
      object[key] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      object[key] = FloatForFile(*f);
    } else {
      object[key] = std::get<std::string>(value);
    }
  }
  std::string text = object.dump(2);
  text += '\n';
  return text;
}

bool PrefsStore::SaveFailed(const std::string& reason) {
  if (!save_failing_) {
    log_.Warning("progress cannot be saved to " + Quote(file_) + ": " + reason);
  }
  save_failing_ = true;
  return false;
}

bool PrefsStore::Save() {
  if (file_.empty()) return true;
  if (!keep_file_reason_.empty()) return SaveFailed(keep_file_reason_);

  std::string text = Serialize();
  // Loading would move such a file aside and start empty: better keep the last one that loads.
  if (text.size() > kMaxFileBytes) {
    return SaveFailed("the preferences would take " + std::to_string(text.size()) +
                      " bytes, over the " + std::to_string(kMaxFileBytes) +
                      " a load accepts; the old file is kept");
  }
  std::string error;
  if (!AtomicFile(ops_).Write(file_, text, error)) return SaveFailed(error);
  ++save_count_;
  if (save_failing_) log_.Info("progress is being saved again to " + Quote(file_));
  save_failing_ = false;
  return true;
}

}  // namespace engine
