#pragma once

#include "core/catalogue/Language.h"
#include "core/formats/SongImport.h"
#include "platform/DataPaths.h"

#include <QFuture>
#include <QObject>

#include <optional>

class QWidget;

namespace melodrix {

// Songs in and out of the user's folders, for both catalogue pages: imports of dropped or
// picked files and folders (with what is about to come in, the question for each title that
// exists and the summary), and the backup of the user's songs as one ZIP. The window makes
// one; the pages list their folders again when songsImported() says so.
class SongTransfer final : public QObject {
    Q_OBJECT

public:
    explicit SongTransfer(const DataPaths& paths, QObject* parent = nullptr);

    static SongFolders songFolders(const DataPaths& paths);

    // Imports files and folders; songs from files go into `language`, backups back where
    // they came from. The dialogs open over `parent`; the files are read and written on a
    // worker, with a progress bar and Cancel.
    void importPaths(QWidget* parent, const QStringList& paths, const std::optional<Language>& language);
    // Import...: asks for the files first.
    void importFiles(QWidget* parent, const std::optional<Language>& language);
    // Export my songs: asks for the archive's name, offering Output/ under the working
    // folder, and writes the backup there. Throws Error when it cannot be written.
    void exportSongs(QWidget* parent);

    // The filter the file dialog of Import... offers first.
    static QString importFilter();

Q_SIGNALS:
    // Files were written into the user's folders.
    void songsImported();

private:
    // Runs a job of the import under a progress bar; false when the user cancelled it.
    static bool runJob(QWidget* parent, const QString& label, const QFuture<void>& job, const SongImport& import);

    SongFolders m_folders;
};

} // namespace melodrix
