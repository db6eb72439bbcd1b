#include "platform/change_journal.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "platform/dos.h"

namespace platform {
namespace {

// The journal's folder: a name DOS cannot spell, so no directory search lists it.
constexpr const char* kJournalFolder = ".zephyr-undo";
constexpr const char* kJournalFile = ".zephyr-undo/journal";
constexpr const char* kJournalHeader = "zephyr change journal 1\n";

struct JournalState {
  bool active = false;
  // A journal was asked for and could not be started: until the visit ends, nothing in the
  // folder may change, since nothing could be put back.
  bool refused = false;
  int nextAside = 1;
  std::set<std::string> touched;   // names already created or set aside by this journal
  std::unique_ptr<FileLock> lock;  // on the journal while it is open: a live visit's is held
};

JournalState& State() {
  static JournalState state;
  return state;
}

// Names are written with every byte outside the printable ASCII range, and '%', as %XX.
std::string Escape(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if (c <= 0x20 || c >= 0x7F || c == '%') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool Unescape(const std::string& text, std::string* name) {
  name->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      *name += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return false;
    unsigned value = 0;
    if (std::sscanf(text.substr(i + 1, 2).c_str(), "%2x", &value) != 1) return false;
    *name += static_cast<char>(value);
    i += 2;
  }
  return !name->empty();
}

std::string AsideName(int index) {
  return std::string(kJournalFolder) + "/" + std::to_string(index);
}

// Undoes whatever a journal file lists, then removes the journal's folder. Each step may
// already have been done by an undo that was itself interrupted: both kinds are safe to
// repeat, since every name appears in the journal once.
void UndoFromDisk(Folder& folder) {
  std::string text;
  if (folder.ReadWhole(kJournalFile, &text) == FsStatus::kOk) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      std::istringstream fields(*it);
      std::string kind, name;
      fields >> kind;
      if (kind == "created") {
        std::string escaped;
        fields >> escaped;
        if (Unescape(escaped, &name)) folder.Remove(name);
      } else if (kind == "aside") {
        int index = 0;
        std::string escaped;
        fields >> index >> escaped;
        EntryInfo info;
        if (index > 0 && Unescape(escaped, &name) &&
            folder.Stat(AsideName(index), &info) == FsStatus::kOk)
          folder.Rename(AsideName(index), name);
      }
    }
  }
  std::vector<std::string> left;
  if (folder.List(kJournalFolder, &left) == FsStatus::kOk)
    for (const std::string& n : left)
      if (n != "journal") folder.Remove(std::string(kJournalFolder) + "/" + n);
  folder.Remove(kJournalFile);
  folder.Remove(kJournalFolder);
}

}  // namespace

bool ChangeJournalActive() {
  return State().active || State().refused;
}

// Ours is a folder holding a journal that starts with our header, or an empty folder (a run
// killed between making the folder and writing the header), and nobody holds it. A held
// journal is another run's visit going on; anything else under the name was put there by
// someone else. Both are left as they are.
bool OursToUndo(Folder& folder, std::unique_ptr<FileLock>* lock) {
  EntryInfo info;
  if (folder.Stat(kJournalFolder, &info) != FsStatus::kOk) return false;
  if (info.kind != EntryKind::kDirectory) return false;
  std::string text;
  if (folder.ReadWhole(kJournalFile, &text) == FsStatus::kOk) {
    if (text.compare(0, std::strlen(kJournalHeader), kJournalHeader) != 0) return false;
    // Another run's visit still going on holds its journal: that run puts the folder back.
    return folder.Lock(kJournalFile, lock) == FsStatus::kOk;
  }
  std::vector<std::string> names;
  return folder.List(kJournalFolder, &names) == FsStatus::kOk && names.empty();
}

void FinishInterruptedChanges() {
  Folder* folder = DriveFolder();
  std::unique_ptr<FileLock> lock;  // held through the undo
  if (folder && OursToUndo(*folder, &lock)) UndoFromDisk(*folder);
}

bool BeginChangeJournal() {
  JournalState& s = State();
  if (s.active) return true;
  s.refused = true;
  Folder* folder = DriveFolder();
  if (!folder) return false;
  FinishInterruptedChanges();
  if (folder->MakeDirectory(kJournalFolder) != FsStatus::kOk) return false;
  if (folder->Append(kJournalFile, kJournalHeader) != FsStatus::kOk ||
      folder->Lock(kJournalFile, &s.lock) != FsStatus::kOk) {
    s.lock.reset();
    folder->Remove(kJournalFile);
    folder->Remove(kJournalFolder);
    return false;
  }
  s.refused = false;
  s.active = true;
  s.nextAside = 1;
  s.touched.clear();
  return true;
}

void UndoChangeJournal() {
  JournalState& s = State();
  s.refused = false;
  if (!s.active) return;
  s.active = false;
  s.touched.clear();
  if (Folder* folder = DriveFolder()) UndoFromDisk(*folder);
  s.lock.reset();
}

FsStatus JournalBeforeCreate(Folder& folder, const std::string& name) {
  JournalState& s = State();
  if (s.refused) return FsStatus::kAccessDenied;
  EntryInfo info;
  FsStatus st = folder.Stat(name, &info);
  bool exists = st == FsStatus::kOk;
  if (!exists && st != FsStatus::kNotFound) return st;
  if (exists && info.kind == EntryKind::kDirectory) return FsStatus::kIsDirectory;
  if (s.touched.count(name)) {
    // This journal made the entry, or already keeps the old one aside: it may simply go.
    return exists ? folder.Remove(name) : FsStatus::kOk;
  }
  if (!exists) {
    if (FsStatus a = folder.Append(kJournalFile, "created " + Escape(name) + "\n");
        a != FsStatus::kOk)
      return a;
    s.touched.insert(name);
    return FsStatus::kOk;
  }
  int index = s.nextAside++;
  if (FsStatus a =
          folder.Append(kJournalFile, "aside " + std::to_string(index) + " " + Escape(name) + "\n");
      a != FsStatus::kOk)
    return a;
  if (FsStatus r = folder.Rename(name, AsideName(index)); r != FsStatus::kOk) return r;
  s.touched.insert(name);
  return FsStatus::kOk;
}

FsStatus JournalRemove(Folder& folder, const std::string& name) {
  JournalState& s = State();
  if (s.refused) return FsStatus::kAccessDenied;
  if (s.touched.count(name)) return folder.Remove(name);
  EntryInfo info;
  if (FsStatus st = folder.Stat(name, &info); st != FsStatus::kOk) return st;
  if (info.kind == EntryKind::kDirectory) return folder.Remove(name);
  int index = s.nextAside++;
  if (FsStatus a =
          folder.Append(kJournalFile, "aside " + std::to_string(index) + " " + Escape(name) + "\n");
      a != FsStatus::kOk)
    return a;
  if (FsStatus r = folder.Rename(name, AsideName(index)); r != FsStatus::kOk) return r;
  s.touched.insert(name);
  return FsStatus::kOk;
}

}  // namespace platform
