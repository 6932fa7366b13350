#include "ChordProFiles.h"

#include "core/base/Error.h"
#include "core/catalogue/TitleArena.h"
#include "core/formats/ChordPro.h"
#include "core/formats/SongText.h"
#include "core/text/Cesu8.h"
#include "core/text/EntryNames.h"
#include "core/text/TextFile.h"
#include "core/text/Titles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>

namespace melodrix {

namespace {

    bool isAscii(QStringView text)
    {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    }

} // namespace

QString chordProFileTitle(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential() || file.size() > songFileCap)
        return chordProTitle(decodeSongText(readTextFile(path, songFileCap))); // says why not
    const qint64 size = file.size();
    QByteArray head;
    for (qint64 want = 2048;; want *= 8) {
        const QByteArray more = file.read(std::min(want, size) - head.size());
        if (more.isEmpty() && head.size() < size)
            throw Error(QCoreApplication::translate("ChordProFiles", "Cannot read \"%1\": %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
        head += more;
        const bool whole = head.size() >= size;
        // UTF-16 is read whole; anything else up to its last whole line, so that no
        // character is cut in two.
        const bool utf16 = head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF");
        if (!whole && utf16)
            continue;
        const qsizetype end = whole ? head.size() : head.lastIndexOf('\n') + 1;
        if (end == 0)
            continue;
        const QString title = chordProTitle(decodeSongText(QByteArrayView(head).first(end)));
        if (whole)
            return title;
        // Past the head the bytes may turn out not to be UTF-8, and the whole file is
        // then read in the code page: a title of more than ASCII waits for the whole.
        if (!title.isEmpty() && isAscii(title))
            return title;
    }
}

void listChordProSheets(const QString& folder, TitleArena& list, QHash<QString, QString>& files)
{
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty())
        return;
    TitleSet known(list);
    // A list that is filled again holds the sheets it took before.
    const QList<QString> listed = files.values();
    QDirIterator it(trimmed, chordProNameFilters(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (listed.contains(it.filePath()))
            continue;
        QString title;
        try {
            title = EncodeEntryName(chordProFileTitle(it.filePath()));
        } catch (const Error&) {
            // listed by its name; showing it tells what is wrong
        }
        for (const QString& candidate : { title, NameWithoutExt(it.fileName()) }) {
            if (candidate.isEmpty())
                continue;
            const QByteArray bytes = toCesu8(candidate);
            if (known.contains(bytes))
                continue;
            list.append(bytes);
            known.add(list.size() - 1);
            files.insert(titleKey(candidate), it.filePath());
            break;
        }
    }
}

} // namespace melodrix
