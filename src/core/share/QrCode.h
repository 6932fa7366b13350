#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace melodrix {

// A QR code of a text, for a phone's camera: square, `size` modules a side (without the
// quiet zone of four modules that must be left light around it).
struct QrCode {
    int size = 0;
    QByteArray dark; // size × size, row by row: 1 for a dark module

    bool isDark(int x, int y) const { return dark[y * size + x] != 0; }
};

// Error correction at level M, which survives a smudged or creased screen; nothing when
// the text is too long for any QR code.
std::optional<QrCode> makeQrCode(QByteArrayView text);

} // namespace melodrix
