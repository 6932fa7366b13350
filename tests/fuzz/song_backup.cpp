// Backups of the user's songs, as a restore reads them: whatever the archive's names say,
// every file it would write stays inside the user's folders.
#include "core/base/Error.h"
#include "core/formats/SongBackup.h"
#include "FuzzSupport.h"

// Reads the bytes as a backup against a fixed set of folders, then checks the file name and the
// language of each item found; an Error counts as a refusal and passes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace melodrix;
    const Language english { QStringLiteral("ENG"), QStringLiteral("English"), QStringLiteral("English") };
    const Language korean { QStringLiteral("KOR"), QStringLiteral("Korean"), QStringLiteral("Korean") };
    const SongFolders folders { QStringLiteral("/u/MyLyric"), QStringLiteral("/u/MyChord"), QStringLiteral("/u/MySong"),
        { english, korean }, { english } };
    try {
        const BackupContents contents = readSongBackupBytes(
            QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("fuzz.zip"), folders);
        for (const ImportItem& item : contents.items) {
            const QString& name = item.fileName;
            // A name must be one path segment: "../x" or "a\b" could lead out of the folder it is
            // joined to, and ".." alone is its parent. A name like "a..b" passes.
            if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..")
                fuzz::fail(QStringLiteral("a restored file named ") + name);
            // The language must equal one from the list handed in above, not one that the archive
            // made up.
            if (!folders.lyricLanguages.contains(item.language))
                fuzz::fail(QStringLiteral("a restored file in the language folder ") + item.language.folderName);
        }
    } catch (const Error&) {
    }
    return 0;
}
