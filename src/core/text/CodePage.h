#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace melodrix {

// The 8-bit code page of titles, lyric and chord texts and user files (a build setting,
// Windows-1252 by default). The program is Unicode inside; it converts only at file edges.
namespace CodePage {

    const char* name();

    // Decodes 8-bit text. Every byte gives one character.
    QString decode(QByteArrayView bytes);

    // Encodes text to 8-bit. Characters the code page lacks become "?".
    QByteArray encode(QStringView text);

    // True when every character of the text survives a trip through the code page.
    bool canEncode(QStringView text);

} // namespace CodePage

// Text that ends at its first zero byte, as the catalogue and the viewer read it.
QByteArrayView untilFirstZero(QByteArrayView bytes);

// Decodes UTF-16LE code units, starting at the first byte, up to the first zero unit.
// An odd trailing byte is dropped.
QString decodeUtf16Le(QByteArrayView bytes);

// A file's bytes as the user file format allows them: 8-bit text in the code page, or
// UTF-16LE with its mark FF FE when the text does not fit the code page or when its 8-bit
// form would itself begin with FF FE (as "ÿþ" does), which readers take for the mark.
QByteArray encodeUserText(QStringView text);

// The mark FF FE and the text's UTF-16LE code units.
QByteArray utf16LeWithMark(QStringView text);

} // namespace melodrix
