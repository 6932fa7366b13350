/*
 * Reduces song text to CorpusLine lists, words plus placed chords, so that two readings of one
 * song can be compared even if their spacing differs. The shown sheet and the ChordPro source each
 * drop their own extras first, then share inlineChordLines, which keeps the results comparable.
 * CorpusTable collects the verdicts per format and file, prints them as a table and lists what
 * came out right. corpusRegressions checks that list against a baseline file kept in the source
 * tree.
 */
#include "support/Corpus.h"

#include "core/formats/ChordPro.h"
#include "core/formats/SongText.h"
#include "core/formats/SongXml.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

namespace melodrix::test {

// Empty when the chosen path is not an existing directory. The environment variable wins over the
// folder beside the source tree.
QString corpusDir()
{
    QString dir = qEnvironmentVariable("MELODRIX_CORPUS_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(MELODRIX_SOURCE_DIR "/../shared/corpus");
    const QFileInfo info(dir);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

QList<QJsonObject> readJsonLines(const QString& path)
{
    QList<QJsonObject> objects;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return objects;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // A line that is not a JSON object still adds an empty object, so the list has one entry
        // for each line that is not blank.
        if (!line.isEmpty())
            objects.append(QJsonDocument::fromJson(line).object());
    }
    return objects;
}

// Keyed by each object's "path"; when a path comes twice the later line wins, and objects without
// one share the empty key.
QHash<QString, QJsonObject> peerResults(const QString& jsonlPath)
{
    QHash<QString, QJsonObject> results;
    for (const QJsonObject& object : readJsonLines(jsonlPath))
        results.insert(object.value(QStringLiteral("path")).toString(), object);
    return results;
}

QStringList corpusFiles(const QString& folder)
{
    const QDir corpus(corpusDir());
    QStringList files;
    QDirIterator it(corpus.filePath(folder), QDir::Files, QDirIterator::Subdirectories);
    // Paths are relative to the corpus root, not to `folder`: a file b/c.txt in folder a is listed
    // as a/b/c.txt.
    while (it.hasNext())
        files.append(corpus.relativeFilePath(it.next()));
    // Directory iteration has no promised order, so sorting keeps runs comparable.
    files.sort();
    return files;
}

namespace {

    CorpusLine corpusLine(const QList<ChordProPiece>& pieces)
    {
        CorpusLine line;
        // A chord's place is the number of non-space characters before it, so differences in
        // spacing cannot move it. The pieces chord Am, "Hello ", chord G, "world" give Am at 0 and
        // G at 5, with the words "Hello world".
        qsizetype squeezed = 0;
        QString words;
        for (const ChordProPiece& piece : pieces) {
            if (piece.chord) {
                line.chords.append({ squeezed, piece.text });
                continue;
            }
            words += piece.text;
            squeezed += std::count_if(piece.text.begin(), piece.text.end(), [](QChar c) { return !c.isSpace(); });
        }
        // OpenLP makes typographic quotes plain; the program shows them as written.
        for (QChar& c : words) {
            if (c == u'\u2018' || c == u'\u2019')
                c = u'\'';
            else if (c == u'\u201C' || c == u'\u201D')
                c = u'"';
        }
        // Collapsing spaces here leaves the chord places valid, since they never counted spaces,
        // and the quotes above were swapped one for one.
        line.words = words.simplified();
        return line;
    }

} // namespace

QList<CorpusLine> inlineChordLines(const QString& text)
{
    QList<CorpusLine> lines;
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Matches bare tags such as {b} and {/b}, but not {title: X}, whose colon and space fall
    // outside the pattern. Tags go before the split, so a line made only of tags becomes blank and
    // is skipped.
    static const QRegularExpression formattingTag(QStringLiteral("\\{/?[A-Za-z0-9]+\\}"));
    normal.remove(formattingTag);
    for (const QString& raw : normal.split(u'\n')) {
        const QString trimmed = raw.trimmed();
        if (trimmed.isEmpty() || trimmed == u"[---]")
            continue;
        CorpusLine line = corpusLine(chordProPieces(trimmed));
        if (!line.words.isEmpty() || !line.chords.isEmpty())
            lines.append(line);
    }
    return lines;
}

QList<CorpusLine> shownSheetLines(const QString& shownText)
{
    QStringList lines = textLines(shownText);
    qsizetype start = 0;
    // With a header, the first three lines are passed over unseen, then everything up to the next
    // blank line. That blank line stays in the body and is dropped later by inlineChordLines.
    if (!sheetHeaderTitle(lines).isEmpty()) {
        start = 3;
        while (start < lines.size() && !lines[start].trimmed().isEmpty())
            ++start;
    }
    QStringList body;
    for (qsizetype i = start; i < lines.size(); ++i) {
        QString line = lines[i];
        // Takes off the bar at the left edge: "| G" becomes "G", and a lone "|" becomes an empty
        // line. Lines without it stay as they are.
        if (line == u"|")
            line.clear();
        else if (line.startsWith(QLatin1String("| ")))
            line.remove(0, 2);
        body.append(line);
    }
    QStringList chordPro;
    for (const QString& line : textLines(toChordPro(body.join(u'\n'), QStringLiteral("-")))) {
        // Directives must go here, because inlineChordLines removes only bare tags and would pass
        // the rest on as song text.
        if (!line.trimmed().startsWith(u'{'))
            chordPro.append(line);
    }
    return inlineChordLines(chordPro.join(u'\n'));
}

QList<CorpusLine> chordProSourceLines(const QString& source)
{
    QStringList lyric;
    for (const QString& line : textLines(QString(source).replace(QLatin1String("\r\n"), QLatin1String("\n")))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'{') || trimmed.startsWith(u'#'))
            continue;
        lyric.append(line);
    }
    QList<CorpusLine> lines = inlineChordLines(lyric.join(u'\n'));
    static const QRegularExpression escape(QStringLiteral("\\\\u([0-9A-Fa-f]{4})"));
    for (CorpusLine& line : lines) {
        QRegularExpressionMatch m;
        while ((m = escape.match(line.words)).hasMatch())
            line.words.replace(m.capturedStart(), m.capturedLength(),
                QChar(char16_t(m.captured(1).toUShort(nullptr, 16))));
    }
    return lines;
}

