/*
 * Stores sets as tab-separated text files, one for each set in a folder. writeSetFile() and
 * readSetFile() are a pair: escaping keeps tabs and line breaks in names from splitting fields or
 * lines, and a line that does not parse rejects the whole file. SetFolder builds on that pair,
 * turning set names into file names and stamping the bytes it reads or writes, so that a caller
 * can later compare the stamp with stampNow(). It keeps no cache: each query goes back to the
 * disk.
 */
#include "SetList.h"

#include "core/base/Error.h"
#include "core/chords/ChordSheet.h"
#include "core/text/ConflictCopy.h"
#include "core/text/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace melodrix {

namespace {

    // Begins with #, so readSetFile() skips it as a comment.
    constexpr QLatin1StringView header("# Melodrix set list: page, language, title, shift, capo, duration");
    constexpr QLatin1StringView extension(".set");
    constexpr int largestCapo = 11;

    QString tr(const char* text)
    {
        return QCoreApplication::translate("SetList", text);
    }

    // Works character by character, so a backslash that was in the text is doubled and cannot be
    // mistaken for the start of an escape. A title holding a real tab gets \t, while one holding a
    // typed backslash and t gets \\t, and unescaped() tells the two apart.
    QString escaped(const QString& text)
    {
        if (!std::any_of(text.begin(), text.end(), [](QChar c) { return c == u'\\' || c < u' '; }))
            return text;
        QString out;
        out.reserve(text.size());
        for (QChar c : text) {
            if (c == u'\\')
                out += u"\\\\";
            else if (c == u'\t')
                out += u"\\t";
            else if (c == u'\n')
                out += u"\\n";
            else if (c == u'\r')
                out += u"\\r";
            else
                out += c;
        }
        return out;
    }

    // Accepts just the four escapes that escaped() writes. A backslash at the very end, or before
    // another character, gives nullopt, which readSetFile() reports as a bad line.
    std::optional<QString> unescaped(QStringView text)
    {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != u'\\') {
                out += text[i];
                continue;
            }
            // Steps onto the character after the backslash; the loop's own increment then moves
            // past it.
            if (++i == text.size())
                return std::nullopt;
            switch (text[i].unicode()) {
            case u'\\':
                out += u'\\';
                break;
            case u't':
                out += u'\t';
                break;
            case u'n':
                out += u'\n';
                break;
            case u'r':
                out += u'\r';
                break;
            default:
                return std::nullopt;
            }
        }
        return out;
    }

    QString kindName(SheetKind kind)
    {
        return kind == SheetKind::Lyric ? QStringLiteral("Lyric") : QStringLiteral("Chord");
    }

    // `into` is written only on success, so a refused field leaves the default in place.
    bool readNumber(QStringView text, int lowest, int highest, int& into)
    {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (!ok || value < lowest || value > highest)
            return false;
        into = value;
        return true;
    }

    // The language of a folder name as the pages know it; one the program does not know
    // is kept by its folder name, so that the set keeps it whole.
    class LanguageNames final {
    public:
        // Chord languages go in second and QHash::insert() replaces, so for a folder name found in
        // both lists the chord page's Language is kept.
        LanguageNames()
        {
            for (const QList<Language>& list : { lyricLanguages(), chordLanguages() }) {
                for (const Language& language : list)
                    m_known.insert(language.folderName, language);
            }
        }
        Language of(const QString& folderName)
        {
            const auto known = m_known.constFind(folderName);
            if (known != m_known.constEnd())
                return *known;
            // The made-up language is stored too, so later entries with the same folder name find
            // it in the table.
            return *m_known.insert(folderName, Language { folderName, folderName, folderName });
        }

    private:
        QHash<QString, Language> m_known;
    };

    QString megabytes(qint64 bytes)
    {
        return QString::number(double(bytes) / (1024 * 1024), 'f', 1);
    }

} // namespace

