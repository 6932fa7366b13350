#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <list>

struct zip;

namespace melodrix {

// Writes a ZIP archive with libzip: entries deflated, names stored in code page 437 as
// the format expects, or flagged UTF-8 when they do not fit it.
class ZipWriter final {
public:
    // Creates the archive; the file must not exist. Throws Error.
    explicit ZipWriter(const QString& path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Adds an entry; a second entry of the same name replaces the first. Throws Error.
    void add(const QString& name, QByteArray data);
    // Writes the archive out. Throws Error.
    void close();

private:
    zip* m_zip = nullptr;
    std::list<QByteArray> m_buffers; // libzip reads them when the archive is closed
};

// Writes an archive at `path` through `fill`: beside its place first, then renamed over
// whatever was there, so that a failed write leaves the old file whole and no half-written
// archive behind. Throws Error.
void writeZipAside(const QString& path, const std::function<void(ZipWriter&)>& fill);

// The same with the name to write first chosen by the caller (a file that must not exist):
// it is removed again when the write fails. Throws Error.
void writeZipAt(const QString& aside, const QString& path, const std::function<void(ZipWriter&)>& fill);

} // namespace melodrix
