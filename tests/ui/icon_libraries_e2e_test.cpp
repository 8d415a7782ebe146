// The program draws its icon from the PNGs built into it: with its tray icon shown and its menu
// opened, it has mapped nothing of Qt Svg (the library, its image format and icon engine
// plugins).

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "tests/ui/tray_desktop.h"

namespace {

bool isSvgRenderer(const std::string& path) {
  return path.find("libQt6Svg") != std::string::npos ||
         path.find("/plugins/iconengines/") != std::string::npos ||
         path.find("/plugins/imageformats/libqsvg") != std::string::npos;
}

// The files `pid` has mapped that render SVG, one a line; empty when none.
std::string svgFilesMapped(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  std::set<std::string> files;
  while (std::getline(maps, line)) {
    const std::size_t path = line.find('/');
    if (path != std::string::npos && isSvgRenderer(line.substr(path)))
      files.insert(line.substr(path));
  }
  std::string found;
  for (const std::string& file : files)
    found += file + '\n';
  return found;
}

TEST(IconLibraries, TheTrayIconAndMenuMapNoSvgRenderer) {
  ui_e2e::TrayDesktop tray;
  ASSERT_EQ(tray.start(), "");
  ASSERT_TRUE(tray.startProgram()) << tray.program().readAllErrors();
  const pid_t program = tray.program().pid();
  {
    std::ifstream maps("/proc/" + std::to_string(program) + "/maps");
    std::string first;
    ASSERT_TRUE(std::getline(maps, first) && !first.empty()) << "the maps can be read";
  }
  EXPECT_EQ(svgFilesMapped(program), "");
  ASSERT_TRUE(tray.openTrayMenu());
  ASSERT_TRUE(tray.desktop().waitUntilProgramCaughtUp());
  EXPECT_EQ(svgFilesMapped(program), "");
}

}  // namespace
