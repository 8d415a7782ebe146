#pragma once
// Release notes as the update dialog shows them: plain text whose every character shows where it
// stands. The notes come from the update server, so a directional control in them (U+202E, the
// right-to-left override, and its kin) would reorder the text around it, the dialog's own words
// among it; each is shown as a visible mark naming it instead.

#include <QString>

// `notes` with each bidirectional control (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to
// U+2069) written as "[U+202E]".
QString releaseNotesText(const QString& notes);