// Lines with chords alone are left out, so the word comparisons ignore them.
QStringList wordLines(const QList<CorpusLine>& lines)
{
    QStringList words;
    for (const CorpusLine& line : lines) {
        if (!line.words.isEmpty())
            words.append(line.words);
    }
    return words;
}

bool sameWords(const QList<CorpusLine>& a, const QList<CorpusLine>& b)
{
    return wordLines(a) == wordLines(b);
}

// Repeats still count: a line found twice in one list must be found twice in the other.
bool sameWordsInAnyOrder(const QList<CorpusLine>& a, const QList<CorpusLine>& b)
{
    QStringList x = wordLines(a);
    QStringList y = wordLines(b);
    x.sort();
    y.sort();
    return x == y;
}

// The arguments are not interchangeable: the allowances apply to `peer` alone. Chord-only lines
// are dropped from both sides before lines are paired, so their chords are not compared.
bool sameChords(const QList<CorpusLine>& read, const QList<CorpusLine>& peer, bool peerEarlyByOne)
{
    const auto worded = [](const QList<CorpusLine>& lines) {
        QList<CorpusLine> out;
        for (const CorpusLine& line : lines) {
            if (!line.words.isEmpty())
                out.append(line);
        }
        return out;
    };
    const auto sameLine = [peerEarlyByOne](const CorpusLine& x, const CorpusLine& y) {
        return x.words == y.words
            && std::equal(x.chords.begin(), x.chords.end(), y.chords.begin(), y.chords.end(),
                [peerEarlyByOne](const auto& c, const auto& d) {
                    // With peerEarlyByOne, a chord read at 5 matches a peer's at 5 or 4, but not
                    // 6. A peer chord named "None" matches any name, though its place must still
                    // fit.
                    const bool place = c.first == d.first || (peerEarlyByOne && c.first == d.first + 1);
                    return place && (c.second == d.second || d.second == u"None");
                });
    };
    const QList<CorpusLine> a = worded(read);
    const QList<CorpusLine> b = worded(peer);
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameLine);
}

