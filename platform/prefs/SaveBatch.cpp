/*
 * Ends each batch once: open_ turns false before EndBatch, so a repeated Commit does nothing.
 */
#include "platform/prefs/SaveBatch.h"

#include "platform/prefs/PrefsAccess.h"

namespace prefs {

SaveBatch::SaveBatch() { detail::BeginBatch(); }

SaveBatch::~SaveBatch() { Commit(); }

bool SaveBatch::Commit() {
  if (!open_) return true;
  open_ = false;
  return detail::EndBatch();
}

}  // namespace prefs
