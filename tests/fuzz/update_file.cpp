// The update file the update server sends: INI text, its version compared with ours and
// its link checked before anything may open it.
#include "core/online/UpdateCheck.h"
#include "core/online/WebAddress.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace melodrix;
    fuzz::Input input(data, size);
    const int productNo = input.byte() % 2 == 0 ? 10 : input.byte();
    const UpdateEntry entry = parseUpdateFile(input.rest(), productNo);
    const QString current = QStringLiteral("2016.8");
    if (IsNewerVersion(current, entry.version) && IsNewerVersion(entry.version, current))
        fuzz::fail(QStringLiteral("each version newer than the other"));
    if (IsNewerVersion(entry.version, entry.version))
        fuzz::fail(QStringLiteral("a version newer than itself"));
    isWebAddress(entry.link);
    return 0;
}
