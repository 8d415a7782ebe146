// The bindings of sway's configuration as sway reads them, and which of them takes a
// combination. That sway reads the same (and that a binding found here is one sway runs) is shown
// against a real sway in window_system_e2e_test.cpp.

#include "platform/sway/config_bindings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/virtual_key_codes.h"
#include "tests/e2e/temp_folder.h"

namespace {

using platform::kAlt;
using platform::kCtrl;
using platform::kShift;
using platform::kSuper;

struct Row {
  const char* name;
  const char* configuration;
  const char* mode;
  platform::KeyCombination combination;
  // The binding found, as "keys command"; empty for none.
  const char* taker;
  friend void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }
};

std::string takerOf(const std::string& configuration, const std::string& mode,
                    platform::KeyCombination combination) {
  const std::optional<sway::ConfiguredBinding> taker =
      sway::bindingTaking(sway::configuredBindings(configuration, ""), mode, combination);
  return taker ? taker->keys + " " + taker->command : "";
}

class SwayConfiguredBinding : public ::testing::TestWithParam<Row> {};

TEST_P(SwayConfiguredBinding, IsFoundForTheCombinationItTakes) {
  const Row& row = GetParam();
  EXPECT_EQ(takerOf(row.configuration, row.mode, row.combination), row.taker);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SwayConfiguredBinding,
    ::testing::Values(
        Row{"Plain", "bindsym ctrl+w nop mine\n", "default", {vk::W, kCtrl}, "ctrl+w nop mine"},
        Row{"NamesInAnyCase",
            "BindSym CONTROL+W nop mine",
            "default",
            {vk::W, kCtrl},
            "CONTROL+W nop mine"},
        Row{"OtherModifiers", "bindsym ctrl+shift+w nop x", "default", {vk::W, kCtrl}, ""},
        Row{"ALockModifierMakesAnother",
            "bindsym Mod2+ctrl+w nop x",
            "default",
            {vk::W, kCtrl},
            ""},
        Row{"ModifierAliases",
            "bindsym Alt+Super+Control+w nop x",
            "default",
            {vk::W, kCtrl | kAlt | kSuper},
            "Alt+Super+Control+w nop x"},
        Row{"Variable",
            "set $mod Mod4\nbindsym $mod+Return exec foot",
            "default",
            {vk::Return, kSuper},
            "Mod4+Return exec foot"},
        Row{"TheLongestVariableNamed",
            "set $m Mod1\nset $mod Mod4\nbindsym $mod+w nop x",
            "default",
            {vk::W, kSuper},
            "Mod4+w nop x"},
        Row{"ACommentBindsNothing",
            "# bindsym ctrl+w nop no\n  # bindsym ctrl+w nop no",
            "default",
            {vk::W, kCtrl},
            ""},
        Row{"ContinuedLine",
            "bindsym \\\nctrl+w \\\nnop cont",
            "default",
            {vk::W, kCtrl},
            "ctrl+w nop cont"},
        Row{"Flags",
            "bindsym --release --to-code --no-repeat ctrl+w nop r",
            "default",
            {vk::W, kCtrl},
            "ctrl+w nop r"},
        Row{"OneDevicesOwn",
            "bindsym --input-device=1:1:kbd ctrl+w nop d",
            "default",
            {vk::W, kCtrl},
            "ctrl+w nop d"},
        Row{"ByKeyCode",
            "bindcode ctrl+25 nop code",
            "default",
            {vk::W, kCtrl},
            "ctrl+25 nop code"},
        Row{"AnotherKeyCode", "bindcode ctrl+26 nop code", "default", {vk::W, kCtrl}, ""},
        Row{"TheSymbolShiftTypes",
            "bindsym ctrl+exclam nop bang",
            "default",
            {vk::Digit1, kCtrl | kShift},
            "ctrl+exclam nop bang"},
        Row{"TheShiftedSymbolNeedsShift",
            "bindsym ctrl+exclam nop bang",
            "default",
            {vk::Digit1, kCtrl},
            ""},
        Row{"AnotherNameOfTheSymbol",
            "bindsym ctrl+Prior nop p",
            "default",
            {vk::PageUp, kCtrl},
            "ctrl+Prior nop p"},
        Row{"TwoKeys", "bindsym ctrl+w+e nop two", "default", {vk::W, kCtrl}, ""},
        Row{"OneLayoutGroup",
            "bindsym Group2+ctrl+w nop g",
            "default",
            {vk::W, kCtrl},
            "Group2+ctrl+w nop g"},
        Row{"AQuotedCommand",
            "bindsym ctrl+w \"exec a; exec b\"",
            "default",
            {vk::W, kCtrl},
            "ctrl+w exec a; exec b"},
        Row{"ABindsymBlock",
            "bindsym {\n  ctrl+e nop e\n  ctrl+w nop w\n}",
            "default",
            {vk::W, kCtrl},
            "ctrl+w nop w"},
        Row{"AModeBlockIsNotTheDefault",
            "mode \"resize\" {\n  bindsym ctrl+w nop r\n}",
            "default",
            {vk::W, kCtrl},
            ""},
        Row{"AModeBlock",
            "mode \"resize\" {\n  bindsym ctrl+w nop r\n}\n",
            "resize",
            {vk::W, kCtrl},
            "ctrl+w nop r"},
        Row{"ABraceOnTheNextLine",
            "mode resize\n{\nbindsym ctrl+w nop r\n}\nbindsym ctrl+e nop e",
            "default",
            {vk::E, kCtrl},
            "ctrl+e nop e"},
        Row{"AModeOnOneLine",
            "mode --pango_markup resize bindsym ctrl+w nop r",
            "resize",
            {vk::W, kCtrl},
            "ctrl+w nop r"},
        Row{"NestedBlocks",
            "mode resize {\n  bindsym {\n    ctrl+w nop r\n  }\n}",
            "resize",
            {vk::W, kCtrl},
            "ctrl+w nop r"},
        Row{"AMouseButton",
            "bindsym --whole-window ctrl+button1 nop b",
            "default",
            {vk::W, kCtrl},
            ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Included files are read as sway reads them: relative to the including file, with the words of
// a shell, and never by running a command.
class SwayIncludedConfiguration : public ::testing::Test {
 protected:
  std::string folder() const { return temp.path().string(); }
  void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(temp.file(name)).parent_path());
    e2e::writeFile(temp.file(name), text);
  }
  e2e::TempFolder temp;
};

TEST_F(SwayIncludedConfiguration, BindingsOfIncludedFilesCount) {
  write("config.d/50-keys.conf", "set $mod Ctrl\nbindsym $mod+w nop included\n");
  write("config.d/60-more.conf", "bindsym $mod+e nop more\n");
  write("elsewhere/keys", "bindsym ctrl+q nop absolute\n");
  const std::string main = "include config.d/*.conf\ninclude " + folder() + "/elsewhere/keys\n";
  const auto bindings = sway::configuredBindings(main, folder());
  EXPECT_EQ(bindings,
            (std::vector<sway::ConfiguredBinding>{{"default", false, "Ctrl+w", "nop included"},
                                                  {"default", false, "Ctrl+e", "nop more"},
                                                  {"default", false, "ctrl+q", "nop absolute"}}));
  // Without the main file's folder, a relative include names nothing.
  EXPECT_EQ(sway::configuredBindings("include config.d/*.conf", "").size(), 0u);
}

TEST_F(SwayIncludedConfiguration, AnIncludeRunsNoCommandAndALoopOrAFifoEnds) {
  const std::string witness = temp.file("ran");
  ASSERT_EQ(mkfifo(temp.file("fifo").c_str(), 0600), 0);
  write("loop.conf", "bindsym ctrl+w nop loop\ninclude loop.conf\ninclude $(touch " + witness +
                         ")\ninclude `touch " + witness + "`\ninclude fifo\n");
  const auto bindings = sway::configuredBindings("include loop.conf", folder());
  EXPECT_EQ(bindings.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(witness));
}

TEST_F(SwayIncludedConfiguration, TheMainFileIsFoundWhereSwayLooksWhenItHoldsTheText) {
  write("sway/config", "bindsym ctrl+w nop main\n");
  const char* before = getenv("XDG_CONFIG_HOME");
  const std::string saved = before ? before : "";
  setenv("XDG_CONFIG_HOME", folder().c_str(), 1);
  EXPECT_EQ(sway::mainConfigurationFolder("bindsym ctrl+w nop main\n"), folder() + "/sway");
  // sway was started with another file (-c), or the file has changed since it was read.
  EXPECT_EQ(sway::mainConfigurationFolder("bindsym ctrl+w nop other\n"), "");
  if (before)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
