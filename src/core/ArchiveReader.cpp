/*
 * Reads entries out of a ZIP archive through libzip and hands them back as inflated byte arrays.
 * open() must succeed before extract(); it fills a hash from folded names to entry indexes, and
 * extract() looks the name up there and passes the index to read(). read() checks the declared
 * size against the cap, then sends plain deflated entries to inflateEntry() and lets libzip unpack
 * the rest. The public look-ups take m_lock, while read() and inflateEntry() rely on extract()
 * holding it, because they share the archive handle, the zlib stream and the buffer of packed
 * bytes.
 */
#include "ArchiveReader.h"

#include "Error.h"
#include "Titles.h"

#include <melodrix/BuildConfig.h>

#include <QFileInfo>
#include <zip.h>
#include <zlib.h>

namespace melodrix {

ArchiveReader::ArchiveReader(qint64 entryCap)
    : m_entryCap(entryCap)
{
}

// The archive is discarded in the body, before the members go, because libzip may still point into
// the mapping that m_file owns.
ArchiveReader::~ArchiveReader()
{
    if (m_zip)
        zip_discard(m_zip);
    if (m_inflater) {
        inflateEnd(m_inflater);
        delete m_inflater;
    }
}

qint64 ArchiveReader::defaultEntryCap()
{
    return build::archiveEntryCap;
}

// Both the index and the look-ups must use this key, or stored names would not be found:
// "de\A.txt" and "de/A.txt" meet in one key.
QString ArchiveReader::indexKey(const QString& name)
{
    QString key = titleKey(name);
    key.replace(u'\\', u'/');
    return key;
}

// The members that mark the reader as open are set last, so a failed open leaves it closed and it
// can be tried again.
void ArchiveReader::open(const QString& path)
{
    QMutexLocker locker(&m_lock);
    if (m_zip)
        return;

    const QString shown = QFileInfo(path).fileName();
    const auto failed = [&shown](zip_error_t* ze) {
        // The text is copied first, since zip_error_fini may free the string it comes from.
        const QString why = QString::fromUtf8(zip_error_strerror(ze));
        zip_error_fini(ze);
        return Error(QStringLiteral("Cannot open archive %1: %2").arg(shown, why));
    };

    zip_error_t ze;
    zip_error_init(&ze);
    zip* archive = nullptr;
    m_file.setFileName(path);
    uchar* mapped = nullptr;
    if (m_file.open(QIODevice::ReadOnly) && m_file.size() > 0)
        mapped = m_file.map(0, m_file.size());
    if (mapped) {
        // The 0 tells libzip not to free the buffer: the mapping stays with m_file, which
        // therefore has to outlive the archive.
        zip_source_t* source = zip_source_buffer_create(mapped, zip_uint64_t(m_file.size()), 0, &ze);
        if (source) {
            archive = zip_open_from_source(source, ZIP_RDONLY, &ze);
            // libzip takes over the source only when the open succeeds; after a failure it is
            // still ours to free.
            if (!archive)
                zip_source_free(source);
        }
    } else {
        m_file.close();
        int error = 0;
        archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        // zip_open reports a bare code, so it is turned into the same error object that the mapped
        // way fills.
        if (!archive)
            zip_error_init_with_code(&ze, error);
    }
    if (!archive) {
        m_file.close();
        throw failed(&ze);
    }
    zip_error_fini(&ze);

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    QHash<QString, qint64> index;
    index.reserve(count);
    // Backwards, so that of two entries with one name the first one wins, as a
    // search from the start of the directory would find it.
    for (zip_int64_t i = count - 1; i >= 0; --i) {
        // Inserting replaces an earlier value: if entries 0 and 2 share a name, 2 goes in first
        // and 0 then overwrites it. Entries whose name libzip cannot give are left out.
        if (const char* raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_STRICT))
            index.insert(indexKey(QString::fromUtf8(raw)), i);
    }

    m_zip = archive;
    m_path = path;
    m_index = std::move(index);
}

// Before open() the index is empty, so the answer is false rather than an error.
bool ArchiveReader::contains(const QString& name) const
{
    QMutexLocker locker(&m_lock);
    return m_index.contains(indexKey(name));
}

QByteArray ArchiveReader::extract(const QString& name) const
{
    QMutexLocker locker(&m_lock);
    if (!m_zip)
        throw Error(QStringLiteral("Archive is not open"));
    const auto it = m_index.constFind(indexKey(name));
    if (it == m_index.constEnd())
        throw Error(QStringLiteral("File \"%1\" not found in archive %2").arg(name, QFileInfo(m_path).fileName()));
    return read(it.value(), name);
}

