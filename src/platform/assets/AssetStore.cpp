/*
 * Loads templates, audio clips and meshes from files under a root folder and caches them by path
 * and kind. Load checks the path, answers from the cache if it can, and otherwise has Read pick
 * the extension and the matching reader. Readers return an Entry holding either an asset or an
 * error text, and an Entry with neither means the file does not exist. Templates are also
 * validated by a builder that is given this store, so one load can lead to others; loading_ tracks
 * those in progress.
 */
#include "platform/assets/AssetStore.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/assets/AudioClip.h"
#include "platform/assets/JsonText.h"
#include "platform/assets/MeshAsset.h"
#include "platform/assets/Template.h"
#include "platform/assets/TemplateBuilder.h"
#include "platform/assets/WavDecoder.h"
#include "platform/objects/Log.h"

namespace engine {

std::string_view AssetKindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Template:
      return "template";
    case AssetKind::AudioClip:
      return "audio clip";
    case AssetKind::Image:
      return "image";
    case AssetKind::Mesh:
      return "mesh";
  }
  return "asset";
}

AssetStore::AssetStore(Log& log, const Clock& clock, Scene& scene, const TypeRegistry& types,
                       std::filesystem::path root)
    : log_(log), clock_(clock), scene_(scene), types_(types), root_(std::move(root)) {}

AssetStore::~AssetStore() = default;

// Walks the path segment by segment and stops at the first broken rule, leaving the reason in
// error. Dot segments are refused because the path is joined to root_ and could otherwise climb
// out of it.
bool AssetStore::CheckPath(std::string_view path, std::string& error) {
  auto refuse = [&](std::string_view why) {
    error = "refused asset path \"" + std::string(path) + "\": " + std::string(why);
    return false;
  };
  if (path.empty()) return refuse("empty");
  if (path.front() == '/') return refuse("absolute");
  if (path.size() > 512) return refuse("too long");
  size_t start = 0;
  // The bound includes path.size() so that a trailing slash is caught: for "ui/" the second round
  // starts at 3 and finds an empty segment.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    std::string_view part = path.substr(start, end == std::string_view::npos ? end : end - start);
    if (part.empty()) return refuse("empty segment");
    if (part == "." || part == "..") return refuse("\".\" and \"..\" are not allowed");
    for (char c : part) {
      // Without the cast, UTF-8 bytes above 0x7F would be negative where char is signed and would
      // count as control characters.
      if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':') {
        return refuse("control character, backslash or colon");
      }
    }
    if (end == std::string_view::npos) {
      // Only the last segment is tested, since Read appends the extension to it: "v1.2/panel"
      // passes, "panel.json" does not.
      if (part.find('.') != std::string_view::npos) return refuse("paths carry no extension");
      break;
    }
    start = end + 1;
  }
  return true;
}

// Cached entries were read under the old root, so they are dropped; assets that callers still hold
// stay alive through their shared pointers.
void AssetStore::set_root(std::filesystem::path root) {
  root_ = std::move(root);
  ClearCache();
}

void AssetStore::ClearCache() {
  cache_.clear();
}

// Failed loads are cached too, so finding an entry is not enough; it must hold an asset.
bool AssetStore::cached(std::string_view path, AssetKind kind) const {
  auto it = cache_.find({std::string(path), kind});
  return it != cache_.end() && it->second.asset != nullptr;
}

// Failures and missing files are remembered like successes: until ClearCache, a broken file is not
// read again and its error is logged once. A missing file is not logged at all, only described to
// a caller that passes error. Refused paths never reach the cache and are logged on every call.
std::shared_ptr<const Asset> AssetStore::Load(std::string_view path, AssetKind kind,
                                              std::string* error) {
  std::string why;
  if (!CheckPath(path, why)) {
    log_.Error(why);
    if (error) *error = why;
    return nullptr;
  }
  auto key = std::make_pair(std::string(path), kind);
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    // Reading a template can call back into Load and add entries to cache_, so this entry goes in
    // after Read returns and the iterator is taken from emplace. If a nested load already stored
    // the same key, emplace keeps that entry.
    Entry entry = Read(key.first, kind);
    if (!entry.error.empty()) log_.Error(entry.error);
    it = cache_.emplace(key, std::move(entry)).first;
  }
  if (error) {
    *error = it->second.asset ? ""
             : it->second.error.empty()
                 ? "no " + std::string(AssetKindName(kind)) + " at \"" + key.first + "\""
                 : it->second.error;
  }
  return it->second.asset;
}

std::shared_ptr<const Template> AssetStore::LoadTemplate(std::string_view path,
                                                         std::string* error) {
  // The static cast holds because the kind is part of the cache key and Read creates a Template
  // for this kind alone.
  return std::static_pointer_cast<const Template>(Load(path, AssetKind::Template, error));
}

