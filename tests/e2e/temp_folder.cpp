/*
 * Makes a uniquely named folder under the system's temporary directory, deletes it with its
 * contents at the end, and reads and writes whole files for the tests; a folder that couldn't be
 * made leaves the path empty.
 */
#include "tests/e2e/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace e2e {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pendulum-e2e-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the pattern becomes the folder's name.
  if (mkdtemp(pattern.data()))
    path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path_.empty()) {
    // Tests take permissions away; give them back so everything can go.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
  }
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::filesystem::path& path, const std::string& contents) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

}  // namespace e2e
