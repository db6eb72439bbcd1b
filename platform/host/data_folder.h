// Where the magazine runs. On DOS it ran from its own disk, beside its five data files, and
// wrote there (the gallery unpacks into it, the game review copies the saved game there).
// Started in a folder that holds its data, it runs there as it always did. Started anywhere
// else (an installed program, or the build's from another folder) it runs in a folder of the
// user's own, the XDG data directory's "zephyr", after copying its data there from where it
// was installed: on the first run, and again whenever an installed file differs from the copy
// in size or SHA-256.
#pragma once
#if !ZEPHYR_LINKS_ZHOST_MAGAZINE
#error "platform/host/data_folder.h is zhost_magazine's: link zhost_magazine to include it"
#endif
#include <string>
#include <vector>

namespace host {

struct Settings;

// The magazine's data files, as the program opens them.
const std::vector<std::string>& MagazineDataFiles();

struct DataPlan {
  std::string runFolder;            // where to run (empty: the working directory as it is)
  std::string source;               // where the data is copied from
  std::vector<std::string> toCopy;  // the files that are missing or differ in runFolder
};

// Decides where to run, looking in `workingFolder`, then for the data in `sources` in turn
// (the executable's folder, the installed data folder). False with the reason in `error`.
bool PlanDataFolder(const std::string& workingFolder, const std::vector<std::string>& sources,
                    const Settings& settings, DataPlan& plan, std::string& error);

// Carries out the plan: copies what it lists (each file written whole, then renamed into
// place, never through a link) and makes the run folder the working directory and drive C:.
bool CarryOutDataPlan(const DataPlan& plan, std::string& error);

// Both, with the executable's folder, share/zephyr beside its bin/ and the installed data
// folder as the sources: what zephyr runs before the machine starts.
bool UseMagazineDataFolder(const Settings& settings, std::string& error);

}  // namespace host
