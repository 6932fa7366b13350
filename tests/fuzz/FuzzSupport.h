#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: a scratch folder for readers that take a path, a small
// reader of the fuzzer's bytes, and whole readers in one call.
namespace melodrix::fuzz {

// A folder of this process's own, on a memory file system where there is one. It lives
// until the process ends.
QString scratchFolder();

// Writes bytes to a file in the scratch folder and returns its path.
QString writeScratch(const QString& name, QByteArrayView bytes);

// Stops the process with a message: a property of a reader does not hold. The fuzzing
// engine and the replay test both take this as a finding.
[[noreturn]] void fail(const QString& what);

// Opens archive bytes and reads every entry; one message per failure, in archive order.
QStringList readEveryEntry(const QByteArray& archiveBytes);

// The most heap memory taken at once since start(), beyond what was taken then. Counted
// through the sanitizer's allocation hooks, so only in builds under AddressSanitizer;
// elsewhere measured() is false and peak() 0.
class PeakMemory final {
public:
    static bool measured();
    static void start();
    static qint64 peak();
};

// Takes the fuzzer's bytes piece by piece; past the end it gives zeros and empty pieces.
class Input final {
public:
    Input(const uint8_t* data, size_t size)
        : m_bytes(reinterpret_cast<const char*>(data), qsizetype(size))
    {
    }

    uint8_t byte();
    // The bytes up to the next `end` byte (which is skipped), or up to the end.
    QByteArrayView until(char end);
    // The next `count` bytes, or fewer at the end.
    QByteArrayView take(qsizetype count);
    QByteArrayView rest();
    bool atEnd() const { return m_at >= m_bytes.size(); }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

} // namespace melodrix::fuzz