// Field order and count must match what readSetFile() expects. A delay of 0 is left out, since it
// is the value a set has when no Delay line is read.
QByteArray writeSetFile(const SetList& set)
{
    QString text = header + u'\n';
    text += QStringLiteral("Name\t") + escaped(set.name) + u'\n';
    if (set.delay > 0)
        text += QStringLiteral("Delay\t%1\n").arg(set.delay);
    for (const SetEntry& e : set.entries) {
        text += kindName(e.kind);
        text += u'\t';
        text += escaped(e.language.folderName);
        text += u'\t';
        text += escaped(e.title);
        text += u'\t';
        text += QString::number(e.transpose);
        text += u'\t';
        text += QString::number(e.capo);
        text += u'\t';
        // Empty for an unknown duration, but the tab before it is already written, so the line
        // still has its six fields.
        text += durationText(e.seconds);
        // The tempo only where the player set one, so that a set without is written as before.
        if (e.tempo > 0)
            text += u'\t' + QString::number(e.tempo);
        text += u'\n';
    }
    QByteArray bytes = text.toUtf8();
    // Measured on the UTF-8 bytes, not on the characters of `text`, because the limit applies to
    // the file and one letter may take several bytes.
    if (bytes.size() > largestSetFile)
        throw Error(tr("The set \"%1\" is too large to save: its file would take %2 MB, and a set file holds at "
                       "most %3 MB. Move some of its %4 songs into another set")
                        .arg(set.name, megabytes(bytes.size()), megabytes(largestSetFile))
                        .arg(set.entries.size()));
    return bytes;
}

// Mixes the length with a hash of the content. Both seeds are fixed, so equal bytes give equal
// stamps from one call to the next.
SetStamp stampOf(QByteArrayView bytes)
{
    return qHashMulti(0, bytes.size(), qHashBits(bytes.data(), size_t(bytes.size()), 0x5e7));
}

// Reads line by line: comments and blanks are skipped, Delay and Name lines set their fields, and
// whatever is left has to be a full entry. Any failure throws, so a half-read set does not reach
// the caller.
SetList readSetFile(QByteArrayView bytes, const QString& file)
{
    SetList set;
    LanguageNames languages;
    bool named = false;
    const QString text = QString::fromUtf8(bytes);
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QStringView line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        // `n` counts comments and blank lines too, so the number matches what a text editor shows,
        // starting from 1.
        const auto bad = [&] {
            return Error(tr("The set file \"%1\" cannot be read: line %2 is not a set entry")
                             .arg(QDir::toNativeSeparators(file))
                             .arg(n + 1));
        };
        const QList<QStringView> fields = line.split(u'\t');
        if (fields.front() == u"Delay" && fields.size() == 2) {
            if (!readNumber(fields[1], 0, 600, set.delay))
                throw bad();
            continue;
        }
        // A second Name line fails the `named` test, falls through to the entry check with its two
        // fields and is refused there.
        if (fields.front() == u"Name" && fields.size() == 2 && !named) {
            const auto name = unescaped(fields[1]);
            if (!name)
                throw bad();
            set.name = *name;
            named = true;
            continue;
        }
        // Tabs inside titles are escaped, so the number of fields is reliable: six without a
        // tempo, seven with one.
        if ((fields.size() != 6 && fields.size() != 7) || (fields[0] != u"Lyric" && fields[0] != u"Chord"))
            throw bad();
        SetEntry entry;
        entry.kind = fields[0] == u"Lyric" ? SheetKind::Lyric : SheetKind::Chord;
        const auto language = unescaped(fields[1]);
        const auto title = unescaped(fields[2]);
        if (!language || !title || language->isEmpty())
            throw bad();
        entry.language = languages.of(*language);
        entry.title = *title;
        if (!readNumber(fields[3], -widestShift, widestShift, entry.transpose)
            || !readNumber(fields[4], 0, largestCapo, entry.capo))
            throw bad();
        // An empty field gives 0, duration unknown; -1 marks text that is no duration.
        entry.seconds = parseDuration(fields[5]);
        if (entry.seconds < 0)
            throw bad();
        // An empty seventh field leaves the tempo at 0. A written 0 is refused, because it lies
        // below lowestTempo.
        if (fields.size() == 7 && !fields[6].isEmpty()
            && !readNumber(fields[6], lowestTempo, highestTempo, entry.tempo))
            throw bad();
        set.entries.append(entry);
    }
    // Checked after the loop, so the Name line may stand anywhere in the file.
    if (!named || set.name.trimmed().isEmpty())
        throw Error(tr("The set file \"%1\" cannot be read: it has no name line").arg(QDir::toNativeSeparators(file)));
    return set;
}

