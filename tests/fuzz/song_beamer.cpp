// SongBeamer song files, read as an import reads them: chords from their base64 list
// placed on any line and column the file names, never outside the song.
#include "core/base/Error.h"
#include "core/formats/ChordPro.h"
#include "core/formats/SongFile.h"
#include "core/formats/SongText.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace melodrix;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    songFormatOf(QStringLiteral("song.sng"), bytes);
    try {
        const ImportedSong song = readSong(SongFormat::SongBeamer, QStringLiteral("song.sng"), bytes);
        if (sheetHeaderTitle(textLines(song.text)) != song.title)
            fuzz::fail(QStringLiteral("a song's text sheet is headed by another title"));
        if (!song.chordPro.isEmpty() && readChordPro(song.chordPro, QString()).title != song.title)
            fuzz::fail(QStringLiteral("the ChordPro of a song has another title"));
    } catch (const Error&) {
    }
    return 0;
}
