// What the user-interface model asks of a backend, on the simulated desktop: nothing is drawn,
// and tests read the model itself.
#include "platform/event.h"
#include "platform/image.h"
#include "platform/service_management.h"
#include "platform/sim/desktop_state.h"
#include "platform/status_bar.h"
#include "platform/window.h"

using sim::Desktop;
using sim::DesktopAccess;

NSRect NSScreenVisibleFrame() {
  return NSMakeRect(0, 0, 1440, 875);
}

// No peer is made, so the caller has to manage with null.
std::unique_ptr<NSStatusItemPeer> NSStatusItemPeerCreate(NSStatusItem& /*item*/) {
  return nullptr;
}

bool NSStatusBarProvidesButtons() {
  return DesktopAccess::statusBarButtons(Desktop::current());
}

// A refusal leaves the monitoring flag untouched; on success the flag stays set until
// NSEventBackendStopGlobalMonitoring().
bool NSEventBackendStartGlobalMonitoring(NSEventMask /*mask*/) {
  Desktop& desktop = Desktop::current();
  if (DesktopAccess::refuseGlobalMonitoring(desktop))
    return false;
  DesktopAccess::globalMonitoring(desktop) = true;
  return true;
}

void NSEventBackendStopGlobalMonitoring() {
  DesktopAccess::globalMonitoring(Desktop::current()) = false;
}

// Only gives permission: unlike global monitoring, nothing is recorded on the desktop.
bool NSEventBackendAllowLocalMonitor(NSEventMask /*mask*/) {
  return !DesktopAccess::refuseLocalMonitors(Desktop::current());
}

bool NSImageSystemSymbolExists(const std::string& name) {
  return DesktopAccess::missingSymbols(Desktop::current()).count(name) == 0;
}

// Null for a name listed as missing, by the same test as NSImageSystemSymbolExists(), so the two
// cannot disagree.
std::shared_ptr<NSImage> NSImage::imageWithSystemSymbolName(
    const std::string& name, const std::optional<std::string>& accessibilityDescription) {
  if (!NSImageSystemSymbolExists(name))
    return nullptr;
  return std::make_shared<NSImage>(name, accessibilityDescription);
}

// A new object on each call is enough, because the login item's state lives in the desktop and all
// instances read the same status.
std::shared_ptr<SMAppService> SMAppService::mainAppService() {
  return std::make_shared<SMAppService>();
}

namespace {

bool changeLoginItem(sim::LoginItemRequest request, std::shared_ptr<NSError>* error) {
  Desktop& desktop = Desktop::current();
  // Recorded before the outcome is known, so failed attempts are listed too.
  DesktopAccess::loginItemRequests(desktop).push_back(request);
  // A prepared failure serves one request: it is taken out here, the status keeps its old value,
  // and the next request goes through unless another failure is set.
  if (auto failure = std::move(DesktopAccess::loginItemFailure(desktop))) {
    DesktopAccess::loginItemFailure(desktop) = nullptr;
    // The caller may pass null when it does not want the error; the result is false either way.
    if (error)
      *error = std::move(failure);
    return false;
  }
  SMAppServiceStatus& status = DesktopAccess::loginItemStatus(desktop);
  if (request == sim::LoginItemRequest::Unregister) {
    status = SMAppServiceStatusNotRegistered;
  } else {
    // Registering returns true even when approval is still needed, so a caller has to read
    // status() to learn whether the item is enabled.
    status = DesktopAccess::loginItemNeedsApproval(desktop) ? SMAppServiceStatusRequiresApproval
                                                            : SMAppServiceStatusEnabled;
  }
  return true;
}

}  // namespace

bool SMAppService::registerAndReturnError(std::shared_ptr<NSError>* error) {
  return changeLoginItem(sim::LoginItemRequest::Register, error);
}

bool SMAppService::unregisterAndReturnError(std::shared_ptr<NSError>* error) {
  return changeLoginItem(sim::LoginItemRequest::Unregister, error);
}

SMAppServiceStatus SMAppService::status() {
  return DesktopAccess::loginItemStatus(Desktop::current());
}
