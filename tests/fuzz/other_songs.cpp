// The song files of the field's other programs, read as an import reads them: the first
// byte names the file (and so the format a name hints at), the rest is the file. Every
// format the bytes are told as is read, and every readable format is tried on them too.
#include "core/base/Error.h"
#include "core/formats/SongFile.h"
#include "core/formats/SongText.h"
#include "core/formats/SongXml.h"
#include "FuzzSupport.h"

namespace {

void check(melodrix::SongFormat format, const QString& name, QByteArrayView bytes)
{
    using namespace melodrix;
    try {
        const ImportedSong song = readSong(format, name, bytes);
        if (sheetHeaderTitle(textLines(song.text)) != song.title)
            fuzz::fail(QStringLiteral("a song's text sheet is headed by another title"));
        // chords over their words take at most a line of their own each
        if (song.text.size() > 4 * maxSongLength(bytes.size()))
            fuzz::fail(QStringLiteral("a song grew past what its file can mean"));
    } catch (const Error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace melodrix;
    if (size == 0)
        return 0;
    static const char* const names[] = { "Song.txt", "Song.usr", "Song.pro4", "Song.xml", "Song.pro5", "Song.pro6",
        "Song.json", "Song.sbsong", "Song", "Song.wsg", "Song.ptf" };
    const QString name = QString::fromLatin1(names[data[0] % std::size(names)]);
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (const auto format = songFormatOf(name, bytes))
        check(*format, name, bytes);
    const int first = int(SongFormat::SongSelect);
    const int last = int(SongFormat::SundayPlus);
    check(SongFormat(first + data[0] % (last - first + 1)), name, bytes);
    return 0;
}