std::shared_ptr<const AudioClip> AssetStore::LoadClip(std::string_view path, std::string* error) {
  return std::static_pointer_cast<const AudioClip>(Load(path, AssetKind::AudioClip, error));
}

std::shared_ptr<AssetRequest> AssetStore::LoadAsync(std::string_view path, AssetKind kind) {
  return std::make_shared<AssetRequest>(clock_, std::string(path), kind, Load(path, kind));
}

AssetStore::Entry AssetStore::Read(const std::string& path, AssetKind kind) {
  // Passing an error code makes exists report trouble as false instead of throwing, so such a file
  // counts as missing.
  std::error_code ec;
  if (kind == AssetKind::Template) {
    std::filesystem::path file = root_ / (path + ".json");
    if (!std::filesystem::exists(file, ec)) return {};
    return ReadTemplate(path, file);
  }
  if (kind == AssetKind::AudioClip) {
    std::filesystem::path file = root_ / (path + ".wav");
    if (!std::filesystem::exists(file, ec)) return {};
    return ReadClip(path, file);
  }
  // Meshes share the .json extension with templates; the same path can be cached as both because
  // the keys differ in kind.
  if (kind == AssetKind::Mesh) {
    std::filesystem::path file = root_ / (path + ".json");
    if (!std::filesystem::exists(file, ec)) return {};
    return ReadMesh(path, file);
  }
  return {nullptr, path + ": " + std::string(AssetKindName(kind)) + " assets are not loaded here"};
}

bool AssetStore::ReadFile(const std::filesystem::path& file, std::string& bytes,
                          std::string& error) const {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = file.string() + ": not a regular file";
    return false;
  }
  uintmax_t size = std::filesystem::file_size(file, ec);
  // Checked before the buffer is resized, so an oversized file never causes the allocation.
  if (ec || size > kMaxFileBytes) {
    error = file.string() + ": " + (ec ? ec.message() : "larger than 32 MiB");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  bytes.resize(static_cast<size_t>(size));
  // Asks for exactly the size measured above; a file that has shrunk since then fails here instead
  // of leaving a tail of zero bytes.
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    error = file.string() + ": could not be read";
    return false;
  }
  return true;
}

AssetStore::Entry AssetStore::ReadTemplate(const std::string& path,
                                           const std::filesystem::path& file) {
  std::string shown = path + ".json";
  // loading_ lists the templates being validated, outermost first. If a uses b and b uses a, the
  // second visit to a reports the chain "a -> b -> a" instead of recursing without end.
  if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
    std::string chain;
    for (const std::string& p : loading_) chain += p + " -> ";
    return {nullptr, shown + ": loop of \"use\": " + chain + path};
  }
  std::string bytes;
  std::string error;
  if (!ReadFile(file, bytes, error)) return {nullptr, error};
  nlohmann::json root;
  if (!ParseJsonText(bytes, root, error)) return {nullptr, shown + ": " + error};
  auto asset = std::make_shared<Template>(std::move(root));
  asset->set_path(path);
  // Build it once out of sight: every type, field, value and reference is checked now, so
  // a bad template fails here with its file and JSON path instead of misbehaving later.
  loading_.push_back(path);
  TemplateBuilder builder(scene_, *this, types_);
  bool ok = builder.Validate(*asset, &error);
  // Popped before the result is looked at, so a template that fails does not stay listed and make
  // a later load of it look like a loop.
  loading_.pop_back();
  if (!ok) return {nullptr, error};
  return {asset, ""};
}

AssetStore::Entry AssetStore::ReadClip(const std::string& path, const std::filesystem::path& file) {
  std::string bytes;
  std::string error;
  // ReadFile's errors already name the file, while the decoder's get the path put in front below.
  if (!ReadFile(file, bytes, error)) return {nullptr, error};
  auto clip = std::make_shared<AudioClip>();
  // The view borrows from bytes, which therefore has to stay alive and unchanged until decoding
  // ends.
  std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!DecodeWav(view, *clip, error)) return {nullptr, path + ".wav: " + error};
  clip->set_path(path);
  clip->name = path;
  return {clip, ""};
}

AssetStore::Entry AssetStore::ReadMesh(const std::string& path, const std::filesystem::path& file) {
  std::string bytes;
  std::string error;
  if (!ReadFile(file, bytes, error)) return {nullptr, error};
  auto mesh = std::make_shared<MeshAsset>();
  // A failed parse returns without the mesh, so a partly filled one never reaches the cache.
  if (!MeshAsset::Parse(bytes, *mesh, error)) return {nullptr, path + ".json: " + error};
  mesh->set_path(path);
  return {mesh, ""};
}

}  // namespace engine
