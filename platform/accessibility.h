#pragma once
// The accessibility interface: the trust query, application elements, their window list and the
// raise action.

#include <sys/types.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/value.h"

using AXError = int32_t;
constexpr AXError kAXErrorSuccess = 0;
constexpr AXError kAXErrorFailure = -25200;
constexpr AXError kAXErrorIllegalArgument = -25201;
constexpr AXError kAXErrorInvalidUIElement = -25202;
constexpr AXError kAXErrorCannotComplete = -25204;
constexpr AXError kAXErrorAttributeUnsupported = -25205;
constexpr AXError kAXErrorActionUnsupported = -25206;
constexpr AXError kAXErrorAPIDisabled = -25211;
constexpr AXError kAXErrorNoValue = -25212;

// An element of another application's user interface: the application itself or one of its
// windows. Backends derive their own kinds; the program only passes elements back.
class AXUIElement : public NSObject {};
using AXUIElementRef = std::shared_ptr<AXUIElement>;

// Trust option: a boolean, whether the platform may ask the user to grant the permission.
extern const std::string kAXTrustedCheckOptionPrompt;
// The attribute listing an application's windows, frontmost first, as a list of elements.
extern const std::string kAXWindowsAttribute;
// The action that brings a window to the front of its application's windows.
extern const std::string kAXRaiseAction;

// True when this program may use the accessibility interface. `options` is a map; with
// kAXTrustedCheckOptionPrompt true the platform may also ask the user.
bool AXIsProcessTrustedWithOptions(const Value& options);

// The element for the application with that process identifier. Always an element; using it
// for a process that does not exist fails later with kAXErrorInvalidUIElement or
// kAXErrorCannotComplete.
AXUIElementRef AXUIElementCreateApplication(pid_t pid);

// Reads an attribute. On success returns kAXErrorSuccess and sets *value; on failure returns an
// error and leaves *value as it was. Without the permission: kAXErrorAPIDisabled.
AXError AXUIElementCopyAttributeValue(const AXUIElementRef& element, const std::string& attribute,
                                      std::optional<Value>* value);

// Performs an action on the element.
AXError AXUIElementPerformAction(const AXUIElementRef& element, const std::string& action);
