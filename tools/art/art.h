// What the art tool makes, as functions: the item list, and one drawing per resource path.
#pragma once

#include <string>
#include <vector>

#include "tools/art/core.h"

namespace art {

// Category names in catalogue order.
const std::vector<std::string>& Categories();
// Every item name in catalogue order.
std::vector<std::string> ItemNames();
// The text before the first "_".
std::string CategoryOf(const std::string& item);

// The worn picture: 720 x 1280 on the figure canvas, or a 1080 x 1920 backdrop for "bg".
SurfacePtr DrawWorn(const std::string& item);
// Draws the worn picture of `item` onto a figure-canvas context (used to composite outfits).
void DrawWornOn(cairo_t* cr, const std::string& item);
SurfacePtr DrawItemButton(const std::string& item, bool on);
SurfacePtr DrawCategoryIcon(const std::string& category, bool on);
SurfacePtr DrawGirlPicture(int index);  // 1..6; 0 the opponent

// The order in which a girl's slots are stacked, bottom first.
const std::vector<std::string>& LayerOrder();

// Writes every file under dir and dir/manifest.txt; returns the number of files, or -1 on failure.
// A contact sheet path, when given, is drawn by the same worker threads (it is not in the manifest).
int WriteAll(const std::string& dir, int threads, const std::string& contact_sheet = "");
bool WriteContactSheet(const std::string& path);
// Every item button of one category, read from a resource folder, in a grid with the category's icons below.
// PNG files in rows of `cols`, each cell the size of the largest, on a light ground.
bool WriteSheet(const std::string& path, int cols, const std::vector<std::string>& files);
bool WriteButtonSheet(const std::string& category, const std::string& assets, const std::string& path);

// The game's icon, square, in the sizes desktops look for.
const std::vector<int>& IconSizes();
SurfacePtr DrawIcon(int size);
// dir/hicolor/NxN/apps/modavel.png for every size; false when one cannot be written.
bool WriteIcons(const std::string& dir);

}  // namespace art
