// A record of what the program changes in drive C:'s folder, so that it can all be put back.
// While a journal is open, the DOS layer tells it before every file it creates, replaces or
// deletes there: a new name is noted, and an entry that was there before is moved aside (into
// the journal's own folder, by renaming, so its content, its times and its other hard links
// stay as they were) instead of being overwritten or removed. Undoing removes what was
// created and renames what was set aside back into place: the folder is then entry for entry
// what it was. Each note reaches the disk before the change it announces, so a run that was
// killed, or a machine that lost power, leaves a journal that the next start undoes. A run
// holds a lock on its journal while its visit lasts, so another run started in the same folder
// meanwhile leaves that journal alone (and, unable to keep one of its own, changes nothing).
#pragma once
#if !ZEPHYR_LINKS_ZDOS
#error "platform/change_journal.h is zdos's: link zdos to include it"
#endif
#include <string>

#include "platform/fs.h"

namespace platform {

// Starts a journal in drive C:'s folder (first undoing one left by an earlier run). False
// when none could be started (a folder that takes no new entry, or the journal's name taken
// by something not ours): then nothing in the folder may change until UndoChangeJournal,
// and the DOS layer answers every create and delete there with Access Denied.
bool BeginChangeJournal();
// Puts the folder back as it was when the journal began, and ends the journal.
void UndoChangeJournal();
bool ChangeJournalActive();
// At start-up: undoes what a run that ended without its clean-up left in the folder.
void FinishInterruptedChanges();

// For the DOS layer, with a name relative to drive C:'s folder as the host spells it. Before
// creating: makes room for a new file there (the old entry set aside, or a file this journal
// created removed); the caller then creates the file as new. Removal: the entry is set aside
// or, when this journal created it, removed.
FsStatus JournalBeforeCreate(Folder& folder, const std::string& name);
FsStatus JournalRemove(Folder& folder, const std::string& name);

}  // namespace platform
