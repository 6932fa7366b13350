// The corpus of files other programs write (../shared/corpus), read as an import reads
// them and compared with what the format's peer makes of each: title, authors, the lines of
// every verse in order, and the chords on their syllables. Prints a table per format and
// fails when a file that read right when the baseline was written reads wrong now.
#include "support/Corpus.h"

#include "core/base/Error.h"
#include "core/formats/SongFile.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <iostream>

using namespace melodrix;
using namespace melodrix::test;

namespace {

// The peer's verses in the order it shows them: as its verse order names them, else as they
// stand. The peer gives each language of a verse as a verse of the same name; the program
// shows each line's languages together when they have as many lines, so they are compared
// that way.
QList<CorpusLine> peerLines(const QJsonObject& peer)
{
    QStringList names;
    QHash<QString, QList<QList<CorpusLine>>> languages;
    for (const QJsonValue& verse : peer.value(QStringLiteral("verses")).toArray()) {
        const QString name = verse.toArray().at(0).toString().toLower();
        if (!languages.contains(name))
            names.append(name);
        languages[name].append(inlineChordLines(verse.toArray().at(1).toString()));
    }
    const auto lines = [&languages](const QString& name) {
        const QList<QList<CorpusLine>> parts = languages.value(name);
        QList<CorpusLine> out;
        const bool parallel = !parts.isEmpty() && std::all_of(parts.begin(), parts.end(), [&](const auto& part) {
            return part.size() == parts.first().size();
        });
        if (parallel) {
            for (qsizetype i = 0; i < parts.first().size(); ++i) {
                for (const auto& part : parts)
                    out.append(part[i]);
            }
        } else {
            for (const auto& part : parts)
                out += part;
        }
        return out;
    };
    QList<CorpusLine> out;
    for (const QJsonValue& name : peer.value(QStringLiteral("verse_order")).toArray())
        out += lines(name.toString().toLower());
    if (out.isEmpty()) {
        for (const QString& name : names)
            out += lines(name);
    }
    return out;
}

QStringList peerAuthors(const QJsonObject& peer)
{
    QStringList authors;
    for (const QJsonValue& author : peer.value(QStringLiteral("authors")).toArray()) {
        // [name, type], or a name alone
        if (author.isString())
            authors.append(author.toString().simplified());
        else if (author.toArray().at(1).toString() != u"translation")
            authors.append(author.toArray().at(0).toString().simplified());
    }
    return authors;
}

// Judges one song read against the peer's result of it.
void judgeSong(CorpusTable& table, const QString& format, const QString& path, const ImportedSong& song,
    const QJsonObject& peer, QStringList& differences)
{
    const QString title = peer.value(QStringLiteral("title")).toString().simplified();
    table.judge(format, path, QStringLiteral("title"), song.title == title);
    if (song.title != title)
        differences.append(path + QStringLiteral(": title \"%1\", peer \"%2\"").arg(song.title, title));
    const QStringList authors = peerAuthors(peer);
    table.judge(format, path, QStringLiteral("authors"), song.authors == authors);
    if (song.authors != authors)
        differences.append(path
            + QStringLiteral(": authors \"%1\", peer \"%2\"")
                  .arg(song.authors.join(QStringLiteral("; ")), authors.join(QStringLiteral("; "))));
    QList<CorpusLine> expected = peerLines(peer);
    // A song kept as ChordPro is compared in its source, which places each chord exactly.
    QList<CorpusLine> shown = song.chordPro.isEmpty() ? shownSheetLines(song.text) : chordProSourceLines(song.chordPro);
    // OpenLP sorts an OpenSong song's sections by kind (verses, then choruses) where the
    // file gives no order; OpenSong shows them in the file's order, as the program does.
    const bool fileOrder = format == u"opensong" && peer.value(QStringLiteral("verse_order")).toArray().isEmpty();
    const bool textRight = sameWords(shown, expected) || (fileOrder && sameWordsInAnyOrder(shown, expected));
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
    const bool early = format == u"opensong";
    if (fileOrder) {
        const auto byWords = [](const CorpusLine& a, const CorpusLine& b) { return a.words < b.words; };
        std::stable_sort(shown.begin(), shown.end(), byWords);
        std::stable_sort(expected.begin(), expected.end(), byWords);
    }
    if (hasChords(expected)) {
        table.judge(format, path, QStringLiteral("chords"), sameChords(shown, expected, early));
        if (!sameChords(shown, expected, early)) {
            qsizetype i = 0;
            while (i < shown.size() && i < expected.size() && sameChords({ shown[i] }, { expected[i] }, early))
                ++i;
            const auto chords = [](const QList<CorpusLine>& lines, qsizetype i) {
                QStringList out;
                if (i < lines.size()) {
                    for (const auto& [at, chord] : lines[i].chords)
                        out.append(QStringLiteral("%1@%2").arg(chord).arg(at));
                }
                return out.join(u' ');
            };
            differences.append(path
                + QStringLiteral(": chords of line %1: %2, peer %3")
                      .arg(i + 1)
                      .arg(chords(shown, i), chords(expected, i)));
        }
    }
}

// Reads every file of one format's folder and compares it with the peer's result.
void compareFormat(CorpusTable& table, const QString& format, const QString& peerFile, QStringList& differences)
{
    const QDir corpus(corpusDir());
    const QHash<QString, QJsonObject> peers = peerResults(corpus.filePath(peerFile));
    for (const QString& path : corpusFiles(QStringLiteral("files/") + format)) {
        const QByteArray bytes = readFile(corpus.filePath(path));
        const QString name = QFileInfo(path).fileName();
        ImportedSong song;
        bool refused = false;
        QString reason;
        try {
            const auto songFormat = songFormatOf(name, bytes);
            if (!songFormat)
                throw Error(QStringLiteral("no song file"));
            song = readSong(*songFormat, name, bytes);
        } catch (const Error& e) {
            refused = true;
            reason = e.message();
        }
        table.addFile(format, path, refused);
        if (!peers.contains(path))
            continue;
        const QJsonObject peer = peers.value(path);
        if (peer.contains(QStringLiteral("error"))) {
            table.judge(format, path, QStringLiteral("text"), refused);
            continue;
        }
        if (refused) {
            differences.append(path + QStringLiteral(": refused: ") + reason);
            for (const char* aspect : { "title", "authors", "text" })
                table.judge(format, path, QString::fromLatin1(aspect), false);
            continue;
        }
        judgeSong(table, format, path, song, peer, differences);
    }
}

// The files of one of the other formats, each compared with the JSON the peer's own tests
// keep beside it (expected/other/openlp/<format>/<name>.json): title, authors, the verses in
// their order, chords.
void compareOtherFormat(CorpusTable& table, const QString& format, QStringList& differences)
{
    const QDir corpus(corpusDir());
    for (const QString& path : corpusFiles(QStringLiteral("files/other/openlp/") + format)) {
        const QFileInfo file(path);
        // The peer names most results after their file; these otherwise.
        static const QHash<QString, QString> named {
            { QStringLiteral("amazing-grace.xml"), QStringLiteral("Amazing Grace") },
            { QStringLiteral("valentina-db-simplified-dump.xml"), QStringLiteral("A Child Of The King") },
            { QStringLiteral("A06.TXT"), QStringLiteral("Amazing Grace") },
            { QStringLiteral("A002.TXT"), QStringLiteral("Amazing Grace2") },
            { QStringLiteral("AO05.TXT"), QStringLiteral("in die regterhand") },
            { QStringLiteral("amazing grace.txt"), QStringLiteral("Amazing Grace") },
            { QStringLiteral("amazing grace3.txt"), QStringLiteral("Amazing Grace3") },
            { QStringLiteral("you are so faithfull.txt"), QStringLiteral("You are so faithful") },
            { QStringLiteral("H901.txt"), QStringLiteral("STF901") },
            { QStringLiteral("H902.txt"), QStringLiteral("STF902") },
            { QStringLiteral("amazing-grace.txt"), QStringLiteral("Amazing Grace") },
            { QStringLiteral("TestSong.bin"), QStringLiteral("TestSong-bin") },
            { QStringLiteral("TestSong.txt"), QStringLiteral("TestSong-txt") },
            { QStringLiteral("TestSong2023.txt"), QStringLiteral("TestSong2023-txt") },
            { QStringLiteral("videopsalm-as-safe-a-stronghold.json"), QStringLiteral("as-safe-a-stronghold") },
            { QStringLiteral("videopsalm-as-safe-a-stronghold2.json"), QStringLiteral("as-safe-a-stronghold2") },
        };
        QFile expectedFile(corpus.filePath(QStringLiteral("expected/other/openlp/%1/%2.json")
                                               .arg(format, named.value(file.fileName(), file.completeBaseName()))));
        if (!expectedFile.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject expected = QJsonDocument::fromJson(expectedFile.readAll()).object();
        const QByteArray bytes = readFile(corpus.filePath(path));
        ImportedSong song;
        bool refused = false;
        try {
            const auto songFormat = songFormatOf(file.fileName(), bytes);
            if (!songFormat)
                throw Error(QStringLiteral("no song file"));
            song = readSong(*songFormat, file.fileName(), bytes);
        } catch (const Error& e) {
            refused = true;
            differences.append(path + QStringLiteral(": refused: ") + e.message());
        }
        table.addFile(format, path, refused);
        if (refused) {
            for (const char* aspect : { "title", "authors", "text" })
                table.judge(format, path, QString::fromLatin1(aspect), false);
            continue;
        }
        // As the peer's results of the other formats: verses [name, text], the order as
        // verse_order. SongBeamer's own chord marks, which the peer passes on, read as the
        // program reads them: "=" a natural, "<" (the peer's "♭") a flat.
        // Verses of one name are distinct verses here, not a verse's translations.
        // [text, name], or [name, text, language] in the results of some formats
        const auto nameFirst
            = [](const QJsonArray& verse) { return verse.size() >= 3 || verse.at(1).toString().contains(u'\n'); };
        // An order whose names are not the verses' ("v1" for verses named "v") orders nothing.
        QSet<QString> names;
        for (const QJsonValue& value : expected.value(QStringLiteral("verses")).toArray())
            names.insert(value.toArray().at(nameFirst(value.toArray()) ? 0 : 1).toString().toLower());
        const QJsonArray order = expected.value(QStringLiteral("verse_order_list")).toArray();
        const bool ordered = !order.isEmpty()
            && std::all_of(order.begin(), order.end(),
                [&names](const QJsonValue& name) { return names.contains(name.toString().toLower()); });
        QJsonArray verses;
        static const QRegularExpression mark(QStringLiteral("\\[([^\\]]*)\\]"));
        for (const QJsonValue& value : expected.value(QStringLiteral("verses")).toArray()) {
            const QJsonArray verse = value.toArray();
            const QString text = verse.at(nameFirst(verse) ? 1 : 0).toString();
            QString cleaned;
            qsizetype at = 0;
            for (QRegularExpressionMatchIterator it = mark.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                cleaned += text.mid(at, m.capturedStart() - at);
                QString chord = m.captured(1);
                if (chord != u"---")
                    chord.remove(u'=').replace(u'<', u'b').replace(QChar(0x266D), u'b');
                cleaned += u'[' + chord + u']';
                at = m.capturedEnd();
            }
            cleaned += text.mid(at);
            const QString name = verse.at(nameFirst(verse) ? 0 : 1).toString();
            verses.append(QJsonArray { ordered ? name : name + u'#' + QString::number(verses.size()), cleaned });
        }
        QJsonObject peer;
        peer.insert(QStringLiteral("title"), expected.value(QStringLiteral("title")));
        peer.insert(QStringLiteral("authors"), expected.value(QStringLiteral("authors")));
        peer.insert(QStringLiteral("verses"), verses);
        peer.insert(QStringLiteral("verse_order"), ordered ? order : QJsonArray());
        judgeSong(table, format, path, song, peer, differences);
    }
}

} // namespace

TEST(Corpus, XmlSongsReadAsTheirPeerReadsThem)
{
    if (corpusDir().isEmpty())
        GTEST_SKIP() << "no interop corpus beside the project (../shared/corpus): nothing to compare";
    CorpusTable table(
        { QStringLiteral("title"), QStringLiteral("authors"), QStringLiteral("text"), QStringLiteral("chords") });
    QStringList differences;
    compareFormat(table, QStringLiteral("openlyrics"), QStringLiteral("peer/openlp/openlyrics.jsonl"), differences);
    compareFormat(table, QStringLiteral("opensong"), QStringLiteral("peer/openlp/opensong.jsonl"), differences);
    std::cout << table.text().toStdString();
    if (qEnvironmentVariableIsSet("MELODRIX_CORPUS_VERBOSE"))
        std::cout << differences.join(u'\n').toStdString() << '\n';
    for (const char* format : { "openlyrics", "opensong" }) {
        const QStringList lost = corpusRegressions(table, QString::fromLatin1(format));
        EXPECT_TRUE(lost.isEmpty()) << format << " files that read right before and do not now:\n"
                                    << lost.join(u'\n').toStdString();
    }
}

TEST(Corpus, OtherFormatsReadAsTheirPeerReadsThem)
{
    if (corpusDir().isEmpty())
        GTEST_SKIP() << "no interop corpus beside the project (../shared/corpus): nothing to compare";
    CorpusTable table(
        { QStringLiteral("title"), QStringLiteral("authors"), QStringLiteral("text"), QStringLiteral("chords") });
    QStringList differences;
    const QStringList formats { QStringLiteral("datasoul"), QStringLiteral("easyslides"), QStringLiteral("liveworship"),
        QStringLiteral("lyrix"), QStringLiteral("opspro"), QStringLiteral("powerpraise"),
        QStringLiteral("presentationmanager"), QStringLiteral("propresenter"), QStringLiteral("singingthefaith"),
        QStringLiteral("songbeamer"), QStringLiteral("songpro"), QStringLiteral("songselect"),
        QStringLiteral("songshowplus"), QStringLiteral("sundayplus"), QStringLiteral("videopsalm"),
        QStringLiteral("wordsofworship"), QStringLiteral("worshipassistant"), QStringLiteral("zionworx") };
    for (const QString& format : formats)
        compareOtherFormat(table, format, differences);
    std::cout << table.text().toStdString();
    if (qEnvironmentVariableIsSet("MELODRIX_CORPUS_VERBOSE"))
        std::cout << differences.join(u'\n').toStdString() << '\n';
    for (const QString& format : formats) {
        const QStringList lost = corpusRegressions(table, format);
        EXPECT_TRUE(lost.isEmpty()) << format.toStdString() << " files that read right before and do not now:\n"
                                    << lost.join(u'\n').toStdString();
    }
}