// Each further part multiplies the sum so far by 60. For "1:02:30" it goes 1, then 1 * 60 + 2 =
// 62, then 62 * 60 + 30 = 3750 seconds.
int parseDuration(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return 0;
    const QList<QStringView> parts = text.split(u':');
    if (parts.size() > 3)
        return -1;
    int seconds = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringView part = parts[i];
        // Four digits a part also keep the sum within an int: the largest, 9999:59:59, is 35 999
        // 999 seconds. Testing for 0 to 9 by hand shuts out signs and inner spaces, which toInt()
        // alone could let through.
        if (part.isEmpty() || part.size() > 4
            || !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return -1;
        const int value = part.toInt();
        // Minutes and seconds after the first part count up to 59.
        if (i > 0 && (part.size() != 2 || value > 59))
            return -1;
        seconds = seconds * 60 + value;
    }
    // Exactly 24 hours, 86400 seconds, still passes.
    return seconds > 24 * 3600 ? -1 : seconds;
}

// Writes what parseDuration() reads back to the same number, up to its limit of 24 hours: 220
// gives "3:40" and 3750 gives "1:02:30". Minutes are padded to two digits only when hours stand
// before them.
QString durationText(int seconds)
{
    if (seconds <= 0)
        return {};
    const int hours = seconds / 3600;
    const int minutes = seconds / 60 % 60;
    const QString rest = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(rest);
    return QStringLiteral("%1:%2").arg(minutes).arg(rest);
}

SetFolder::SetFolder(QString folder)
    : m_folder(std::move(folder))
{
    // filePath() joins by plain concatenation and relies on this slash. An empty folder stays
    // empty, as a slash would turn it into the root directory.
    if (!m_folder.isEmpty() && !m_folder.endsWith(u'/'))
        m_folder += u'/';
}

