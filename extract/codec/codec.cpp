/*
 * Turns a decoder's status into a short English phrase for messages.
 */
#include "extract/codec/codec.h"

namespace extract {

// Returns string literals, so the caller must not free them and may keep the pointer.
const char* StatusText(Status s) {
  switch (s) {
    case Status::kDone:
      return "done";
    case Status::kNeedInput:
      return "needs more input";
    case Status::kNeedOutput:
      return "needs room for output";
    case Status::kNotice:
      return "notice";
    case Status::kDataEnded:
      return "compressed data ended early";
    case Status::kInvalidCode:
      return "invalid code";
    case Status::kStackOverflow:
      return "string longer than the decoder's stack";
    case Status::kSizeExceeded:
      return "data decodes past the declared size";
    case Status::kBadPassword:
      return "wrong password";
    case Status::kBadParameter:
      return "bad method parameter";
    case Status::kOutputFailed:
      return "the output could not be written";
  }
  // Reached only by a value that has no case above; a new Status needs its own case.
  return "unknown status";
}

}  // namespace extract
