#include "platform/host/data_folder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "platform/dos.h"
#include "platform/fs.h"
#include "platform/host/host.h"

#ifndef ZEPHYR_INSTALLED_DATA
#define ZEPHYR_INSTALLED_DATA ""
#endif

namespace host {
namespace fs = std::filesystem;
namespace {

bool IsPlainFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(fs::symlink_status(path, error));
}

// Every data file is there (as a plain file, not a link).
bool HoldsAll(const fs::path& folder) {
  for (const std::string& name : MagazineDataFiles())
    if (!IsPlainFile(folder / name)) return false;
  return true;
}

bool HoldsAny(const fs::path& folder) {
  for (const std::string& name : MagazineDataFiles()) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(folder / name, error))) return true;
  }
  return false;
}

bool ReadWhole(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The copy in the run folder is the installed file: the same size and the same bytes.
bool SameFile(const fs::path& installed, const fs::path& copy) {
  if (!IsPlainFile(copy)) return false;
  std::error_code e1, e2;
  if (fs::file_size(installed, e1) != fs::file_size(copy, e2) || e1 || e2) return false;
  std::string a, b;
  if (!ReadWhole(installed, a) || !ReadWhole(copy, b)) return false;
  return a == b;
}

// The XDG data directory's folder for the magazine.
std::string UserDataFolder(const Settings& settings) {
  // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
  if (!settings.dataHome.empty() && settings.dataHome[0] == '/')
    return (fs::path(settings.dataHome) / "zephyr").string();
  if (!settings.home.empty() && settings.home[0] == '/')
    return (fs::path(settings.home) / ".local" / "share" / "zephyr").string();
  return "";
}

std::string ExecutableFolder() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? "" : self.parent_path().string();
}

}  // namespace

const std::vector<std::string>& MagazineDataFiles() {
  static const std::vector<std::string> files = {"MUSIC.mod", "MUSIC2.mod", "picture.pal",
                                                 "Zephr1.dat", "Zephr2.dat"};
  return files;
}

bool PlanDataFolder(const std::string& workingFolder, const std::vector<std::string>& sources,
                    const Settings& settings, DataPlan& plan, std::string& error) {
  plan = DataPlan{};
  // A folder that holds the magazine's data (any of it: a disk with a file taken away is the
  // reader's own business) is where it runs, as on DOS.
  if (HoldsAny(workingFolder)) return true;
  for (const std::string& source : sources) {
    if (source.empty() || !HoldsAll(source)) continue;
    std::string target = UserDataFolder(settings);
    if (target.empty()) {
      error = "no data here, and neither XDG_DATA_HOME nor HOME names a folder to copy it to";
      return false;
    }
    std::error_code same;
    if (fs::equivalent(source, target, same)) {
      plan.runFolder = target;
      return true;
    }
    plan.runFolder = target;
    plan.source = source;
    for (const std::string& name : MagazineDataFiles())
      if (!SameFile(fs::path(source) / name, fs::path(target) / name)) plan.toCopy.push_back(name);
    return true;
  }
  // Nowhere to be found: run here, where the start-up says what is missing.
  return true;
}

bool CarryOutDataPlan(const DataPlan& plan, std::string& error) {
  if (plan.runFolder.empty()) return true;
  std::error_code made;
  fs::create_directories(plan.runFolder, made);
  if (made) {
    error = "cannot make " + plan.runFolder + ": " + made.message();
    return false;
  }
  if (!plan.toCopy.empty()) {
    platform::FsStatus status;
    std::unique_ptr<platform::Folder> folder = platform::OpenFolder(plan.runFolder, &status);
    if (!folder) {
      error = "cannot open " + plan.runFolder + ": " + platform::FsStatusText(status);
      return false;
    }
    for (const std::string& name : plan.toCopy) {
      std::string bytes;
      if (!ReadWhole(fs::path(plan.source) / name, bytes)) {
        error = "cannot read " + (fs::path(plan.source) / name).string();
        return false;
      }
      std::unique_ptr<platform::OutputFile> out;
      status = folder->Create(name, platform::CreateMode::kReplace, &out);
      if (status == platform::FsStatus::kOk) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), out->Stream()) != bytes.size())
          status = platform::FsStatus::kIoError;
        platform::FsStatus finished = out->Finish();
        if (status == platform::FsStatus::kOk) status = finished;
      }
      if (status != platform::FsStatus::kOk) {
        error =
            "cannot copy " + name + " to " + plan.runFolder + ": " + platform::FsStatusText(status);
        return false;
      }
    }
    std::fprintf(stderr, "zephyr: copied %zu data file(s) from %s to %s\n", plan.toCopy.size(),
                 plan.source.c_str(), plan.runFolder.c_str());
  }
  std::error_code moved;
  fs::current_path(plan.runFolder, moved);
  if (moved) {
    error = "cannot run in " + plan.runFolder + ": " + moved.message();
    return false;
  }
  platform::SetDriveFolder(plan.runFolder);
  std::fprintf(stderr, "zephyr: running in %s\n", plan.runFolder.c_str());
  return true;
}

bool UseMagazineDataFolder(const Settings& settings, std::string& error) {
  std::error_code here;
  fs::path working = fs::current_path(here);
  if (here) working = ".";
  DataPlan plan;
  // The build's disk folder holds the program beside its data; an installed program finds
  // it in share/zephyr beside its bin/, wherever the tree was installed, or where it was
  // meant to be installed.
  std::string self = ExecutableFolder();
  std::string relative = self.empty() ? "" : (fs::path(self) / ".." / "share" / "zephyr").string();
  if (!PlanDataFolder(working.string(), {self, relative, ZEPHYR_INSTALLED_DATA}, settings, plan,
                      error))
    return false;
  return CarryOutDataPlan(plan, error);
}

}  // namespace host
