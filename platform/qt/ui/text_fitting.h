#pragma once
// Text laid into a fixed space: shown whole where it fits, else shortened visibly in one place,
// never clipped.

#include <QFont>
#include <QString>
#include <QStringList>

namespace qtkit::ui {

// `text` laid out at `width` in `font`, cut to `maximumLines` lines with an ellipsis on the last
// one; 0 lines means no limit.
QString textCutToLines(const QString& text, const QFont& font, int width, int maximumLines);

// A one-line text in a field `width` wide and `height` high.
struct FittedText {
  QStringList lines;
  QFont font;
  bool shortened = false;  // an ellipsis stands for part of the text
};

// One line in `font` when it fits; else two lines in a smaller font (no smaller than
// `smallestPixelSize`), broken between words, when they fit; else one line in `font` with the
// middle left out, so that the beginning and the end (where a state such as "(unavailable)"
// stands) both stay.
FittedText fitIntoField(const QString& text, const QFont& font, int width, int height,
                        int smallestPixelSize);

}  // namespace qtkit::ui
