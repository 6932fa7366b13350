#include "TextFile.h"

#include "core/base/Error.h"
#include "core/text/CodePage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace melodrix {

namespace {

    QString withLineFeeds(QString text)
    {
        // a search for a character is fast, a replace of two is not, even of none
        if (!text.contains(u'\r'))
            return text;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(u'\r', u'\n');
        return text;
    }

    QString shown(const QString& path)
    {
        return QDir::toNativeSeparators(path);
    }

} // namespace

bool startsWithFF(QByteArrayView bytes)
{
    return !bytes.isEmpty() && static_cast<unsigned char>(bytes.front()) == 0xFF;
}

QString decodeText(QByteArrayView bytes, TextOrigin origin, bool utf16)
{
    if (utf16 && startsWithFF(bytes)) {
        // A mark FF FE is decoded here as U+FEFF and so stands in the first line, the one that
        // viewerText replaces.
        if (origin == TextOrigin::Catalogue)
            return decodeUtf16Le(bytes);
        if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[1]) == 0xFE)
            return decodeUtf16Le(bytes.sliced(2));
    }
    return CodePage::decode(untilFirstZero(bytes));
}

// "a\nb\nc\nd" gives "c\nb\nc\nd". With two lines, "a\nb", the first is emptied to give "\nb";
// with no line feed at all the result is empty.
QString replaceFirstLineByThird(const QString& text)
{
    const qsizetype end1 = text.indexOf(u'\n');
    if (end1 < 0)
        return QString();
    const qsizetype end2 = text.indexOf(u'\n', end1 + 1);
    if (end2 < 0)
        return text.sliced(end1);
    const qsizetype end3 = text.indexOf(u'\n', end2 + 1);
    const QString third = end3 < 0 ? text.sliced(end2 + 1) : text.sliced(end2 + 1, end3 - end2 - 1);
    return third + text.sliced(end1);
}

QString viewerText(QByteArrayView bytes, TextOrigin origin, bool utf16)
{
    QString text = withLineFeeds(decodeText(bytes, origin, utf16));
    if (utf16 && startsWithFF(bytes))
        text = replaceFirstLineByThird(text);
    return text;
}

QString savedUserText(QByteArrayView bytes)
{
    return withLineFeeds(decodeText(bytes, TextOrigin::UserFile, true));
}

QByteArray readTextFile(const QString& path, qint64 cap)
{
    // Unbuffered: a song file is read in a call or two, where a buffer would cost a read more.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error(QCoreApplication::translate("TextFile", "Cannot open file \"%1\": %2")
                        .arg(shown(path), file.errorString()));
    const auto tooLarge = [&] {
        return Error(QCoreApplication::translate("TextFile", "File \"%1\" is too large (at most %2 bytes allowed)")
                         .arg(shown(path))
                         .arg(cap));
    };
    const qint64 size = file.isSequential() ? -1 : file.size();
    if (size > cap)
        throw tooLarge();

    // Read to the end rather than to the size found at opening: the file may be a pipe,
    // or may change under us.
    QByteArray bytes;
    if (size > 0)
        bytes.reserve(size);
    char chunk[65536];
    for (;;) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got < 0)
            throw Error(QCoreApplication::translate("TextFile", "Cannot read file \"%1\": %2")
                            .arg(shown(path), file.errorString()));
        if (got == 0)
            break;
        if (bytes.size() + got > cap)
            throw tooLarge();
        bytes.append(chunk, got);
        // A file is read unbuffered to its end or to the chunk's: less is its end.
        if (size >= 0 && got < qint64(sizeof chunk))
            break;
    }
    return bytes;
}

void saveTextFile(const QString& path, QStringView text)
{
    // Brought to "\n" first, so that a CR LF already in the text does not end up as CR CR LF.
    QString crlf = withLineFeeds(text.toString());
    crlf.replace(u'\n', QLatin1String("\r\n"));
    writeFileWhole(path, encodeUserText(crlf),
        QCoreApplication::translate("TextFile", "Cannot save file \"%1\"").arg(shown(path)));
}

// Each throw leaves before a successful commit(), and QSaveFile then discards its temporary file,
// so the old file stays as it was.
void writeFileWhole(const QString& path, QByteArrayView bytes, const QString& failure)
{
    QSaveFile file(path);
    const auto failed = [&](const QString& why) { return Error(QStringLiteral("%1: %2").arg(failure, why)); };
    // Unbuffered: a buffered write fails only in the flush, which loses the system's reason
    // (and commit() does not look at that flush at all, putting a cut file in place).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw failed(file.errorString());
    // A disk that fills up first takes part of a write without an error; the next write
    // then fails with the system's reason.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 wrote = file.write(bytes.data() + done, bytes.size() - done);
        // Zero counts as a failure too, since the loop would otherwise never end. It may come
        // without an error set, hence the message of our own.
        if (wrote <= 0)
            throw failed(file.error() != QFileDevice::NoError
                    ? file.errorString()
                    : QCoreApplication::translate("TextFile", "the disk is full"));
        done += wrote;
    }
    if (!file.commit())
        throw failed(file.errorString());
}

} // namespace melodrix
