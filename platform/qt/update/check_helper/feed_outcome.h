#pragma once
// Turns a fetched feed into what the user is told.

#include <QByteArray>

#include "platform/qt/update/check_outcome.h"
#include "platform/qt/update/version_number.h"

CheckOutcome outcomeOfFeed(const QByteArray& body, const VersionNumber& currentVersion);
