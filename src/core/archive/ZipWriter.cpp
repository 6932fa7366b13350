/*
 * Builds a ZIP archive with libzip and puts it in place by renaming. Entries are only registered
 * by add(); their bytes are read and written when close() runs, so an archive never closed is
 * discarded with its writer. writeZipAside() picks a free name beside the target and hands it to
 * writeZipAt(), which creates, fills and closes the archive before renaming it.
 */
#include "ZipWriter.h"

#include "core/base/Error.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <filesystem>
#include <zip.h>

namespace melodrix {

ZipWriter::ZipWriter(const QString& path)
{
    int error = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!m_zip)
        throw Error(QStringLiteral("Cannot create %1").arg(path));
}

ZipWriter::~ZipWriter()
{
    // Still set when close() was not reached or failed, since a failed zip_close() leaves the
    // handle to its caller.
    if (m_zip)
        zip_discard(m_zip);
}

void ZipWriter::add(const QString& name, QByteArray data)
{
    m_buffers.push_back(std::move(data));
    const QByteArray& kept = m_buffers.back();
    zip_source_t* source = zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!source)
        throw Error(QStringLiteral("Cannot add %1: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip))));

    // Names are stored as the ZIP format expects without its UTF-8 flag: code page 437.
    QStringEncoder cp437("IBM437");
    QByteArray raw = cp437.encode(name);
    zip_flags_t flags = ZIP_FL_ENC_CP437;
    // The round trip catches a character that was encoded without an error but reads back as
    // another one.
    if (cp437.hasError() || QStringDecoder("IBM437").decode(raw) != name) {
        raw = name.toUtf8();
        flags = ZIP_FL_ENC_UTF_8;
    }
    if (zip_file_add(m_zip, raw.constData(), source, flags | ZIP_FL_OVERWRITE) < 0) {
        // libzip takes over the source only when adding succeeds.
        zip_source_free(source);
        throw Error(QStringLiteral("Cannot add %1: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip))));
    }
}

void ZipWriter::close()
{
    if (zip_close(m_zip) != 0)
        throw Error(QStringLiteral("Cannot write the archive: %1").arg(QString::fromUtf8(zip_strerror(m_zip))));
    m_zip = nullptr;
}

namespace {

    std::filesystem::path fsPath(const QString& path)
    {
        return std::filesystem::path(path.toStdU16String());
    }

} // namespace

void writeZipAside(const QString& path, const std::function<void(ZipWriter&)>& fill)
{
    // The reserved name is freed again for libzip, which creates the file itself.
    QString aside;
    {
        // In the target's own folder, so the later rename stays within one file system.
        QTemporaryFile reserve(path + QStringLiteral(".XXXXXX"));
        if (!reserve.open())
            throw Error(QStringLiteral("Cannot create a file beside %1: %2").arg(path, reserve.errorString()));
        aside = reserve.fileName();
    }
    writeZipAt(aside, path, fill);
}

void writeZipAt(const QString& aside, const QString& path, const std::function<void(ZipWriter&)>& fill)
{
    try {
        ZipWriter zip(aside);
        fill(zip);
        zip.close();
        std::error_code failed;
        std::filesystem::rename(fsPath(aside), fsPath(path), failed);
        if (failed)
            throw Error(QStringLiteral("Cannot replace %1: %2").arg(path, QString::fromLocal8Bit(failed.message())));
    } catch (...) {
        // Unwinding has destroyed `zip` by now, so an unclosed archive is discarded before its
        // file is removed.
        QFile::remove(aside);
        throw;
    }
}

} // namespace melodrix
