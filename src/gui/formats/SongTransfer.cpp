/*
 * Leads the user through importing songs and backing them up, leaving the file work to SongImport
 * and writeSongBackup(). An import passes through fixed stages: collect the paths, show the plan,
 * run with a question for each conflict reported, announce, then report. Picked files join the
 * same path as paths handed in directly. The folders are worked out once, in the constructor, and
 * serve both directions.
 */
#include "SongTransfer.h"

#include "core/base/Identity.h"
#include "core/catalogue/Language.h"
#include "core/formats/SongBackup.h"
#include "gui/common/Dialogs.h"
#include "gui/formats/TfrmImport.h"
#include "gui/formats/TfrmImportSummary.h"
#include "gui/formats/TfrmTitleExists.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace melodrix {

namespace {

    QStringList namesOf(const QList<Language>& languages)
    {
        QStringList names;
        for (const Language& language : languages)
            names.append(language.folderName);
        return names;
    }

} // namespace

// Songs from files go into the shown language's folders: there must be one.
bool SongTransfer::hasLanguage(QWidget* parent, const QString& language)
{
    if (!language.isEmpty())
        return true;
    Dialogs::message(parent, QMessageBox::Information, QString::fromLatin1(productName),
        tr("Pick a song language first: the songs go into its folders."));
    return false;
}

SongTransfer::SongTransfer(const DataPaths& paths, QObject* parent)
    : QObject(parent)
    , m_folders(songFolders(paths))
{
}

// The values are given by position and must follow the field order of SongFolders. With the user
// folder "/data", lyrics go to "/data/MyLyric".
SongFolders SongTransfer::songFolders(const DataPaths& paths)
{
    const QDir user(paths.userFolder);
    return { user.filePath(QStringLiteral("MyLyric")), user.filePath(QStringLiteral("MyChord")),
        user.filePath(QStringLiteral("MySong")), namesOf(lyricLanguages()), namesOf(chordLanguages()) };
}

void SongTransfer::importPaths(QWidget* parent, const QStringList& paths, const QString& language)
{
    // A cancelled file picker arrives here as an empty list and ends without a message.
    if (paths.isEmpty())
        return;
    // Repeated from importFiles(), because this method can also be called directly.
    if (!hasLanguage(parent, language))
        return;
    SongImport import(m_folders);
    import.add(paths, language);
    {
        // The plan works on this same import object, so a kind chosen there applies to the run
        // below. Leaving the dialog unaccepted returns before run() is called.
        TfrmImport plan(import, language, parent);
        if (Dialogs::exec(&plan) != QDialog::Accepted)
            return;
    }
    // Called back during the run. The dialog must still exist when reply() reads its check box,
    // hence the local variable.
    const ImportSummary summary = import.run([parent](const ImportConflict& conflict) {
        TfrmTitleExists question(conflict, parent);
        return question.reply(Dialogs::exec(&question));
    });
    // Emitted before the report opens, so listeners can refresh while it is on screen. An import
    // that brought in nothing emits no signal.
    if (!summary.imported.isEmpty())
        Q_EMIT songsImported();
    TfrmImportSummary report(summary, parent);
    Dialogs::exec(&report);
}

void SongTransfer::importFiles(QWidget* parent, const QString& language)
{
    // Asked before the picker opens, so nobody picks files in vain.
    if (!hasLanguage(parent, language))
        return;
    const QStringList files = Dialogs::getOpenFileNames(parent, tr("Import songs"),
        tr("Songs (*.cho *.chordpro *.chopro *.crd *.pro *.xml *.txt *.zip);;All files (*)"));
    importPaths(parent, files, language);
}

void SongTransfer::exportSongs(QWidget* parent)
{
    const QString offered = QStringLiteral("Output/%1 songs %2.zip")
                                .arg(QString::fromLatin1(productName), QDate::currentDate().toString(Qt::ISODate));
    QString file = Dialogs::getSaveFileName(parent, tr("Export my songs"), QDir::current().filePath(offered),
        tr("ZIP archives (*.zip)"));
    if (file.isEmpty())
        return;
    // Adds the ending only when there is none: "songs" becomes "songs.zip", while "songs.bak"
    // stays as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".zip");
    // If this throws, the message below is not shown.
    const int files = writeSongBackup(m_folders, file);
    Dialogs::message(parent, QMessageBox::Information, QString::fromLatin1(productName),
        tr("%n file(s) of your songs are in %1. Import... brings them back.", nullptr, files)
            .arg(QDir::toNativeSeparators(file)));
}

} // namespace melodrix
