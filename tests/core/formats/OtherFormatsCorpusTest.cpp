// The corpus's song files of the field's other programs (../shared/corpus/files/other/
// openlp/<format>/), read as an import reads them and compared with what OpenLP's importers
// make of each (the JSON of its tests beside them): the title, the authors, and the lines of
// every verse in the song's order, and the chords on their syllables where the file has any. Prints a table per format
// and fails when a file that read right when the baseline was written reads wrong now.
#include "core/base/Error.h"
#include "core/formats/SongFile.h"
#include "support/Corpus.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>
#include <iostream>

using namespace melodrix;
using namespace melodrix::test;

namespace {

// The peer's result for a file where its name differs from the file's.
const QHash<QString, QString>& resultNames()
{
    // Each key is the path below the openlp folder, with the format's folder in it, and each value
    // the base name of the JSON, without ".json". The lookup is exact, capitals included. A file
    // that is not listed falls back to its own base name, so only names that differ need a line
    // here.
    static const QHash<QString, QString> names {
        { QStringLiteral("easyslides/amazing-grace.xml"), QStringLiteral("Amazing Grace") },
        { QStringLiteral("liveworship/valentina-db-simplified-dump.xml"), QStringLiteral("A Child Of The King") },
        { QStringLiteral("lyrix/A06.TXT"), QStringLiteral("Amazing Grace") },
        { QStringLiteral("lyrix/A002.TXT"), QStringLiteral("Amazing Grace2") },
        { QStringLiteral("lyrix/AO05.TXT"), QStringLiteral("in die regterhand") },
        { QStringLiteral("opspro/amazing grace.txt"), QStringLiteral("Amazing Grace") },
        { QStringLiteral("opspro/amazing grace3.txt"), QStringLiteral("Amazing Grace3") },
        { QStringLiteral("opspro/you are so faithfull.txt"), QStringLiteral("You are so faithful") },
        { QStringLiteral("propresenter/Amazing Grace.pro4"), QStringLiteral("Amazing Grace") },
        { QStringLiteral("propresenter/Amazing Grace.pro5"), QStringLiteral("Amazing Grace") },
        { QStringLiteral("propresenter/Amazing Grace.pro6"), QStringLiteral("Amazing Grace") },
        { QStringLiteral("singingthefaith/H901.txt"), QStringLiteral("STF901") },
        { QStringLiteral("singingthefaith/H902.txt"), QStringLiteral("STF902") },
        { QStringLiteral("songpro/amazing-grace.txt"), QStringLiteral("Amazing Grace") },
        { QStringLiteral("songselect/TestSong.bin"), QStringLiteral("TestSong-bin") },
        { QStringLiteral("songselect/TestSong.txt"), QStringLiteral("TestSong-txt") },
        { QStringLiteral("songselect/TestSong2023.txt"), QStringLiteral("TestSong2023-txt") },
        { QStringLiteral("videopsalm/videopsalm-as-safe-a-stronghold.json"), QStringLiteral("as-safe-a-stronghold") },
        { QStringLiteral("videopsalm/videopsalm-as-safe-a-stronghold2.json"), QStringLiteral("as-safe-a-stronghold2") },
    };
    return names;
}

// OpenLP's tests give a verse as [text, label] or [label, text, language], an author as a
// name or [name, kind].
struct PeerVerse {
    // Kept in lower case by peerLines, so that a verse order saying "V1" finds a verse labelled
    // "v1".
    QString label;
    QString text;
};

// Turns the peer's verses into lines in the order they are sung. The verses are first brought to
// one shape, then written out by the verse order if it can be used, or else as they stand in the
// JSON.
QList<CorpusLine> peerLines(const QJsonObject& peer)
{
    QList<PeerVerse> verses;
    for (const QJsonValue& value : peer.value(QStringLiteral("verses")).toArray()) {
        const QJsonArray verse = value.toArray();
        // Three elements mean the label comes first. With two, a line break in the second element
        // marks it as the text: ["v1", "a\nb"] is label first, ["a\nb", "v1"] is text first. Two
        // elements without a break there are taken as text, then label.
        const bool labelFirst = verse.size() >= 3 || verse.at(1).toString().contains(u'\n');
        verses.append({ verse.at(labelFirst ? 0 : 1).toString().toLower(), verse.at(labelFirst ? 1 : 0).toString() });
    }
    QList<CorpusLine> out;
    const QJsonArray order = peer.value(QStringLiteral("verse_order_list")).toArray();
    // The order is used only if it is not empty and each name in it has a verse. With verses v1
    // and c1, the order v1, c1, v1 is followed; a single unknown name drops the whole order, so
    // that no part of the song goes missing from the expected lines.
    bool ordered = !order.isEmpty();
    for (const QJsonValue& name : order) {
        ordered = ordered && std::any_of(verses.begin(), verses.end(), [&](const PeerVerse& v) {
            return v.label == name.toString().toLower();
        });
    }
    if (ordered) {
        // A name that comes twice in the order puts its verse out twice, as a repeated chorus is
        // sung.
        for (const QJsonValue& name : order) {
            for (const PeerVerse& verse : std::as_const(verses)) {
                if (verse.label == name.toString().toLower()) {
                    out += inlineChordLines(verse.text);
                    // The first verse with the label stands for it; a second one with the same
                    // label would otherwise double the lines.
                    break;
                }
            }
        }
        return out;
    }
    for (const PeerVerse& verse : std::as_const(verses))
        out += inlineChordLines(verse.text);
    return out;
}

// Gives each author once, in the order of first mention, with the spaces evened out. An author
// named once for the words and once for the music, as ["A", "words"] and ["A", "music"], gives a
// single "A".
QStringList peerAuthors(const QJsonObject& peer)
{
    QStringList authors;
    for (const QJsonValue& author : peer.value(QStringLiteral("authors")).toArray()) {
        const QString name = author.isArray() ? author.toArray().at(0).toString() : author.toString();
        if (!authors.contains(name.simplified()))
            authors.append(name.simplified());
    }
    return authors;
}

} // namespace

