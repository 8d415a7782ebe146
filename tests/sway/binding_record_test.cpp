// The record of a copy's sway bindings: what a copy that has ended left bound is found once, and
// nothing of a copy that runs, or of another sway, is taken.

#include "platform/sway/binding_record.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/virtual_key_codes.h"
#include "tests/e2e/temp_folder.h"

namespace {

using platform::kCtrl;
using platform::KeyCombination;
using platform::kShift;

// The start of a process as /proc tells it.
std::string startOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 1));
  std::string field;
  for (int number = 3; number <= 22; ++number)
    fields >> field;
  return field;
}

class SwayBindingRecord : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::permissions(temp.path(), std::filesystem::perms(0700)); }

  std::string folder() const { return temp.path().string(); }
  std::string socket() const { return temp.file("sway-ipc.sock"); }

  // A record as another copy would have written it.
  void writeRecordOf(const std::string& name, pid_t pid, const std::string& started,
                     const std::string& socketPath, const std::string& bindings) {
    e2e::writeFile(temp.file(name), "pendulumware sway bindings 1\nsocket " + socketPath +
                                        "\nowner " + std::to_string(pid) + " " + started + "\n" +
                                        bindings);
  }
  // The parent of the test runs; under another start time it is a copy that has ended, whose
  // number a later process has.
  void writeEndedCopy(const std::string& name, const std::string& bindings,
                      const std::string& socketPath = {}) {
    writeRecordOf(name, getppid(), startOf(getppid()) + "1",
                  socketPath.empty() ? socket() : socketPath, bindings);
  }

  e2e::TempFolder temp;
};

TEST_F(SwayBindingRecord, WhatEndedCopiesLeftIsFoundOnceAndTheirRecordsGo) {
  writeEndedCopy("sway-bindings.101", "bind 13 1\nbind 40 9\n");
  writeEndedCopy("sway-bindings.102", "bind 13 1\n");
  sway::BindingRecord record(folder(), socket());
  EXPECT_EQ(record.takeLeftBehind(),
            (std::vector<KeyCombination>{{vk::W, kCtrl}, {vk::K, kCtrl | kShift}}));
  EXPECT_FALSE(std::filesystem::exists(temp.file("sway-bindings.101")));
  EXPECT_FALSE(std::filesystem::exists(temp.file("sway-bindings.102")));
  EXPECT_TRUE(record.takeLeftBehind().empty());
}

TEST_F(SwayBindingRecord, ACopyThatRunsKeepsItsRecordAndWhatItHolds) {
  writeRecordOf("sway-bindings.201", getppid(), startOf(getppid()), socket(), "bind 13 1\n");
  writeEndedCopy("sway-bindings.202", "bind 13 1\nbind 12 1\n");
  sway::BindingRecord record(folder(), socket());
  EXPECT_EQ(record.takeLeftBehind(), (std::vector<KeyCombination>{{vk::Q, kCtrl}}));
  EXPECT_TRUE(std::filesystem::exists(temp.file("sway-bindings.201")));
}

TEST_F(SwayBindingRecord, AnotherSwaysRecordStaysWhileItsSocketIsThere) {
  const std::string other = temp.file("other.sock");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  other.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  writeEndedCopy("sway-bindings.301", "bind 13 1\n", other);
  writeEndedCopy("sway-bindings.302", "bind 13 1\n", temp.file("gone.sock"));
  sway::BindingRecord record(folder(), socket());
  EXPECT_TRUE(record.takeLeftBehind().empty());
  EXPECT_TRUE(std::filesystem::exists(temp.file("sway-bindings.301")));
  EXPECT_FALSE(std::filesystem::exists(temp.file("sway-bindings.302")));
  close(fd);
}

TEST_F(SwayBindingRecord, WhatIsNoRecordIsLeftAlone) {
  writeEndedCopy("sway-bindings.401", "bind 13\nbind W 1\nbind 13 16\nbind 13 1 ; exec x\n");
  e2e::writeFile(temp.file("sway-bindings.402"), "bind 13 1\n");
  e2e::writeFile(temp.file("sway-bindings.403"), std::string(5000, '\n'));
  std::filesystem::create_symlink(temp.file("sway-bindings.401"), temp.file("sway-bindings.404"));
  sway::BindingRecord record(folder(), socket());
  // Only the ended copy's record is one, and none of its lines binds anything.
  EXPECT_TRUE(record.takeLeftBehind().empty());
  for (const char* kept : {"sway-bindings.402", "sway-bindings.403"})
    EXPECT_TRUE(std::filesystem::exists(temp.file(kept))) << kept;
}

TEST_F(SwayBindingRecord, TheRecordWrittenNamesThisProcessAndGoesWhenNothingIsHeld) {
  sway::BindingRecord record(folder(), socket());
  const std::string own = temp.file("sway-bindings." + std::to_string(getpid()));
  ASSERT_TRUE(record.write({{vk::W, kCtrl}, {vk::K, kCtrl | kShift}}));
  EXPECT_EQ(e2e::readFile(own), "pendulumware sway bindings 1\nsocket " + socket() + "\nowner " +
                                    std::to_string(getpid()) + " " + startOf(getpid()) +
                                    "\nbind 13 1\nbind 40 9\n");
  EXPECT_EQ(std::filesystem::status(own).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Read by another copy, it is the record of one that runs.
  std::filesystem::copy_file(own, temp.file("sway-bindings.1"));
  sway::BindingRecord other(folder(), socket());
  EXPECT_TRUE(other.takeLeftBehind().empty());
  EXPECT_TRUE(std::filesystem::exists(temp.file("sway-bindings.1")));

  ASSERT_TRUE(record.write({}));
  EXPECT_FALSE(std::filesystem::exists(own));
}

TEST_F(SwayBindingRecord, AFolderOthersCanWriteIsNotUsed) {
  std::filesystem::permissions(temp.path(), std::filesystem::perms(0777));
  sway::BindingRecord record(folder(), socket());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(record.write({{vk::W, kCtrl}}));
  EXPECT_FALSE(record.write({{vk::W, kCtrl}}));
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

}  // namespace
