// Lyric and chord texts: catalogue entries and user files as the viewer shows them, and
// a user text saved and read back, which must give what was typed.
#include "core/text/CodePage.h"
#include "core/text/TextFile.h"
#include "FuzzSupport.h"

#include <QDir>

namespace {

using namespace melodrix;

// The editor's text: line feeds only, no zero (no reader would see past one).
QString typedText(QByteArrayView bytes, bool asFile)
{
    QString text = asFile ? decodeText(bytes, TextOrigin::UserFile, true) : decodeUtf16Le(bytes);
    text.remove(QChar(0));
    return text;
}

QString withCrLf(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\n', QLatin1String("\r\n"));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input input(data, size);
    const bool asFile = input.byte() % 2 == 0;
    const QByteArrayView bytes = input.rest();
    for (TextOrigin origin : { TextOrigin::Catalogue, TextOrigin::UserFile }) {
        viewerText(bytes, origin, true);
        viewerText(bytes, origin, false);
    }

    const QString typed = typedText(bytes, asFile);
    const QString path = QDir(fuzz::scratchFolder()).filePath(QStringLiteral("Song.txt"));
    saveTextFile(path, typed);
    const QString back = decodeText(readTextFile(path, 1 << 24), TextOrigin::UserFile, true);
    if (back != withCrLf(typed))
        fuzz::fail(QStringLiteral("a saved text reads back differently"));
    return 0;
}