// Expects an index taken from m_index and the lock held. An entry exactly as large as the cap is
// still accepted.
QByteArray ArchiveReader::read(qint64 index, const QString& name) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw Error(QStringLiteral("Cannot read \"%1\" in archive: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip))));
    if (qint64(st.size) > m_entryCap)
        throw Error(QStringLiteral("Entry \"%1\" is too large (%2 bytes, at most %3 allowed)")
                        .arg(name)
                        .arg(qulonglong(st.size))
                        .arg(m_entryCap));

    // A deflated entry is inflated here straight into its buffer, which saves the
    // copies of the library's own layers; its CRC is checked all the same.
    constexpr zip_uint64_t deflateFields = ZIP_STAT_COMP_METHOD | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
    // All four fields must be known; if one is missing, or the entry is stored or encrypted,
    // libzip does the reading below.
    if ((st.valid & deflateFields) == deflateFields && st.comp_method == ZIP_CM_DEFLATE
        && st.encryption_method == ZIP_EM_NONE)
        return inflateEntry(index, qint64(st.comp_size), qint64(st.size), st.crc, name);

    zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        throw Error(QStringLiteral("Cannot read \"%1\" in archive: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip))));

    // Read one byte past the declared size: a header that lies about the size shows up
    // here instead of inflating without bound.
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    zip_int64_t got = bytes.isEmpty() ? 0 : zip_fread(file, bytes.data(), st.size);
    char extra;
    // With 100 bytes declared, a stream of 120 gives got 100 and more 1, and a stream of 80 gives
    // got 80; both are refused below. An entry declared empty skips the first read but still gets
    // this one.
    const zip_int64_t more = got >= 0 ? zip_fread(file, &extra, 1) : 0;
    QString why;
    if (got < 0 || more < 0)
        why = QString::fromUtf8(zip_error_strerror(zip_file_get_error(file)));
    zip_fclose(file);
    if (!why.isEmpty())
        throw Error(QStringLiteral("Cannot read \"%1\" in archive: %2").arg(name, why));
    if (got != zip_int64_t(st.size) || more != 0)
        throw Error(QStringLiteral("Entry \"%1\" is damaged: its size does not match its header").arg(name));
    return bytes;
}

// Fetches the raw deflate data and unpacks it in a single zlib call. It is const yet changes
// m_packed and m_inflater, so two calls must not overlap.
QByteArray ArchiveReader::inflateEntry(qint64 index, qint64 compressedSize, qint64 size, quint32 crc,
    const QString& name) const
{
    const auto damaged = [&name](const char* why) {
        return Error(QStringLiteral("Entry \"%1\" is damaged: %2").arg(name, QLatin1String(why)));
    };
    zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), ZIP_FL_COMPRESSED);
    if (!file)
        throw Error(QStringLiteral("Cannot read \"%1\" in archive: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip))));
    QByteArray& packed = m_packed;
    packed.resize(qsizetype(compressedSize));
    const zip_int64_t got = packed.isEmpty() ? 0 : zip_fread(file, packed.data(), zip_uint64_t(compressedSize));
    // Taken before zip_fclose, which frees the error together with the file.
    const QString why = got < 0 ? QString::fromUtf8(zip_error_strerror(zip_file_get_error(file))) : QString();
    zip_fclose(file);
    if (got < 0)
        throw Error(QStringLiteral("Cannot read \"%1\" in archive: %2").arg(name, why));
    if (got != compressedSize)
        throw damaged("its compressed data is cut short");

    if (!m_inflater) {
        m_inflater = new z_stream_s {};
        // Negative window bits mean raw deflate without zlib's header and checksum, which is how
        // ZIP stores it; hence the separate CRC check at the end. On failure the pointer goes back
        // to null, so the next entry starts afresh and the destructor has nothing to end.
        if (inflateInit2(m_inflater, -MAX_WBITS) != Z_OK) {
            delete m_inflater;
            m_inflater = nullptr;
            throw Error(QStringLiteral("Cannot read \"%1\" in archive: out of memory").arg(name));
        }
    } else {
        // Clears whatever the previous entry left, even a failed one, and sets total_out back to
        // zero for the size check below.
        inflateReset(m_inflater);
    }

    // Inflate into exactly the declared size, plus one byte that must stay unused: a
    // header that lies about the size shows up instead of inflating without bound.
    QByteArray bytes(qsizetype(size) + 1, Qt::Uninitialized);
    m_inflater->next_in = reinterpret_cast<Bytef*>(packed.data());
    m_inflater->avail_in = uInt(packed.size());
    m_inflater->next_out = reinterpret_cast<Bytef*>(bytes.data());
    m_inflater->avail_out = uInt(bytes.size());
    // For a declared size of 100 the buffer holds 101 bytes. A stream of 101 ends with total_out
    // 101 and fails the size check; one of 120 runs out of room, never reaches Z_STREAM_END and is
    // reported as invalid data.
    const int result = inflate(m_inflater, Z_FINISH);
    if (result != Z_STREAM_END)
        throw damaged("its compressed data is invalid");
    if (qint64(m_inflater->total_out) != size)
        throw damaged("its size does not match its header");
    // The spare byte has to go before the CRC is taken over the contents.
    bytes.truncate(qsizetype(size));
    if (crc32_z(0, reinterpret_cast<const Bytef*>(bytes.constData()), size_t(bytes.size())) != crc)
        throw damaged("its CRC does not match");
    return bytes;
}

QStringList ArchiveReader::entryNames() const
{
    QMutexLocker locker(&m_lock);
    QStringList names;
    if (!m_zip)
        return names;
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    names.reserve(count);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_STRICT);
        // A name that cannot be read becomes an empty string, so that positions in the list still
        // equal entry indexes.
        names.append(raw ? QString::fromUtf8(raw) : QString());
    }
    return names;
}

} // namespace melodrix
