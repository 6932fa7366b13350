/*
 * Builds a catalogue archive from a folder tree and checks a finished one. Packing turns each
 * language folder into entries "language/file" plus a title list "language.txt" at the root, and
 * throws at the first failure. Verifying reads an archive back through ArchiveReader, compares
 * lists and entries in both directions, and gathers what it finds as messages, so an empty result
 * means that no problem was found.
 */
#include "CataloguePack.h"

#include "ArchiveReader.h"
#include "Catalogue.h"
#include "CodePage.h"
#include "EntryNames.h"
#include "Error.h"
#include "TitleArena.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <list>
#include <zip.h>

namespace melodrix {

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

// Text with the UTF-16LE mark passes through unchanged; anything else must be valid UTF-8 and is
// encoded anew. The path serves only the error message.
QByteArray storedText(const QByteArray& source, const QString& path)
{
    if (source.startsWith("\xFF\xFE"))
        return source;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(source);
    if (utf8.hasError())
        throw Error(QStringLiteral("%1 is neither UTF-8 nor UTF-16LE with its mark").arg(path));
    return encodeUserText(text);
}

// Owns a libzip archive being written. Nothing reaches the disk until close(), so when an
// exception ends the packing halfway, the destructor discards all that was added.
class ZipWriter
{
public:
    explicit ZipWriter(const QString& path)
    {
        int error = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!m_zip)
            throw Error(QStringLiteral("Cannot create %1").arg(path));
    }
    ~ZipWriter()
    {
        if (m_zip)
            zip_discard(m_zip);
    }

    void add(const QString& name, QByteArray data)
    {
        // libzip reads the data only in zip_close, and the source does not copy it, so each buffer
        // is kept here until then.
        m_buffers.push_back(std::move(data));
        const QByteArray& kept = m_buffers.back();
        zip_source_t* source = zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0);
        if (!source)
            throw Error(QStringLiteral("Cannot add %1: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip))));

        // Names are stored as the ZIP format expects without its UTF-8 flag: code page 437.
        QStringEncoder cp437("IBM437");
        QByteArray raw = cp437.encode(name);
        zip_flags_t flags = ZIP_FL_ENC_CP437;
        // The result is decoded again and compared, so that a character replaced during encoding
        // is noticed and the name is stored as UTF-8 instead.
        if (cp437.hasError() || QStringDecoder("IBM437").decode(raw) != name) {
            raw = name.toUtf8();
            flags = ZIP_FL_ENC_UTF_8;
        }
        // A second entry of the same name replaces the first instead of failing. On success the
        // archive owns the source; only after a failure is it freed here.
        if (zip_file_add(m_zip, raw.constData(), source, flags | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            throw Error(QStringLiteral("Cannot add %1: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip))));
        }
    }

    void close()
    {
        if (zip_close(m_zip) != 0)
            throw Error(QStringLiteral("Cannot write the archive: %1").arg(QString::fromUtf8(zip_strerror(m_zip))));
        // Cleared only after success: a failed zip_close leaves the archive open, for the message
        // above and for the destructor to discard.
        m_zip = nullptr;
    }

private:
    zip_t* m_zip = nullptr;
    std::list<QByteArray> m_buffers;
};

} // namespace

// A folder "de" with A.txt and B.txt yields de/A.txt, de/B.txt and a de.txt holding "A" and "B" on
// lines of their own, and adds 2 to the result; title lists are not counted. Files directly in the
// source folder are ignored.
int packCatalogue(const QString& sourceFolder, const QString& archivePath)
{
    const QDir source(sourceFolder);
    if (!source.exists())
        throw Error(QStringLiteral("No folder %1").arg(sourceFolder));

    ZipWriter zip(archivePath);
    int texts = 0;
    for (const QString& language : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir folder(source.filePath(language));
        QStringList lines;
        for (const QString& file : folder.entryList({ QStringLiteral("*.txt") }, QDir::Files, QDir::Name)) {
            const QString title = NameWithoutExt(file); // already in its encoded form
            // The title list is stored in this code page, so a title that does not fit stops the
            // packing.
            if (!CodePage::canEncode(title))
                throw Error(QStringLiteral("The title \"%1\" does not fit the code page %2").arg(title, QString::fromLatin1(CodePage::name())));
            lines.append(title);
            zip.add(language + u'/' + file, storedText(readFile(folder.filePath(file)), folder.filePath(file)));
            ++texts;
        }
        QString list = lines.join(QStringLiteral("\r\n"));
        // The last title gets its line end too, while a folder without texts gives an empty list,
        // not one blank line.
        if (!lines.isEmpty())
            list += QStringLiteral("\r\n");
        zip.add(language + QStringLiteral(".txt"), CodePage::encode(list));
    }
    zip.close();
    return texts;
}

// The first pass reads the title lists and looks for each title's entry; the second needs the
// complete set from the first to find entries that no list names.
QStringList verifyCatalogue(const QString& archivePath)
{
    QStringList problems;
    ArchiveReader reader;
    try {
        reader.open(archivePath);
    } catch (const Error& e) {
        return { e.message() };
    }

    const QStringList names = reader.entryNames();
    QSet<QString> listed; // folded entry names that a title list asks for
    for (const QString& name : names) {
        // Only .txt entries at the root count as title lists.
        if (name.contains(u'/') || name.contains(u'\\') || !name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
            continue;
        const QString language = NameWithoutExt(name);
        TitleArena titles;
        try {
            titles = parseTitleList(reader.extract(name));
        } catch (const Error& e) {
            problems.append(QStringLiteral("unreadable title list %1: %2").arg(name, e.message()));
            // The titles of this list stay unknown, so texts in its folder can also be reported
            // below as entries without a title.
            continue;
        }
        for (qsizetype i = 0; i < titles.size(); ++i) {
            const QString title = titles.title(i);
            const QString entry = Catalogue::entryName(language, title);
            // Folded just as in the second pass, with "/" as separator, or the two sets of names
            // would not match. The copy is needed because replace() changes the string in place.
            listed.insert(titleKey(QString(entry).replace(u'\\', u'/')));
            if (!reader.contains(entry))
                problems.append(QStringLiteral("missing entry for the title \"%1\": %2").arg(title, entry));
        }
    }
    for (const QString& name : names) {
        // A name ending in "/" is a folder record, with no text to check.
        if (name.endsWith(u'/'))
            continue;
        const bool inFolder = name.contains(u'/') || name.contains(u'\\');
        if (inFolder && !listed.contains(titleKey(QString(name).replace(u'\\', u'/'))))
            problems.append(QStringLiteral("entry without a title: %1").arg(name));
        try {
            // The bytes are dropped; extracting matters for its size and data checks, and it
            // covers the title lists as well.
            reader.extract(name);
        } catch (const Error& e) {
            problems.append(QStringLiteral("unreadable entry %1: %2").arg(name, e.message()));
        }
    }
    return problems;
}

} // namespace melodrix
