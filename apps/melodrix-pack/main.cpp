// melodrix-pack: builds a catalogue archive (Lyric.db, Chord.db) from a folder tree,
// or checks one.
#include "core/base/Error.h"
#include "core/base/Identity.h"
#include "core/catalogue/CataloguePack.h"

#include <QCoreApplication>
#include <QTextStream>

#include <melodrix/BuildConfig.h>

namespace {

// Gives the exit code: 0 with one OK line on out, or 1 with each problem and then their count on
// err. It catches nothing itself, so an exception from the check reaches the handler in main.
int verify(const QString& archive, QTextStream& out, QTextStream& err)
{
    const QStringList problems = melodrix::verifyCatalogue(archive);
    for (const QString& p : problems)
        err << archive << ": " << p << '\n';
    if (!problems.isEmpty()) {
        err << archive << ": " << problems.size() << " problem(s)\n";
        return 1;
    }
    out << archive << ": OK\n";
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Without the program name, the sizes below count only what the user typed. The list may be
    // empty, so each test checks the size before it reads args[0].
    const QStringList args = app.arguments().mid(1);

    if (args.size() == 1 && (args[0] == u"--version" || args[0] == u"-v")) {
        out << "melodrix-pack " << melodrix::build::versionText << '\n';
        return 0;
    }
    if (args.size() == 1 && (args[0] == u"--help" || args[0] == u"-h")) {
        out << "usage: melodrix-pack SOURCE_FOLDER ARCHIVE   pack SOURCE_FOLDER/<Language>/<title>.txt\n"
               "       melodrix-pack --verify ARCHIVE         check an archive\n"
               "       melodrix-pack --help | --version\n";
        return 0;
    }

    // Every failure ends with a message and exit code 1, never with an abort.
    try {
        if (args.size() == 2 && args[0] == u"--verify")
            return verify(args[1], out, err);
        // The dash test keeps a mistyped option from being taken as a source folder: "--verfy
        // Lyric.db" falls through to the usage text. A folder named -songs has to be given as
        // ./-songs.
        if (args.size() == 2 && !args[0].startsWith(u'-')) {
            QStringList removed;
            const int texts = melodrix::packCatalogue(args[0], args[1], &removed);
            // as_const keeps the loop from detaching the non-const list.
            for (const QString& name : std::as_const(removed))
                out << "removed " << name << ", left by a pack that did not finish\n";
            out << args[1] << ": " << texts << " text(s) packed\n";
            return 0;
        }
    } catch (const std::exception& e) {
        err << "melodrix-pack: " << melodrix::messageOf(e) << '\n';
        return 1;
    }
    // Wrong usage returns 2, so a script can tell it from a failed pack or check, which returns 1.
    err << "usage: melodrix-pack SOURCE_FOLDER ARCHIVE\n"
           "       melodrix-pack --verify ARCHIVE\n";
    return 2;
}
