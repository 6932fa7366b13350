// ChordPro sheets: a user's own file or an import, read and shown, moved to another key,
// and a shown sheet written as ChordPro, which must show the same text again.
#include "core/base/Error.h"
#include "core/formats/ChordPro.h"
#include "core/formats/SongText.h"
#include "FuzzSupport.h"

#include <optional>

namespace {

using namespace melodrix;

void readAsFile(QByteArrayView bytes)
{
    QString source;
    try {
        source = decodeSongText(bytes);
    } catch (const Error&) {
        return;
    }
    // An import that keeps the source refuses and sorts each song as the viewer does.
    for (const QString& song : chordProSongs(source)) {
        std::optional<ChordProSheet> whole;
        std::optional<ChordProOutline> outline;
        try {
            whole = readChordPro(song, QString(), false);
        } catch (const Error&) {
        }
        try {
            outline = chordProOutline(song);
        } catch (const Error&) {
        }
        if (whole.has_value() != outline.has_value()
            || (whole && (whole->title != outline->title || whole->hasChords != outline->hasChords)))
            fuzz::fail(QStringLiteral("the outline of a song is not what reading it whole finds"));
    }
    try {
        const ChordProSheet sheet = readChordPro(source, QStringLiteral("File"));
        const qsizetype lines = sheet.text.count(u'\n') + 1;
        for (const QList<int>* numbers : { &sheet.fixedLines, &sheet.pageBreaks }) {
            for (int line : *numbers) {
                if (line < 0 || line > lines)
                    fuzz::fail(QStringLiteral("a marked line outside the shown sheet"));
            }
        }
        // the list, Edit and the viewer take the title by one rule
        if (chordProTitle(source) != sheet.title)
            fuzz::fail(QStringLiteral("the title listed is not the title shown"));
        transposeChordPro(source, 5, ChordSpelling::Auto);
        if (chordProSongs(source).isEmpty())
            fuzz::fail(QStringLiteral("a sheet of no song"));
        looksLikeChordPro(source);
        withChordProTitle(source, QStringLiteral("Retitled"));
    } catch (const Error&) {
    }
}

// The bytes as a sheet the viewer shows (line feeds, no zero), under the program's header.
void writeAndReadBack(QByteArrayView bytes)
{
    QString body = QString::fromUtf8(bytes);
    body.remove(u'\r');
    body.remove(QChar(0));
    const QString shown = sheetSeparator() + QStringLiteral("\nFuzzed\n") + sheetSeparator() + u'\n' + body;
    const QString chordPro = toChordPro(shown, QStringLiteral("Fuzzed"));
    QString back;
    try {
        back = readChordPro(chordPro, QStringLiteral("Fuzzed")).text;
    } catch (const Error&) {
        return; // past the reader's limits
    }
    if (back != shown)
        fuzz::fail(QStringLiteral("a shown sheet written as ChordPro shows differently"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input input(data, size);
    const bool asFile = input.byte() % 2 == 0;
    const QByteArrayView bytes = input.rest();
    if (asFile)
        readAsFile(bytes);
    else
        writeAndReadBack(bytes);
    return 0;
}