TEST(Corpus, MoreProgramsSongsReadAsTheirPeerReadsThem)
{
    // The corpus lies outside the project, so a checkout without it skips the test instead of
    // failing.
    if (corpusDir().isEmpty())
        GTEST_SKIP() << "no interop corpus beside the project (../shared/corpus): nothing to compare";
    const QDir corpus(corpusDir());
    const QString root = QStringLiteral("files/other/openlp");
    CorpusTable table(
        { QStringLiteral("title"), QStringLiteral("authors"), QStringLiteral("text"), QStringLiteral("chords") });
    QStringList differences;
    // the formats that Corpus.OtherFormatsReadAsTheirPeerReadsThem does not compare
    const QStringList formats { QStringLiteral("liveworship"), QStringLiteral("lyrix"), QStringLiteral("opspro"),
        QStringLiteral("propresenter"), QStringLiteral("singingthefaith"), QStringLiteral("songpro"),
        QStringLiteral("songselect"), QStringLiteral("songshowplus"), QStringLiteral("sundayplus"),
        QStringLiteral("videopsalm"), QStringLiteral("wordsofworship") };
    for (const QString& format : std::as_const(formats)) {
        for (const QString& path : corpusFiles(root + u'/' + format)) {
            // Cuts the root and the slash after it: "files/other/openlp/lyrix/A06.TXT" becomes
            // "lyrix/A06.TXT", the form of the keys in resultNames().
            const QString relative = path.mid(root.size() + 1);
            const QString name = QFileInfo(path).fileName();
            const QString resultName = resultNames().value(relative, QFileInfo(name).completeBaseName());
            QFile resultFile(
                corpus.filePath(QStringLiteral("expected/other/openlp/%1/%2.json").arg(format, resultName)));
            if (!resultFile.open(QIODevice::ReadOnly))
                continue; // the peer's tests read no result from it
            const QJsonObject peer = QJsonDocument::fromJson(resultFile.readAll()).object();
            const QByteArray bytes = readFile(corpus.filePath(path));
            ImportedSong song;
            // Stays empty when the file is read; below, an empty reason is what tells a read song
            // from a refused one.
            QString reason;
            try {
                const auto songFormat = songFormatOf(name, bytes);
                // A file no format claims is thrown into the same catch as a damaged one, so both
                // count as refused and the loop goes on to the next file.
                if (!songFormat)
                    throw Error(QStringLiteral("no song file"));
                song = readSong(*songFormat, name, bytes);
            } catch (const Error& e) {
                reason = e.message();
            }
            table.addFile(format, path, !reason.isEmpty());
            if (!reason.isEmpty()) {
                differences.append(path + QStringLiteral(": refused: ") + reason);
                // A refused file has no song to compare, so its title, authors and text are not
                // judged; the table knows it by the flag given to addFile.
                continue;
            }
            // Only the peer's title has its spaces evened out here. The song's own title is
            // compared as the import gives it, so stray spaces in it count as a difference.
            const QString title = peer.value(QStringLiteral("title")).toString().simplified();
            table.judge(format, path, QStringLiteral("title"), song.title == title);
            if (song.title != title)
                differences.append(path + QStringLiteral(": title \"%1\", peer \"%2\"").arg(song.title, title));
            const QStringList authors = peerAuthors(peer);
            // Lists are compared, so the order of the authors counts as well as their names.
            table.judge(format, path, QStringLiteral("authors"), song.authors == authors);
            if (song.authors != authors)
                differences.append(path
                    + QStringLiteral(": authors \"%1\", peer \"%2\"")
                          .arg(song.authors.join(QStringLiteral("; ")), authors.join(QStringLiteral("; "))));
            const QList<CorpusLine> expected = peerLines(peer);
            // The ChordPro source is preferred where there is one, for it holds the chords at
            // their syllables; a song without it is compared by its text sheet.
            const QList<CorpusLine> shown
                = song.chordPro.isEmpty() ? shownSheetLines(song.text) : chordProSourceLines(song.chordPro);
            const bool textRight = sameWords(shown, expected);
            table.judge(format, path, QStringLiteral("text"), textRight);
            if (!textRight) {
                const QStringList ours = wordLines(shown);
                const QStringList theirs = wordLines(expected);
                qsizetype i = 0;
                while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i])
                    ++i;
                differences.append(path
                    + QStringLiteral(": line %1 \"%2\", peer \"%3\"")
                          .arg(i + 1)
                          .arg(ours.value(i, QStringLiteral("(none)")), theirs.value(i, QStringLiteral("(none)"))));
            }
            // Chords are judged only where the peer has some, so a file without them gets no entry
            // in that column.
            if (hasChords(expected)) {
                const bool chordsRight = sameChords(shown, expected);
                table.judge(format, path, QStringLiteral("chords"), chordsRight);
                if (!chordsRight)
                    differences.append(path + QStringLiteral(": chords differ"));
            }
        }
    }
    // Printed before the expectations, so the table shows on a passing run too.
    std::cout << table.text().toStdString();
    if (qEnvironmentVariableIsSet("MELODRIX_CORPUS_VERBOSE"))
        std::cout << differences.join(u'\n').toStdString() << '\n';
    for (const QString& format : std::as_const(formats)) {
        // Differences from the peer alone do not fail the test; what fails it is a file that
        // corpusRegressions finds worse than the baseline. The key holds the folder and the
        // format, as in "other/lyrix". EXPECT lets the remaining formats report after one has
        // failed.
        const QStringList lost = corpusRegressions(table, QStringLiteral("other/") + format);
        EXPECT_TRUE(lost.isEmpty()) << format.toStdString() << " files that read right before and do not now:\n"
                                    << lost.join(u'\n').toStdString();
    }
}
