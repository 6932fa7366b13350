// Entry names: the escapes of titles in file and entry names, and the name helpers.
#include "core/text/EntryNames.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace melodrix;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString title = QString::fromUtf8(bytes);

    const QString encoded = EncodeEntryName(title);
    for (QChar c : { u'*', u'/', u':', u'?' }) {
        if (encoded.contains(c))
            fuzz::fail(QStringLiteral("%1 left in an entry name").arg(c));
    }
    if (!title.contains(u'%') && DecodeEntryNames(encoded) != title)
        fuzz::fail(QStringLiteral("a title without escapes does not come back"));
    // Title lists are unescaped as bytes, titles as text: both must agree.
    if (DecodeEntryNames(bytes) != DecodeEntryNames(QString::fromLatin1(bytes)).toLatin1())
        fuzz::fail(QStringLiteral("byte and text unescaping differ"));

    const QString stem = NameWithoutExt(title);
    if (!title.startsWith(stem))
        fuzz::fail(QStringLiteral("a name without extension is no prefix of the name"));
    if (isSafeFileTitle(title) && (encoded.contains(u'/') || encoded.contains(u'\\')))
        fuzz::fail(QStringLiteral("a safe title names a path"));
    return 0;
}
