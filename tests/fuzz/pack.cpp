// The catalogue tool: whatever source tree it is given, it either packs a catalogue that
// its own check accepts, or refuses with a message and leaves the old catalogue alone.
//
// Input: records of a path ended by a zero byte, a length (two bytes, low first) and that
// many bytes of content. A path "Language/Title.txt" makes a file; a path without "/"
// makes an empty language folder.
#include "core/base/Error.h"
#include "core/catalogue/CataloguePack.h"
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>

namespace {

using namespace melodrix;

const QByteArray oldCatalogue = "the catalogue that was there before";

bool usableName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && name.size() <= 80;
}

void makeSourceTree(fuzz::Input& input, const QDir& source)
{
    for (int records = 0; records < 16 && !input.atEnd(); ++records) {
        const QString path = QFile::decodeName(input.until('\0').toByteArray());
        const int low = input.byte();
        const int length = low | input.byte() << 8;
        const QByteArrayView content = input.take(length);
        const qsizetype slash = path.indexOf(u'/');
        const QString language = slash < 0 ? path : path.first(slash);
        // Paths are joined by hand: QDir would read a name that starts with ":" as a
        // resource path and make the folder outside the scratch folder.
        const QString folder = source.path() + u'/' + language;
        if (!usableName(language) || !QDir().mkpath(folder) || slash < 0)
            continue;
        const QString file = path.sliced(slash + 1);
        if (!usableName(file))
            continue;
        QFile out(folder + u'/' + file);
        if (out.open(QIODevice::WriteOnly))
            out.write(content.data(), content.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input input(data, size);
    QDir work(QDir(fuzz::scratchFolder()).filePath(QStringLiteral("pack")));
    work.removeRecursively();
    work.mkpath(QStringLiteral("source"));
    work.mkpath(QStringLiteral("out"));
    const QDir source(work.filePath(QStringLiteral("source")));
    makeSourceTree(input, source);
    const QString archive = work.filePath(QStringLiteral("out/Lyric.db"));
    fuzz::writeScratch(QStringLiteral("pack/out/Lyric.db"), oldCatalogue);

    try {
        packCatalogue(source.path(), archive);
    } catch (const Error& e) {
        if (e.message().isEmpty())
            fuzz::fail(QStringLiteral("a refusal without a message"));
        QFile old(archive);
        if (!old.open(QIODevice::ReadOnly) || old.readAll() != oldCatalogue)
            fuzz::fail(QStringLiteral("a refused catalogue changed the old one: %1").arg(e.message()));
        const QDir out(work.filePath(QStringLiteral("out")));
        if (out.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            != QStringList { QStringLiteral("Lyric.db") })
            fuzz::fail(QStringLiteral("a refused catalogue left files behind"));
        return 0;
    }
    const QStringList problems = verifyCatalogue(archive);
    if (!problems.isEmpty())
        fuzz::fail(QStringLiteral("the check rejects a packed catalogue: %1").arg(problems.join(QStringLiteral("; "))));
    return 0;
}
