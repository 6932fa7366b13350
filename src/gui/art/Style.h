#pragma once

#include <QFont>

class QApplication;

namespace melodrix {

// The program's one look: flat, in blue tones, applied to every window whatever the
// desktop's palette (its own palette and style sheet set every colour).
void applyStyle(QApplication& app);

// Lets Qt keep the letters of stage-sized text (up to 160 pixels, at twice that on a
// high-density screen) as ready-made images, as it does up to 64 pixels only: past its
// limit every letter is filled from its outline on every paint, which made a page turn of
// the performance view at full screen cost ten times its frame. Call before the
// QApplication exists, since Qt reads the limit once; a limit set in the environment wins.
void keepLargeGlyphs();

// Tahoma at a pixel size, or the nearest sans-serif font where Tahoma is missing
// (narrow ones first, so that texts laid out for Tahoma still fit).
QFont tahomaFont(int pixels, bool bold = false);

} // namespace melodrix
