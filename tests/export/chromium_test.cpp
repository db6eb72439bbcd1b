// index.html in headless Chromium, driven over its debugging pipe: every picture and every
// tune the page links loads, no link leads nowhere, nothing is written to the console, and an
// article page's words are text a reader can select.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "export/manifest.h"
#include "export_support.h"

namespace export_test {
namespace {
namespace fs = std::filesystem;

constexpr const char* kChromium = "/usr/bin/chromium";
constexpr auto kPatience = std::chrono::seconds(90);

// The browser, started with --remote-debugging-pipe: it reads commands on its descriptor 3
// and writes answers and events on 4, each message a JSON text ended by a NUL byte.
class Browser {
 public:
  explicit Browser(const std::string& profile) {
    int toBrowser[2], fromBrowser[2];
    if (pipe(toBrowser) != 0 || pipe(fromBrowser) != 0) return;
    const std::string log = profile + "/stderr";
    pid_ = fork();
    if (pid_ == 0) {
      // The pipe's ends at the numbers the browser expects.
      int in = dup(toBrowser[0]), out = dup(fromBrowser[1]);
      dup2(in, 3);
      dup2(out, 4);
      int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(err, 2);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      const std::string dataDir = "--user-data-dir=" + profile + "/data";
      execl(kChromium, kChromium, "--headless", "--no-sandbox", "--disable-gpu",
            "--remote-debugging-pipe", "--no-first-run", "--no-default-browser-check",
            "--disable-extensions", "--mute-audio", "--disable-background-networking",
            "--disable-dev-shm-usage",  // a container's /dev/shm is often tiny
            dataDir.c_str(), "about:blank", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(toBrowser[0]);
    close(fromBrowser[1]);
    write_ = toBrowser[1];
    read_ = fromBrowser[0];
  }

  ~Browser() {
    if (write_ >= 0) {
      Send("Browser.close", "{}");
      close(write_);
    }
    if (read_ >= 0) close(read_);
    if (pid_ > 0) {
      for (int i = 0; i < 50; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        usleep(100000);
      }
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool Started() const { return pid_ > 0 && read_ >= 0; }
  void SetSession(const std::string& session) { session_ = session; }

  // Sends a command and returns its id.
  int Send(const std::string& method, const std::string& params) {
    const int id = ++lastId_;
    std::string message =
        "{\"id\":" + std::to_string(id) + ",\"method\":\"" + method + "\",\"params\":" + params;
    if (!session_.empty() && method.rfind("Target.", 0) != 0 && method.rfind("Browser.", 0) != 0)
      message += ",\"sessionId\":\"" + session_ + "\"";
    message += "}";
    message.push_back('\0');
    for (size_t done = 0; done < message.size();) {
      ssize_t n = write(write_, message.data() + done, message.size() - done);
      if (n <= 0) return -1;
      done += static_cast<size_t>(n);
    }
    return id;
  }

  // The next message, or false when the browser has gone quiet for too long.
  bool Next(Json& message) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
      size_t end = buffer_.find('\0');
      if (end != std::string::npos) {
        std::string text = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        std::string error;
        if (!ParseJson(text, message, error)) continue;
        events_.push_back(message);
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p = {read_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char chunk[65536];
      ssize_t n = read(read_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // Sends a command and waits for its answer; the events on the way are kept.
  bool Call(const std::string& method, const std::string& params, Json& result) {
    const int id = Send(method, params);
    Json message;
    while (id > 0 && Next(message)) {
      if (message["id"].kind == Json::kNumber && message["id"].number == id) {
        result = message["result"];
        return !message.Has("error");
      }
    }
    return false;
  }

  // Waits for an event by name.
  bool WaitFor(const std::string& method) {
    for (const Json& e : events_)
      if (e["method"].text == method) return true;
    Json message;
    while (Next(message))
      if (message["method"].text == method) return true;
    return false;
  }

  const std::vector<Json>& Events() const { return events_; }

 private:
  pid_t pid_ = -1;
  int write_ = -1;
  int read_ = -1;
  int lastId_ = 0;
  std::string session_;
  std::string buffer_;
  std::vector<Json> events_;
};

// Run in the page once it has loaded: waits for every picture and every player, then
// reports what failed, every link, and what selecting the first article page gives.
constexpr const char* kSurvey = R"JS((async () => {
  const images = [...document.images];
  await Promise.all(images.map(i => i.complete ? 0 :
      new Promise(r => { i.addEventListener('load', r); i.addEventListener('error', r); })));
  const metadata = a => new Promise(r => {
    const done = () => r({src: a.currentSrc, seconds: a.duration,
                          error: a.error ? a.error.code : 0});
    if (a.readyState >= 1 || a.error) return done();
    a.addEventListener('loadedmetadata', done);
    a.addEventListener('error', done);
    a.load();
  });
  const players = [...document.querySelectorAll('audio')];
  const audio = await Promise.all(players.map(metadata));
  // Every tune the page links, in each of its forms, played on its own.
  const linked = [...document.querySelectorAll('audio source, a[href$=".flac"], a[href$=".ogg"]')]
      .map(e => e.getAttribute('src') || e.getAttribute('href'));
  const files = await Promise.all([...new Set(linked)].map(src => {
    const a = new Audio();
    a.preload = 'metadata';
    a.src = src;
    return metadata(a).then(m => Object.assign(m, {src}));
  }));
  const page = document.querySelector('[id="editorial-p01"] pre');
  let selected = '';
  if (page) {
    const range = document.createRange();
    range.selectNodeContents(page);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    selected = getSelection().toString();
  }
  return JSON.stringify({
    title: document.title,
    images: images.map(i => i.getAttribute('src')),
    brokenImages: images.filter(i => !(i.complete && i.naturalWidth > 0))
                        .map(i => i.getAttribute('src')),
    audio,
    files,
    links: [...document.querySelectorAll('a[href], area[href]')].map(a => a.getAttribute('href')),
    ids: [...document.querySelectorAll('[id]')].map(e => e.id),
    scripts: document.scripts.length,
    selected,
  });
})())JS";

TEST(ExportPage, LoadsEveryPictureAndTuneWithNoBrokenLinkAndNoConsoleError) {
  ASSERT_TRUE(fs::exists(kChromium)) << "Debian's chromium is needed (setup.sh installs it)";
  const std::string folder = SharedExport();
  const Json& manifest = SharedManifest();
  TempFolder profile;
  Browser browser(profile.path());
  ASSERT_TRUE(browser.Started());

  Json result;
  ASSERT_TRUE(browser.Call("Target.createTarget", R"({"url":"about:blank"})", result))
      << ReadFile(profile.path() + "/stderr");
  const std::string target = result["targetId"].text;
  ASSERT_TRUE(browser.Call("Target.attachToTarget",
                           R"({"targetId":")" + target + R"(","flatten":true})", result));
  browser.SetSession(result["sessionId"].text);
  for (const char* domain : {"Runtime.enable", "Log.enable", "Network.enable", "Page.enable"})
    ASSERT_TRUE(browser.Call(domain, "{}", result)) << domain;
  const std::string url = "file://" + fs::canonical(folder).string() + "/index.html";
  ASSERT_TRUE(browser.Call("Page.navigate", "{\"url\":" + exporter::JsonString(url) + "}", result));
  EXPECT_FALSE(result.Has("errorText")) << result["errorText"].text;
  ASSERT_TRUE(browser.WaitFor("Page.loadEventFired"));
  ASSERT_TRUE(browser.Call("Runtime.evaluate",
                           "{\"expression\":" + exporter::JsonString(kSurvey) +
                               ",\"awaitPromise\":true,\"returnByValue\":true}",
                           result));
  ASSERT_FALSE(result.Has("exceptionDetails")) << result["exceptionDetails"]["text"].text;
  Json survey;
  std::string error;
  ASSERT_TRUE(ParseJson(result["result"]["value"].text, survey, error)) << error;

  // What the browser said on the way: console output, script errors, failed loads.
  std::map<std::string, std::string> requests;
  for (const Json& e : browser.Events()) {
    const std::string& method = e["method"].text;
    const Json& p = e["params"];
    if (method == "Network.requestWillBeSent")
      requests[p["requestId"].text] = p["request"]["url"].text;
    EXPECT_NE(method, "Runtime.consoleAPICalled") << p["args"].items.size();
    EXPECT_NE(method, "Runtime.exceptionThrown") << p["exceptionDetails"]["text"].text;
    if (method == "Log.entryAdded")
      ADD_FAILURE() << p["entry"]["level"].text << ": " << p["entry"]["text"].text << " "
                    << p["entry"]["url"].text;
    // A player stops its request once it has what it preloads; whether it got its tune is
    // what it reports below.
    const bool playerDone = p["type"].text == "Media" && p["errorText"].text == "net::ERR_ABORTED";
    if (method == "Network.loadingFailed" && !playerDone)
      ADD_FAILURE() << "failed to load " << requests[p["requestId"].text] << ": "
                    << p["errorText"].text;
  }

  EXPECT_EQ(survey["title"].text.rfind("Zephyr #4", 0), 0u);
  EXPECT_EQ(survey["scripts"].number, 0) << "the page needs no script";
  EXPECT_TRUE(survey["brokenImages"].items.empty()) << survey["brokenImages"].items[0].text;

  // Every screen is on the page, as the window shows it.
  std::set<std::string> images;
  for (const Json& i : survey["images"].items) images.insert(i.text);
  for (const Json& s : manifest["screens"].items)
    EXPECT_TRUE(images.count(s["png_4x3"].text)) << s["png_4x3"].text << " is not shown";
  EXPECT_TRUE(images.count("contact-sheet.png"));

  // Every tune has a player that knows its length, and every file of it plays on its own.
  std::map<std::string, double> seconds;
  for (const Json& t : manifest["tunes"].items) {
    seconds[t["path"].text] = t["seconds"].number;
    seconds[t["ogg"].text] = t["seconds"].number;
  }
  EXPECT_EQ(survey["audio"].items.size(), manifest["tunes"].items.size());
  for (const Json& a : survey["audio"].items) {
    EXPECT_EQ(a["error"].number, 0) << a["src"].text;
    EXPECT_GT(a["seconds"].number, 100) << a["src"].text;
  }
  ASSERT_EQ(survey["files"].items.size(), seconds.size());
  for (const Json& a : survey["files"].items) {
    EXPECT_EQ(a["error"].number, 0) << a["src"].text;
    ASSERT_TRUE(seconds.count(a["src"].text)) << a["src"].text;
    EXPECT_NEAR(a["seconds"].number, seconds[a["src"].text], 0.05) << a["src"].text;
  }

  // Each link leads to a file of the folder or to a place on the page.
  std::set<std::string> ids;
  for (const Json& i : survey["ids"].items) ids.insert(i.text);
  EXPECT_EQ(ids.size(), survey["ids"].items.size()) << "an id used twice";
  ASSERT_FALSE(survey["links"].items.empty());
  for (const Json& l : survey["links"].items) {
    const std::string& href = l.text;
    if (href[0] == '#') {
      EXPECT_TRUE(ids.count(href.substr(1))) << href;
    } else {
      EXPECT_EQ(href.find(':'), std::string::npos) << href << " leaves the folder";
      EXPECT_TRUE(fs::is_regular_file(folder + "/" + href)) << href;
    }
  }
  // Every article page has its anchor.
  for (const Json& s : manifest["screens"].items)
    EXPECT_TRUE(ids.count(s["id"].text)) << s["id"].text;

  // The first article page's words, selected in the browser, are the page's text (a selection
  // leaves out the line end that closes the block).
  std::string words = ReadFile(folder + "/text/editorial-p01.txt");
  ASSERT_FALSE(words.empty());
  words.pop_back();
  EXPECT_EQ(survey["selected"].text, words);
}

}  // namespace
}  // namespace export_test
