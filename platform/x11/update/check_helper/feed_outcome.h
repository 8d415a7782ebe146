#pragma once
// Turns a fetched feed into what the user is told.

#include <QByteArray>

#include "platform/x11/update/check_outcome.h"
#include "platform/x11/update/version_number.h"

CheckOutcome outcomeOfFeed(const QByteArray& body, const VersionNumber& currentVersion);
