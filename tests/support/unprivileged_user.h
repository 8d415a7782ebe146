#pragma once
// The user a test's desktop runs as. sway refuses to run as root, and the other compositors and
// GNOME Shell are not meant to: when the tests run as root, the session's programs run as nobody
// (65534), and the test gives them the files they need. Run as another user, everything runs as
// that user and nothing changes hands.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

inline constexpr uid_t kUnprivilegedUser = 65534;
inline constexpr gid_t kUnprivilegedGroup = 65534;

bool runningAsRoot();

// `argv` as the session's user: through setpriv when the tests run as root, as it is otherwise.
// The parent-death signal the test's child process set survives the change of user.
std::vector<std::string> asUnprivilegedUser(std::vector<std::string> argv);

// Gives `path`, and with `recursive` everything under it, to the session's user (when the tests
// run as root), with `mode` on `path` itself. False when it could not.
bool giveToUnprivilegedUser(const std::filesystem::path& path, std::filesystem::perms mode,
                            bool recursive = false);

}  // namespace test_support
