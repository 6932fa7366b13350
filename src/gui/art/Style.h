#pragma once

#include <QFont>

class QApplication;

namespace melodrix {

// The program's one look: flat, in blue tones, applied to every window whatever the
// desktop's palette (its own palette and style sheet set every colour).
void applyStyle(QApplication& app);

// Tahoma at a pixel size, or the nearest sans-serif font where Tahoma is missing
// (narrow ones first, so that texts laid out for Tahoma still fit).
QFont tahomaFont(int pixels, bool bold = false);

} // namespace melodrix
