#include "platform/assets/ReadContext.h"

namespace engine {

bool ReadContext::Fail(const std::string& message) {
  if (error_.empty()) error_ = file_ + ": " + (pointer_.empty() ? "/" : pointer_) + ": " + message;
  return false;
}

void ReadContext::Propagate(const std::string& inner) {
  if (!error_.empty()) return;
  error_ = pointer_.empty() ? inner : file_ + ": " + pointer_ + ": " + inner;
}

ReadContext::Scope::Scope(ReadContext& ctx, std::string_view key)
    : ctx_(ctx), length_(ctx.pointer_.size()) {
  ctx_.pointer_ += '/';
  // JSON pointer escaping: '~' as ~0 and '/' as ~1.
  for (char ch : key) {
    if (ch == '~') {
      ctx_.pointer_ += "~0";
    } else if (ch == '/') {
      ctx_.pointer_ += "~1";
    } else {
      ctx_.pointer_ += ch;
    }
  }
}

ReadContext::Scope::~Scope() {
  ctx_.pointer_.resize(length_);
}

void ReadContext::Defer(std::function<void()> resolve) {
  // Remember where the reference was written, for its error message.
  deferred_.emplace_back([this, at = pointer_, resolve = std::move(resolve)] {
    std::string saved = std::move(pointer_);
    pointer_ = at;
    resolve();
    pointer_ = std::move(saved);
  });
}

void ReadContext::RunDeferred() {
  // Resolvers never add more resolvers, but be safe against it anyway.
  for (size_t i = 0; i < deferred_.size() && !failed(); ++i) {
    auto resolve = std::move(deferred_[i]);
    resolve();
  }
  deferred_.clear();
}

}  // namespace engine
