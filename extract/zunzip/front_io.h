// What zunzip's front needs of the outside world beyond the file system: its two output
// streams, the terminal's questions, and the interrupt key. The program gives the real
// terminal; tests give their own.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zunzip {

class FrontIo {
 public:
  virtual void Out(std::string_view text) = 0;  // standard output: member lines, listings
  virtual void Err(std::string_view text) = 0;  // standard error: every message
  // Member data for -p, on standard output; false when it cannot be written.
  virtual bool Data(std::span<const uint8_t> bytes) = 0;
  virtual bool OutIsTerminal() = 0;
  virtual bool InIsTerminal() = 0;
  // Shows `prompt` and reads one line of standard input; nothing at its end.
  virtual std::optional<std::string> Ask(const std::string& prompt) = 0;
  // Reads a password from the terminal without echo; nothing without a terminal.
  virtual std::optional<std::string> AskPassword(const std::string& prompt) = 0;
  virtual bool Interrupted() = 0;
  // A converter from the code page `name` (CP850, CP866, ...) to UTF-8, or null with `error`
  // set when the system does not know it.
  virtual std::function<std::string(std::string_view)> Charset(const std::string& name,
                                                               std::string* error) = 0;

 protected:
  ~FrontIo() = default;
};

}  // namespace zunzip
