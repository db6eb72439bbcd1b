// A gallery visit leaves the folder as it found it. From before the extraction until the
// visit ends, the DOS layer keeps a journal of what it changes there: every file the visit
// creates, whatever its name, is removed afterwards, and every file it replaces is put back
// with its old content, which is kept aside meanwhile. The guard puts the folder back also
// when the program ends during the visit (Ctrl-Break, a closed window, a signal, a fatal stop
// of the extractor); a run killed outright leaves the journal, and the next start finishes
// the clean-up from it.
#pragma once

namespace gallery {

class VisitGuard {
 public:
  VisitGuard();
  ~VisitGuard() { PutFolderBack(); }
  VisitGuard(const VisitGuard&) = delete;
  VisitGuard& operator=(const VisitGuard&) = delete;
  void PutFolderBack();

 private:
  bool done_ = false;
};

// At start-up: finishes the clean-up of a visit that a killed run left unfinished.
void FinishInterruptedVisit();

}  // namespace gallery
