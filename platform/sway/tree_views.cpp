/*
 * Flattens sway's layout tree into a list of views, the containers that hold a window. The walk is
 * depth first and takes each node's children by its focus list, so the most recently focused
 * branch comes first at each level. Ids and pids are range-checked on the way, and a view lacking
 * either is left out. The same checks serve single containers taken from events.
 */
#include "platform/sway/tree_views.h"

#include <QHash>
#include <QJsonArray>
#include <cmath>
#include <cstdint>
#include <limits>

namespace sway {

namespace {

// sway's trees are a few levels deep; a deeper one comes from a broken peer.
constexpr int kMaxDepth = 64;

std::optional<int64_t> wholeNumber(const QJsonValue& value) {
  if (!value.isDouble())
    return std::nullopt;
  // JSON numbers are doubles; ids and pids are whole and far below 2^53.
  constexpr double kLimit = 9007199254740992.0;
  const double number = value.toDouble();
  // Beyond 2^53 a double can no longer hold each whole number, so an id there could be a
  // neighbour's. The negated test also turns away NaN, and 12.5 fails because it truncates to 12.
  if (!(number > -kLimit && number < kLimit) || number != std::trunc(number))
    return std::nullopt;
  return static_cast<int64_t>(number);
}

// The pid is what sets a view apart from a container that merely splits the space, which is a
// `con` as well.
bool isView(const QJsonObject& node) {
  const QString type = node.value("type").toString();
  return (type == "con" || type == "floating_con") && node.contains("pid");
}

// The node's children, tiled and floating, in the order of its focus list; children the list
// leaves out follow in the tree's order.
std::vector<QJsonObject> childrenInFocusOrder(const QJsonObject& node) {
  std::vector<QJsonObject> children;
  QHash<qint64, size_t> indexById;
  for (const char* key : {"nodes", "floating_nodes"}) {
    for (const QJsonValue& child : node.value(key).toArray()) {
      if (!child.isObject())
        continue;
      // A child without a usable id is filed under -1. When ids repeat, the last child holds the
      // entry; the others are still added by the final loop.
      indexById.insert(child.toObject().value("id").toInteger(-1), children.size());
      children.push_back(child.toObject());
    }
  }
  std::vector<QJsonObject> ordered;
  std::vector<bool> taken(children.size(), false);
  for (const QJsonValue& focusedId : node.value("focus").toArray()) {
    const auto at = indexById.constFind(focusedId.toInteger(-1));
    // An id listed twice, or one that names no child, adds nothing. Children 1, 2, 3 with the
    // focus list 3, 1 come out as 3, 1, 2.
    if (at != indexById.cend() && !taken[*at]) {
      ordered.push_back(children[*at]);
      taken[*at] = true;
    }
  }
  for (size_t i = 0; i < children.size(); ++i) {
    if (!taken[i])
      ordered.push_back(children[i]);
  }
  return ordered;
}

void collectViews(const QJsonObject& node, int depth, std::vector<View>& views) {
  // The root is at depth 0, so nodes down to depth 64 are visited; the bound keeps the recursion
  // from exhausting the stack.
  if (depth > kMaxDepth)
    return;
  if (isView(node)) {
    const std::optional<platform::WindowNumber> id = containerId(node);
    const std::optional<platform::ProcessId> pid = containerPid(node);
    if (id && pid)
      views.push_back(
          {*id, *pid, node.value("visible").toBool(false), node.value("focused").toBool(false)});
    // A view is a leaf: nothing below it is searched, even if its id or pid was unusable.
    return;
  }
  for (const QJsonObject& child : childrenInFocusOrder(node))
    collectViews(child, depth + 1, views);
}

}  // namespace

std::vector<View> viewsInFocusOrder(const QJsonObject& tree) {
  std::vector<View> views;
  collectViews(tree, 0, views);
  return views;
}

std::optional<platform::WindowNumber> containerId(const QJsonObject& container) {
  const std::optional<int64_t> id = wholeNumber(container.value("id"));
  // The upper bound keeps the cast from turning a large id into another window's number.
  if (!id || *id <= 0 || *id > std::numeric_limits<platform::WindowNumber>::max())
    return std::nullopt;
  return static_cast<platform::WindowNumber>(*id);
}

std::optional<platform::ProcessId> containerPid(const QJsonObject& container) {
  const std::optional<int64_t> pid = wholeNumber(container.value("pid"));
  // Refusing 0 lets callers use it to mean no process.
  if (!pid || *pid <= 0 || *pid > std::numeric_limits<platform::ProcessId>::max())
    return std::nullopt;
  return static_cast<platform::ProcessId>(*pid);
}

// Native Wayland windows carry an app_id; X11 windows under Xwayland have none and are named by
// their window class.
std::optional<std::string> applicationName(const QJsonObject& container) {
  QString name = container.value("app_id").toString();
  if (name.isEmpty())
    name = container.value("window_properties").toObject().value("class").toString();
  if (name.isEmpty())
    return std::nullopt;
  return name.toStdString();
}

}  // namespace sway
