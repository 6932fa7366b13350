// OpenLyrics songs from other programs, read as an import reads them: never an entity
// expanded, a song with chords kept as ChordPro that reads back under the same title.
#include "core/base/Error.h"
#include "core/formats/ChordPro.h"
#include "core/formats/SongFile.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace melodrix;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    songFormatOf(QStringLiteral("song.xml"), bytes);
    try {
        const ImportedSong song = readSong(SongFormat::OpenLyrics, QStringLiteral("song.xml"), bytes);
        if (song.title.isEmpty())
            fuzz::fail(QStringLiteral("a song without title"));
        if (!song.chordPro.isEmpty() && readChordPro(song.chordPro, QString()).title != song.title)
            fuzz::fail(QStringLiteral("the ChordPro of a song has another title"));
    } catch (const Error&) {
    }
    return 0;
}
