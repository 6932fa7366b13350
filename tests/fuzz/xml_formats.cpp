// The XML songs of other projection programs (Datasoul, EasySlides, PowerPraise,
// Presentation Manager), each input read as each of them, as an import reads them.
#include "core/base/Error.h"
#include "core/formats/SongFile.h"
#include "core/formats/SongText.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace melodrix;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    songFormatOf(QStringLiteral("song.xml"), bytes);
    for (SongFormat format :
        { SongFormat::Datasoul, SongFormat::EasySlides, SongFormat::PowerPraise, SongFormat::PresentationManager }) {
        try {
            for (const ImportedSong& song : readSongs(format, QStringLiteral("song.xml"), bytes)) {
                if (sheetHeaderTitle(textLines(song.text)) != song.title)
                    fuzz::fail(QStringLiteral("a song's text sheet is headed by another title"));
            }
        } catch (const Error&) {
        }
    }
    return 0;
}
