/*
 * Keeps one tally and one display flag for the whole program; member_output.cpp counts through the
 * mutable reference.
 */
#include "extract/outcome.h"

namespace extract {
namespace {

ExtractionOutcome outcome;
bool keepLines = false;

}  // namespace

const ExtractionOutcome& LastOutcome() {
  return outcome;
}
ExtractionOutcome& MutableOutcome() {
  return outcome;
}
void KeepMemberLines(bool on) {
  keepLines = on;
}
bool MemberLinesKept() {
  return keepLines;
}

}  // namespace extract
