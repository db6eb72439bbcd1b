#include "gallery/cleanup.h"

#include "platform/change_journal.h"

namespace gallery {

// A journal that cannot be started leaves nothing to undo: the DOS layer then lets the
// extraction create nothing in the folder.
VisitGuard::VisitGuard() {
  platform::BeginChangeJournal();
}

void VisitGuard::PutFolderBack() {
  if (done_) return;
  done_ = true;
  platform::UndoChangeJournal();
}

void FinishInterruptedVisit() {
  platform::FinishInterruptedChanges();
}

}  // namespace gallery
