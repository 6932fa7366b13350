#pragma once

class QApplication;

namespace melodrix {

// The program's one look: flat, in blue tones, applied to every window.
void applyStyle(QApplication& app);

} // namespace melodrix
