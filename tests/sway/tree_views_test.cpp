// Views out of sway's layout tree, in the order of its focus lists.

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "platform/sway/tree_views.h"

namespace {

// Text that does not parse gives an empty object, so a typo in a test's JSON shows up as missing
// views and not as a parse error.
QJsonObject json(const char* text) {
  return QJsonDocument::fromJson(text).object();
}

std::vector<platform::WindowNumber> windowsOf(const std::vector<sway::View>& views) {
  std::vector<platform::WindowNumber> windows;
  for (const sway::View& view : views)
    windows.push_back(view.window);
  return windows;
}

// Two outputs; on the first a workspace with a split holding two views beside a floating one,
// and a scratchpad view that is hidden.
constexpr char kTree[] = R"({"id": 1, "type": "root", "focus": [3, 2], "nodes": [
  {"id": 2, "type": "output", "name": "__i3", "focus": [20], "nodes": [
    {"id": 20, "type": "workspace", "name": "__i3_scratch", "focus": [], "nodes": [],
     "floating_nodes": [{"id": 21, "type": "floating_con", "pid": 900, "visible": false,
                         "focused": false, "nodes": []}]}]},
  {"id": 3, "type": "output", "name": "HEADLESS-1", "focus": [5, 4], "nodes": [
    {"id": 4, "type": "workspace", "name": "2", "focus": [40], "nodes": [
      {"id": 40, "type": "con", "pid": 400, "visible": false, "focused": false, "nodes": []}]},
    {"id": 5, "type": "workspace", "name": "1", "focus": [12, 10], "nodes": [
      {"id": 10, "type": "con", "layout": "splitv", "focus": [11, 13], "nodes": [
        {"id": 13, "type": "con", "pid": 130, "visible": true, "focused": false, "nodes": []},
        {"id": 11, "type": "con", "pid": 110, "visible": true, "focused": false, "nodes": []}]}],
     "floating_nodes": [
      {"id": 12, "type": "floating_con", "pid": 120, "visible": true, "focused": true,
       "nodes": []}]}]}]})";

// The root's list [3, 2] leads to output 3, whose list [5, 4] leads to workspace 5: 12, then split
// 10 with 11 and 13. Workspace 4 adds 40, and output 2 comes last with 21, which its workspace's
// empty list does not name. Plain tree order would give exactly the reverse, 21, 40, 13, 11, 12,
// so the two cannot be confused.
TEST(SwayTreeViews, FollowsEachContainersFocusListDownTheTree) {
  const std::vector<sway::View> views = sway::viewsInFocusOrder(json(kTree));
  EXPECT_EQ(windowsOf(views), (std::vector<platform::WindowNumber>{12, 11, 13, 40, 21}));
  // An assertion that ends the test, because the lines below index up to views[4].
  ASSERT_EQ(views.size(), 5u);
  EXPECT_TRUE(views[0].focused);
  EXPECT_EQ(views[0].pid, 120);
  EXPECT_TRUE(views[1].visible);
  EXPECT_FALSE(views[3].visible);  // on a workspace not shown
  EXPECT_FALSE(views[4].visible);  // in the scratchpad
}

// Only 3 is in the focus list, so it leads, and 2 and 4 keep their places. These nodes also show
// that a view needs neither "visible" nor "focused".
TEST(SwayTreeViews, ChildrenTheFocusListLeavesOutFollowInTreeOrder) {
  const auto views = sway::viewsInFocusOrder(json(R"({"id": 1, "type": "workspace", "focus": [3],
      "nodes": [{"id": 2, "type": "con", "pid": 20}, {"id": 3, "type": "con", "pid": 30},
                {"id": 4, "type": "con", "pid": 40}]})"));
  EXPECT_EQ(windowsOf(views), (std::vector<platform::WindowNumber>{3, 2, 4}));
}

struct OddNode {
  // Also becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  // JSON text put into the node list as it is; it must parse, but need not be an object.
  const char* node;
  // The row's name stands for it in test names.
  friend void PrintTo(const OddNode& row, std::ostream* out) { *out << row.name; }
};

class SwayTreeOddNodes : public ::testing::TestWithParam<OddNode> {};

// The odd node stands before node 7, so finding 7 alone shows both that the odd one was dropped
// and that the walk went on after it.
TEST_P(SwayTreeOddNodes, AreLeftOutAndTheRestKept) {
  const std::string tree =
      std::string(R"({"id": 1, "type": "workspace", "focus": [], "nodes": [)") + GetParam().node +
      R"(, {"id": 7, "type": "con", "pid": 70}]})";
  const auto views = sway::viewsInFocusOrder(QJsonDocument::fromJson(tree.c_str()).object());
  EXPECT_EQ(windowsOf(views), (std::vector<platform::WindowNumber>{7}));
}

// Most rows break one field of an otherwise good view. 4294967296 is 2^32, which cut to 32 bits
// would become 0, and 1e300 fits no built-in integer type. SplitWithoutPid is well formed, but an
// empty container is not a view.
INSTANTIATE_TEST_SUITE_P(
    Nodes, SwayTreeOddNodes,
    ::testing::Values(OddNode{"PidAsText", R"({"id": 2, "type": "con", "pid": "12"})"},
                      OddNode{"NegativePid", R"({"id": 2, "type": "con", "pid": -5})"},
                      OddNode{"ZeroId", R"({"id": 0, "type": "con", "pid": 5})"},
                      OddNode{"IdPastWindowNumbers",
                              R"({"id": 4294967296, "type": "con", "pid": 5})"},
                      OddNode{"HugeId", R"({"id": 1e300, "type": "con", "pid": 5})"},
                      OddNode{"FractionalPid", R"({"id": 2, "type": "con", "pid": 5.5})"},
                      OddNode{"SplitWithoutPid", R"({"id": 2, "type": "con", "nodes": []})"},
                      OddNode{"ChildrenNotAList", R"({"id": 2, "type": "con", "nodes": 3})"},
                      OddNode{"NotAnObject", R"("con")"}),
    [](const auto& info) { return std::string(info.param.name); });

// Wraps one good view, 9999, in 100 containers without a pid. Nothing but its depth can keep it
// out, so the empty result shows that the walk stopped before reaching it.
TEST(SwayTreeViews, StopsAtADepthNoSwayTreeHas) {
  std::string tree;
  for (int i = 0; i < 100; ++i)
    tree += R"({"id": )" + std::to_string(i + 1) + R"(, "type": "con", "nodes": [)";
  tree += R"({"id": 9999, "type": "con", "pid": 5})";
  for (int i = 0; i < 100; ++i)
    tree += "]}";
  const QJsonDocument document = QJsonDocument::fromJson(tree.c_str());
  // Without this check a failed parse would give an empty object, and the test would pass without
  // walking any tree.
  ASSERT_TRUE(document.isObject());
  EXPECT_TRUE(sway::viewsInFocusOrder(document.object()).empty());
}

TEST(SwayTreeViews, NamesAnApplicationByAppIdThenByX11Class) {
  EXPECT_EQ(sway::applicationName(json(R"({"app_id": "foot"})")), "foot");
  EXPECT_EQ(
      sway::applicationName(json(R"({"app_id": null, "window_properties": {"class": "XTerm"}})")),
      "XTerm");
  // An empty app_id counts as none, and the window's title is not used in its place.
  EXPECT_EQ(sway::applicationName(json(R"({"app_id": "", "name": "a title"})")), std::nullopt);
}

}  // namespace
