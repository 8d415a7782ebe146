#include "tests/support/unprivileged_user.h"

#include <unistd.h>

#include <system_error>

namespace test_support {

namespace fs = std::filesystem;

bool runningAsRoot() {
  return geteuid() == 0;
}

std::vector<std::string> asUnprivilegedUser(std::vector<std::string> argv) {
  if (!runningAsRoot())
    return argv;
  // The kernel drops the parent-death signal with the change of user: `keep` sets it again, so a
  // test that crashes leaves no desktop behind.
  std::vector<std::string> wrapped = {"setpriv",
                                      "--reuid=" + std::to_string(kUnprivilegedUser),
                                      "--regid=" + std::to_string(kUnprivilegedGroup),
                                      "--clear-groups",
                                      "--pdeathsig",
                                      "keep"};
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  return wrapped;
}

bool giveToUnprivilegedUser(const fs::path& path, fs::perms mode, bool recursive) {
  std::error_code failed;
  fs::permissions(path, mode, failed);
  if (failed)
    return false;
  if (!runningAsRoot())
    return true;
  if (chown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup) != 0)
    return false;
  if (!recursive)
    return true;
  for (const auto& entry : fs::recursive_directory_iterator(path, failed)) {
    if (lchown(entry.path().c_str(), kUnprivilegedUser, kUnprivilegedGroup) != 0)
      return false;
  }
  return !failed;
}

}  // namespace test_support
