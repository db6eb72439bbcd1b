// The pictures of the export: each screen at the VGA's resolution and at 1600x1200 as the
// window scales it, and a contact sheet of every screen, small.
#pragma once
#include <string>
#include <vector>

#include "export/issue.h"

namespace exporter {

constexpr int kWideWidth = 1600;
constexpr int kWideHeight = 1200;
constexpr int kThumbWidth = 160;
constexpr int kThumbHeight = 120;
constexpr int kSheetColumns = 8;

// Relative paths (under the export's folder) of a screen's two pictures.
std::string ScreenPicture(const Screen& screen);
std::string WideScreenPicture(const Screen& screen);

// Writes both pictures of the screen under `folder` and makes its thumbnail. False when a
// file could not be written.
bool WriteScreenPictures(const Screen& screen, const std::string& folder,
                         platform::Frame& thumbnail);

// Where thumbnail `index` stands on the contact sheet (its top left corner), and the sheet's
// size for `count` screens.
void ThumbnailPlace(int index, int& x, int& y);
int ContactSheetWidth();
int ContactSheetHeight(size_t count);

// The thumbnails in rows of kSheetColumns, in the order given.
void MakeContactSheet(const std::vector<platform::Frame>& thumbnails, platform::Frame& sheet);

}  // namespace exporter
