// melodrix-pack: builds a catalogue archive (Lyric.db, Chord.db) from a folder tree,
// or checks one.
#include "core/CataloguePack.h"
#include "core/Error.h"
#include "core/Identity.h"

#include <melodrix/BuildConfig.h>

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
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

    if (args.size() == 2 && args[0] == u"--verify") {
        const QStringList problems = melodrix::verifyCatalogue(args[1]);
        for (const QString& p : problems)
            err << args[1] << ": " << p << '\n';
        if (!problems.isEmpty()) {
            err << args[1] << ": " << problems.size() << " problem(s)\n";
            return 1;
        }
        out << args[1] << ": OK\n";
        return 0;
    }
    if (args.size() == 2 && !args[0].startsWith(u'-')) {
        try {
            const int texts = melodrix::packCatalogue(args[0], args[1]);
            out << args[1] << ": " << texts << " text(s) packed\n";
            return 0;
        } catch (const melodrix::Error& e) {
            err << "melodrix-pack: " << e.message() << '\n';
            return 1;
        }
    }
    err << "usage: melodrix-pack SOURCE_FOLDER ARCHIVE\n"
           "       melodrix-pack --verify ARCHIVE\n";
    return 2;
}
