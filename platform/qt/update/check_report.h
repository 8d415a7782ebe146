#pragma once
// The report of one update check: what the helper program that runs the check writes on its
// standard output, and the program reads back. Lines of printable ASCII, each ending in "\n":
//
//   pendulumware-update-check 1           the format and its version
//   newer 1.2                             or: up-to-date, no-update-source, failed <failure>
//   page https://example.org/download     a newer version only: its download page, URL-encoded
//   notes Faster%20switching.             a newer version only, when it has notes: UTF-8,
//                                         percent-encoded
//   end
//
// docs/update-feed.md describes every form.

#include <optional>

#include <QByteArray>
#include <QByteArrayView>

#include "platform/qt/update/check_outcome.h"
#include "platform/qt/update/version_number.h"

// The longest report: a feed of 64 KiB whose download page takes all of it, encoded three bytes
// for one, and the lines around it, fit well within.
inline constexpr qsizetype kMaxCheckReportBytes = 256 * 1024;

// The report of `outcome`. A failure that only the program itself meets (the browser, the helper)
// has no report: empty.
QByteArray writeCheckReport(const CheckOutcome& outcome);

// The outcome a report states, for a check of `currentVersion`; nothing unless the report is
// exactly one of the documented forms, no longer than kMaxCheckReportBytes, naming a version
// newer than `currentVersion` for a newer one and an https download page.
std::optional<CheckOutcome> readCheckReport(QByteArrayView report,
                                            const VersionNumber& currentVersion);
