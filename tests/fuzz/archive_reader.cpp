// The catalogue archive reader: open an archive and read every entry. A damaged or
// hostile archive may only end in melodrix::Error; anything else escaping (std::bad_alloc
// included) is a finding.
#include "core/archive/ArchiveReader.h"
#include "core/base/Error.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace melodrix;
    const QString path = fuzz::writeScratch(QStringLiteral("archive.db"),
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    ArchiveReader reader;
    try {
        reader.open(path);
        reader.waitIndexed(); // a damaged directory is found by the index, built meanwhile
    } catch (const Error&) {
        return 0;
    }
    for (const QString& name : reader.entryNames()) {
        if (!reader.contains(name))
            fuzz::fail(QStringLiteral("a listed entry is not found: %1").arg(name));
        try {
            reader.extract(name);
        } catch (const Error& e) {
            if (e.message().isEmpty())
                fuzz::fail(QStringLiteral("an error without a message"));
        }
    }
    return 0;
}
