/*
 * Walks one folder, not its subfolders, and enters each new ChordPro sheet in a title list and a
 * title-to-path map together. A set built over the list guards against titles that are already
 * there.
 */
#include "ChordProFiles.h"

#include "core/base/Error.h"
#include "core/catalogue/TitleArena.h"
#include "core/formats/ChordPro.h"
#include "core/formats/SongText.h"
#include "core/text/Cesu8.h"
#include "core/text/EntryNames.h"
#include "core/text/TextFile.h"
#include "core/text/Titles.h"

#include <QDir>
#include <QDirIterator>

namespace melodrix {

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
            title = EncodeEntryName(chordProTitle(decodeSongText(readTextFile(it.filePath(), songFileCap))));
        } catch (const Error&) {
            // listed by its name; showing it tells what is wrong
        }
        // Two sheets titled "Hello" in a.cho and b.cho are listed as "Hello" and "b", or the other
        // way round, as the folder yields them.
        for (const QString& candidate : { title, NameWithoutExt(it.fileName()) }) {
            if (candidate.isEmpty())
                continue;
            const QByteArray bytes = toCesu8(candidate);
            if (known.contains(bytes))
                continue;
            list.append(bytes);
            // The set is told the index of the title just appended, so this must follow the
            // append.
            known.add(list.size() - 1);
            files.insert(titleKey(candidate), it.filePath());
            break;
        }
    }
}

} // namespace melodrix
