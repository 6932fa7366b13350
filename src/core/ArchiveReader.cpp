#include "ArchiveReader.h"

#include "Error.h"
#include "Titles.h"

#include <melodrix/BuildConfig.h>

#include <QFileInfo>
#include <zip.h>

namespace melodrix {

ArchiveReader::ArchiveReader(qint64 entryCap)
    : m_entryCap(entryCap)
{
}

ArchiveReader::~ArchiveReader()
{
    if (m_zip)
        zip_discard(m_zip);
}

qint64 ArchiveReader::defaultEntryCap()
{
    return build::archiveEntryCap;
}

QString ArchiveReader::indexKey(const QString& name)
{
    QString key = titleKey(name);
    key.replace(u'\\', u'/');
    return key;
}

void ArchiveReader::open(const QString& path)
{
    QMutexLocker locker(&m_lock);
    if (m_zip)
        return;

    const QString shown = QFileInfo(path).fileName();
    int error = 0;
    zip* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        throw Error(QStringLiteral("Cannot open archive %1: %2").arg(shown, why));
    }

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    QHash<QString, qint64> index;
    index.reserve(count);
    // Backwards, so that of two entries with one name the first one wins, as a
    // search from the start of the directory would find it.
    for (zip_int64_t i = count - 1; i >= 0; --i) {
        if (const char* raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_STRICT))
            index.insert(indexKey(QString::fromUtf8(raw)), i);
    }

    m_zip = archive;
    m_path = path;
    m_index = std::move(index);
}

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

    zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        throw Error(QStringLiteral("Cannot read \"%1\" in archive: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip))));

    // Read one byte past the declared size: a header that lies about the size shows up
    // here instead of inflating without bound.
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    zip_int64_t got = bytes.isEmpty() ? 0 : zip_fread(file, bytes.data(), st.size);
    char extra;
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
        names.append(raw ? QString::fromUtf8(raw) : QString());
    }
    return names;
}

} // namespace melodrix
