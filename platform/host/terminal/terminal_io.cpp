/*
 * Terminal queries, password entry, signal handling and conversion of names to UTF-8. The signal
 * handler only sets a flag, which Interrupted reports and ReadPassword checks to abandon its
 * prompt. CatchInterrupts has to run before the prompt for that to work. The decoder is
 * independent of the rest and holds its own converter and lock.
 */
#include "platform/host/terminal/terminal_io.h"

#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>

namespace host::terminal {

namespace {

volatile sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
  interrupted = 1;
}

}  // namespace

bool IsTerminal(StdStream s) {
  return ::isatty(s == StdStream::kIn ? 0 : s == StdStream::kOut ? 1 : 2) == 1;
}

std::optional<std::string> ReadPassword(const std::string& prompt) {
  // The controlling terminal is opened directly, so the prompt works with standard input and
  // output redirected.
  int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  (void)!::write(fd, prompt.data(), prompt.size());
  termios old{};
  bool restore = ::tcgetattr(fd, &old) == 0;
  if (restore) {
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // With ECHO off, ECHONL still shows the newline, so later output starts on a fresh line.
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  std::string password;
  bool got = false;
  char c;
  for (;;) {
    ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR && !interrupted) continue;
    if (n <= 0) break;
    // Tells an empty password (Enter alone, returns "") from end of input before any byte (returns
    // nullopt).
    got = true;
    if (c == '\n' || c == '\r') break;
    password += c;
  }
  if (restore) ::tcsetattr(fd, TCSAFLUSH, &old);
  ::close(fd);
  if (!got || interrupted) return std::nullopt;
  return password;
}

void CatchInterrupts() {
  // Zeroed flags leave out SA_RESTART, so a signal makes a blocked read fail with EINTR instead of
  // resuming.
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGHUP, &sa, nullptr);
  // A file-size limit (ulimit -f) must not kill the process mid-member: the write fails
  // with EFBIG instead, and that is reported and cleaned up like a full disk.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

bool Interrupted() {
  return interrupted != 0;
}

std::function<std::string(std::string_view)> MakeCharsetDecoder(const std::string& name,
                                                                std::string* error) {
  iconv_t cd = ::iconv_open("UTF-8", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    *error = "unknown character set " + name;
    return nullptr;
  }
  // One converter, shared by the threads that decode names: a lock keeps its state whole.
  struct Converter {
    iconv_t cd;
    std::mutex lock;
    ~Converter() { ::iconv_close(cd); }
  };
  // Copies of the returned function share this converter; the last one destroyed closes it.
  auto conv = std::make_shared<Converter>();
  conv->cd = cd;
  return [conv](std::string_view bytes) -> std::string {
    std::lock_guard<std::mutex> hold(conv->lock);
    ::iconv(conv->cd, nullptr, nullptr, nullptr, nullptr);
    // Four output bytes per input byte, plus 8. If iconv runs out of room or meets invalid input,
    // the result is an empty string.
    std::string out(bytes.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t in_left = bytes.size();
    char* to = out.data();
    size_t to_left = out.size();
    if (::iconv(conv->cd, &in, &in_left, &to, &to_left) == static_cast<size_t>(-1)) return {};
    out.resize(out.size() - to_left);
    return out;
  };
}

}  // namespace host::terminal