// The percent sign is encoded as well, so two names cannot end up in one file name by way of the
// encoding: "AC/DC" becomes "AC%2FDC.set", while a set really named "AC%2FDC" becomes
// "AC%252FDC.set".
QString SetFolder::fileNameOf(const QString& name)
{
    QString out;
    for (QChar c : name) {
        const bool unsafe = c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|%").contains(c);
        if (unsafe)
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    // A name of dots alone, or one that starts with a dot, would be hidden or special.
    if (out.startsWith(u'.'))
        out.replace(0, 1, QStringLiteral("%2E"));
    return out + extension;
}

QString SetFolder::filePath(const QString& name) const
{
    return m_folder + fileNameOf(name);
}

QList<StoredSet> SetFolder::loadStored(QStringList* unreadable, QStringList* conflictCopies) const
{
    QList<StoredSet> sets;
    const QDir dir(m_folder);
    if (!dir.exists())
        return sets;
    // Hidden is needed to list files whose name starts with a dot, which Qt leaves out on Unix
    // otherwise.
    const QStringList files = dir.entryList({ QStringLiteral("*") + extension }, QDir::Files | QDir::Hidden);
    for (const QString& name : files) {
        const QString path = dir.filePath(name);
        if (isConflictCopy(name)) {
            if (conflictCopies)
                conflictCopies->append(path);
            continue;
        }
        // Caught for each file, so one that cannot be read does not keep the others from loading.
        try {
            const QByteArray bytes = readTextFile(path, largestSetFile);
            sets.append({ readSetFile(bytes, path), stampOf(bytes) });
        } catch (const Error& e) {
            if (unreadable)
                unreadable->append(e.message());
        }
    }
    // Names that differ only in letter case are ordered by an exact comparison, "Gig" before
    // "gig", so the order does not depend on how the folder was listed.
    std::sort(sets.begin(), sets.end(), [](const StoredSet& a, const StoredSet& b) {
        const int byCase = QString::compare(a.set.name, b.set.name, Qt::CaseInsensitive);
        return byCase != 0 ? byCase < 0 : a.set.name < b.set.name;
    });
    return sets;
}

QList<SetList> SetFolder::load(QStringList* unreadable, QStringList* conflictCopies) const
{
    QList<SetList> sets;
    for (StoredSet& stored : loadStored(unreadable, conflictCopies))
        sets.append(std::move(stored.set));
    return sets;
}

std::optional<StoredSet> SetFolder::read(const QString& name) const
{
    const QString path = filePath(name);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const QByteArray bytes = readTextFile(path, largestSetFile);
    return StoredSet { readSetFile(bytes, path), stampOf(bytes) };
}

SetStamp SetFolder::stampNow(const QString& name) const
{
    const QString path = filePath(name);
    if (!QFileInfo::exists(path))
        return 0;
    return stampOf(readTextFile(path, largestSetFile));
}

SetStamp SetFolder::save(const SetList& set) const
{
    if (set.name.trimmed().isEmpty())
        throw Error(tr("A set needs a name"));
    // Done before the folder is made, so a set that is too large throws with the disk untouched.
    const QByteArray bytes = writeSetFile(set);
    if (!QDir().mkpath(m_folder))
        throw Error(tr("Cannot create the folder \"%1\"").arg(QDir::toNativeSeparators(m_folder)));
    const QString path = filePath(set.name);
    writeFileWhole(path, bytes, tr("Cannot save the set \"%1\"").arg(QDir::toNativeSeparators(path)));
    // Taken from the bytes just written rather than read back, so that a write by someone else
    // straight afterwards shows up as a different stamp.
    return stampOf(bytes);
}

// Compares the names held inside the files. The file test at the end adds what load() leaves out,
// such as a file that cannot be read but already takes the name's place.
bool SetFolder::exists(const QString& name) const
{
    const QList<SetList> sets = load();
    return std::any_of(sets.begin(), sets.end(), [&](const SetList& s) {
        return s.name.compare(name, Qt::CaseInsensitive) == 0;
    }) || QFileInfo::exists(filePath(name));
}

// Counting starts at 2: with "Gig" and "Gig 2" present the result is "Gig 3". Each try reads the
// folder again through exists().
QString SetFolder::freeName(const QString& base) const
{
    QString name = base;
    for (int n = 2; exists(name); ++n)
        name = QStringLiteral("%1 %2").arg(base).arg(n);
    return name;
}

// Writes the set under its new name before removing the old file, so when save() throws, the old
// file has not been touched.
void SetFolder::rename(const SetList& set, const QString& newName) const
{
    const QString name = newName.trimmed();
    if (name.isEmpty())
        throw Error(tr("A set needs a name"));
    if (name == set.name)
        return;
    // Only a change of letter case may keep the file: it is the same set.
    const bool sameSet = name.compare(set.name, Qt::CaseInsensitive) == 0;
    if (!sameSet && exists(name))
        throw Error(tr("A set named \"%1\" exists already").arg(name));
    SetList renamed = set;
    renamed.name = name;
    save(renamed);
    if (filePath(set.name) != filePath(name))
        remove(set.name);
}

// A file that is not there counts as removed and throws nothing.
void SetFolder::remove(const QString& name) const
{
    QFile file(filePath(name));
    if (file.exists() && !file.remove())
        throw Error(tr("Cannot delete the set file \"%1\": %2")
                        .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
}

} // namespace melodrix
