// Songs exported as CSV (Worship Assistant, Zion Worx), read as an import reads them.
#include "core/base/Error.h"
#include "core/formats/SongFile.h"
#include "core/formats/SongText.h"
#include "FuzzSupport.h"

// Gives the same bytes to format detection, whose answer is dropped, and then to both CSV readers,
// and compares each song's title with the one its text sheet is headed by.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace melodrix;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    songFormatOf(QStringLiteral("songs.csv"), bytes);
    for (SongFormat each : { SongFormat::WorshipAssistant, SongFormat::ZionWorx }) {
        // Caught inside the loop, so bytes that the first reader refuses with an Error still reach
        // the second.
        try {
            for (const ImportedSong& song : readSongs(each, QStringLiteral("songs.csv"), bytes)) {
                if (sheetHeaderTitle(textLines(song.text)) != song.title)
                    fuzz::fail(QStringLiteral("a song's text sheet is headed by another title"));
            }
        } catch (const Error&) {
        }
    }
    return 0;
}