bool hasChords(const QList<CorpusLine>& lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const CorpusLine& l) { return !l.chords.isEmpty(); });
}

CorpusTable::CorpusTable(QStringList aspects)
    : m_aspects(std::move(aspects))
{
}

void CorpusTable::addFile(const QString& format, const QString& path, bool refused)
{
    m_files[format][path].refused = refused;
}

void CorpusTable::judge(const QString& format, const QString& path, const QString& aspect, bool right)
{
    // Creates the entry if needed, so a file judged without addFile also counts in the table.
    m_files[format][path].judged.insert(aspect, right);
}

QString CorpusTable::text() const
{
    QStringList header { QStringLiteral("format"), QStringLiteral("files") };
    for (const QString& aspect : m_aspects)
        header.append(aspect + QStringLiteral(" right"));
    header.append(QStringLiteral("refused"));
    QList<QStringList> rows { header };
    for (auto format = m_files.begin(); format != m_files.end(); ++format) {
        QStringList row { format.key(), QString::number(format->size()) };
        for (const QString& aspect : m_aspects) {
            // The second number counts only files judged on this aspect: of 10 files with 8 judged
            // and 6 right, the cell reads 6/8. An aspect never judged shows 0/0.
            int judged = 0;
            int right = 0;
            for (const File& file : *format) {
                if (file.judged.contains(aspect)) {
                    ++judged;
                    right += file.judged.value(aspect) ? 1 : 0;
                }
            }
            row.append(QStringLiteral("%1/%2").arg(right).arg(judged));
        }
        row.append(QString::number(
            std::count_if(format->begin(), format->end(), [](const File& file) { return file.refused; })));
        rows.append(row);
    }
    QList<qsizetype> widths(header.size(), 0);
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    }
    QString out;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (qsizetype i = 0; i < row.size(); ++i)
            cells.append(i == 0 ? row[i].leftJustified(widths[i]) : row[i].rightJustified(widths[i]));
        out += QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
    }
    return out;
}

QStringList CorpusTable::rightEntries(const QString& format) const
{
    QStringList entries;
    // value() gives an empty result for an unknown format, where operator[] would add one.
    const auto files = m_files.value(format);
    for (auto file = files.begin(); file != files.end(); ++file) {
        for (auto aspect = file->judged.begin(); aspect != file->judged.end(); ++aspect) {
            if (aspect.value())
                entries.append(aspect.key() + u' ' + file.key());
        }
    }
    entries.sort();
    return entries;
}

QString baselinePath(const QString& format)
{
    return QStringLiteral(MELODRIX_SOURCE_DIR "/tests/data/corpus/") + format + QStringLiteral(".baseline");
}

QSet<QString> readBaseline(const QString& format)
{
    QSet<QString> entries;
    QFile file(baselinePath(format));
    // A missing baseline reads as empty, so corpusRegressions then reports no losses.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            entries.insert(line);
    }
    return entries;
}

QStringList corpusRegressions(const CorpusTable& table, const QString& format)
{
    const QStringList right = table.rightEntries(format);
    // Being set is enough, whatever the value. Writing comes before the baseline is read below, so
    // a successful write makes the new results their own baseline.
    if (qEnvironmentVariableIsSet("MELODRIX_WRITE_CORPUS_BASELINE")) {
        QDir().mkpath(QFileInfo(baselinePath(format)).path());
        QFile file(baselinePath(format));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            file.write(
                QStringLiteral("# What reads right of the corpus's %1 files: \"<aspect> <path>\", written by the "
                               "conformance test with MELODRIX_WRITE_CORPUS_BASELINE=1.\n")
                    .arg(format)
                    .toUtf8());
            file.write((right.join(u'\n') + u'\n').toUtf8());
        }
    }
    const QSet<QString> now(right.begin(), right.end());
    QStringList lost;
    const QSet<QString> baseline = readBaseline(format);
    // Checked one way only: newly right entries are not reported, while a baseline file that is no
    // longer judged counts as lost.
    for (const QString& entry : baseline) {
        if (!now.contains(entry))
            lost.append(entry);
    }
    lost.sort();
    return lost;
}

} // namespace melodrix::test
