/*
 * Delivers named notifications to selector targets and parses URL text. An observer registered
 * with the centre is kept weakly, and posting walks a copy of the registrations and hands each
 * match to sendAction, which reports false once the target is gone.
 */
#include <cctype>

#include "platform/workspace.h"

bool sendAction(const std::weak_ptr<SelectorTarget>& target, const SEL& selector,
                const id& argument) {
  // The locked pointer keeps the target alive for the whole call, even if its handler drops the
  // last other reference.
  std::shared_ptr<SelectorTarget> alive = target.lock();
  return alive && alive->performSelector(selector, argument);
}

const std::string NSWorkspaceDidActivateApplicationNotification =
    "NSWorkspaceDidActivateApplicationNotification";
const std::string NSWorkspaceApplicationKey = "NSWorkspaceApplicationKey";

void NSNotificationCenter::addObserver(std::weak_ptr<SelectorTarget> observer, SEL selector,
                                       std::string name, const id& object) {
  // The flag is stored apart from the sender because a weak pointer to a destroyed sender also
  // locks to null, so null alone could not mean "any sender".
  observations_.push_back(
      {std::move(observer), std::move(selector), std::move(name), object, object == nullptr});
}

void NSNotificationCenter::postNotification(const std::shared_ptr<NSNotification>& notification) {
  // An observer may add observations while it runs; deliver to those present at posting time.
  const std::vector<Observation> snapshot = observations_;
  for (const Observation& o : snapshot) {
    if (o.name != notification->name())
      continue;
    if (!o.anySender && o.object.lock() != notification->object())
      continue;
    sendAction(o.observer, o.selector, notification);
  }
}

std::optional<NSURL> NSURL::URLWithString(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0)
    return std::nullopt;
  // "a+b:x" passes, while "+a:x" fails because a sign may not lead.
  for (size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    const bool schemeChar = std::isalnum(static_cast<unsigned char>(c)) ||
                            (i > 0 && (c == '+' || c == '-' || c == '.'));
    if (!schemeChar)
      return std::nullopt;
  }
  // Unsigned, so UTF-8 bytes from 0x80 up pass instead of comparing as negative.
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7F)
      return std::nullopt;
  }
  return NSURL(text);
}

std::string NSURL::scheme() const {
  return text_.substr(0, text_.find(':'));
}

NSWorkspace& NSWorkspace::sharedWorkspace() {
  static NSWorkspace workspace;
  return workspace;
}
