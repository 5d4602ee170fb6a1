// The part of AtomicFile that is the same on every system: the hook through
// which tests make a save fail at any of its steps.
#include "platform/atomic_file_hook.h"

#include <utility>

namespace orvx {
namespace {

AtomicFileHook& Hook() {
  static AtomicFileHook hook;
  return hook;
}

}  // namespace

void SetAtomicFileHook(AtomicFileHook hook) {
  Hook() = std::move(hook);
}

bool AtomicFileStepAllowed(AtomicFileStep step, const std::filesystem::path& target) {
  const AtomicFileHook& hook = Hook();
  return !hook || hook(step, target);
}

}  // namespace orvx
