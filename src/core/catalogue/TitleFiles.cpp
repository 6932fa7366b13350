#include "TitleFiles.h"

#include "core/catalogue/TitleArena.h"
#include "core/text/Cesu8.h"
#include "core/text/EntryNames.h"
#include "core/text/Titles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace melodrix {

void ListTitleFiles(const QString& folder, const QString& mask, TitleArena& list)
{
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty())
        return;

    TitleSet known(list);
    QDirIterator it(trimmed, { mask }, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    QByteArray title;
    while (it.hasNext()) {
        it.next();
        title.resize(0);
        appendCesu8(NameWithoutExt(it.fileName()), title);
        if (known.contains(title))
            continue;
        list.append(title);
        known.add(list.size() - 1);
    }
}

QString findFileIgnoringCase(const QString& folder, const QString& name)
{
    const QString exact = QDir(folder).filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (sameTitle(it.fileName(), name))
            return it.filePath();
    }
    return exact;
}

} // namespace melodrix
