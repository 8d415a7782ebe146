#pragma once
// The workspace: activation reports through its notification centre, and opening URLs.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/value.h"

// A notification: a name, an optional sender and optional user info (normally a map).
class NSNotification : public NSObject {
 public:
  NSNotification(std::string name, id object, std::optional<Value> userInfo)
      : name_(std::move(name)), object_(std::move(object)), userInfo_(std::move(userInfo)) {}
  const std::string& name() const { return name_; }
  const id& object() const { return object_; }
  const std::optional<Value>& userInfo() const { return userInfo_; }

 private:
  std::string name_;
  id object_;
  std::optional<Value> userInfo_;
};

class NSNotificationCenter {
 public:
  // From now on, every notification posted under `name` (from `object`, or from any sender when
  // `object` is null) is sent to `observer` as `selector` with the notification as argument.
  // The observer is held weakly; an observer that no longer exists is skipped.
  void addObserver(std::weak_ptr<SelectorTarget> observer, SEL selector, std::string name,
                   const id& object);

  // Delivers the notification synchronously to every matching observer, in registration order.
  void postNotification(const std::shared_ptr<NSNotification>& notification);

 private:
  struct Observation {
    std::weak_ptr<SelectorTarget> observer;
    SEL selector;
    std::string name;
    std::weak_ptr<NSObject> object;
    bool anySender;
  };
  std::vector<Observation> observations_;
};

// Posted by the workspace each time an application becomes active; the user info holds the
// application (an NSRunningApplication object) under NSWorkspaceApplicationKey.
extern const std::string NSWorkspaceDidActivateApplicationNotification;
extern const std::string NSWorkspaceApplicationKey;

class NSURL {
 public:
  // A URL from text: nothing when the text has no scheme ("scheme:rest") or holds spaces or
  // control characters.
  static std::optional<NSURL> URLWithString(const std::string& text);
  const std::string& absoluteString() const { return text_; }
  std::string scheme() const;

 private:
  explicit NSURL(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

class NSWorkspace {
 public:
  static NSWorkspace& sharedWorkspace();
  NSNotificationCenter& notificationCenter() { return notificationCenter_; }

  // Opens the URL with the application that handles its scheme. Returns false when none could
  // be started.
  bool openURL(const NSURL& url);

 private:
  NSWorkspace() = default;
  NSNotificationCenter notificationCenter_;
};
