#include "ChordProFiles.h"

#include "core/base/Error.h"
#include "core/catalogue/TitleArena.h"
#include "core/formats/ChordPro.h"
#include "core/formats/SongText.h"
#include "core/text/Cesu8.h"
#include "core/text/EntryNames.h"
#include "core/text/TextFile.h"
#include "core/text/Titles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace melodrix {

namespace {

    bool isAscii(QStringView text)
    {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    }

    // The endings of chordProNameFilters(), as written.
    bool hasChordProSuffix(QByteArrayView name)
    {
        for (const char* suffix : { ".cho", ".chordpro", ".chopro", ".crd", ".pro" }) {
            if (name.size() > qsizetype(std::strlen(suffix)) && name.endsWith(suffix))
                return true;
        }
        return false;
    }

    // "{title: Song}" or "{t:Song}" in ASCII, with no selector and nothing to fill in: the
    // title; empty text for any other line.
    QString plainTitleOf(QByteArrayView line)
    {
        line = line.trimmed();
        if (line.size() < 4 || line.front() != '{' || line.back() != '}')
            return QString();
        QByteArrayView inner = line.sliced(1, line.size() - 2).trimmed();
        qsizetype name = 0;
        while (name < inner.size() && inner[name] != ':' && inner[name] != ' ' && inner[name] != '\t')
            ++name;
        const QByteArrayView directive = inner.first(name);
        if (directive.compare("title", Qt::CaseInsensitive) != 0 && directive.compare("t", Qt::CaseInsensitive) != 0)
            return QString();
        if (name >= inner.size())
            return QString();
        const QByteArrayView value = inner.sliced(name + 1).trimmed();
        if (value.isEmpty() || value.contains("%{")
            || std::any_of(value.begin(), value.end(), [](char c) { return uchar(c) >= 0x80 || uchar(c) < 0x20; }))
            return QString();
        return QString::fromLatin1(value);
    }

    // The title of the file `name` in the folder open as `folder` (or of the path `name`
    // with AT_FDCWD), read with the system's own calls, one open and a read or two:
    // listing a folder of thousands of sheets costs little more than opening each.
    // `head` is room for the bytes read, kept from file to file.
    QString titleAt(int folder, const char* name, const QString& path, QByteArray& head)
    {
        const auto whole = [&] { return chordProTitle(decodeSongText(readTextFile(path, songFileCap))); };
        const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return whole(); // which says why not
        const auto closing = qScopeGuard([fd] { ::close(fd); });
        head.resize(0);
        // One read at a time, as much again as was read: most titles stand in the first.
        for (qsizetype want = 4096;; want = std::max<qsizetype>(want, head.size())) {
            if (head.size() >= songFileCap)
                return whole();
            const qsizetype had = head.size();
            head.resize(had + want);
            ssize_t n = -1;
            do
                n = ::read(fd, head.data() + had, size_t(want));
            while (n < 0 && errno == EINTR);
            if (n < 0)
                return whole();
            head.resize(had + n);
            const bool all = n == 0;
            const qsizetype end = all ? head.size() : head.lastIndexOf('\n') + 1;
            // UTF-16, and what is no text, are read whole: the whole tells.
            if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || head.first(end).contains('\0'))
                return whole();
            if (end == 0)
                continue;
            // Reading to the title, only the directives count: the other lines are looked at
            // for their length alone, which may end the reading.
            QString directives;
            for (qsizetype at = head.startsWith("\xEF\xBB\xBF") ? 3 : 0; at < end;) {
                qsizetype next = head.indexOf('\n', at);
                next = next < 0 || next >= end ? end : next + 1;
                const QByteArrayView line = QByteArrayView(head).sliced(at, next - at);
                at = next;
                if (line.size() > chordProMaxLineLength)
                    return whole();
                qsizetype first = 0;
                while (first < line.size() && (line[first] == ' ' || line[first] == '\t'))
                    ++first;
                // A directive, or what may be blank before one (a form feed, a no-break space).
                const uchar c = first < line.size() ? uchar(line[first]) : uchar('\n');
                if (c != '{' && c < 0x80 && c != '\f' && c != '\v' && c != '\r')
                    continue;
                // The first directive a plain title ("{title: Song}"), as most sheets begin: the
                // title, with nothing before it that could change what counts.
                if (directives.isEmpty()) {
                    const QString plain = plainTitleOf(line);
                    if (!plain.isEmpty())
                        return plain;
                }
                QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
                directives += utf8.decode(line);
                if (utf8.hasError())
                    return whole();
            }
            const QString title = chordProTitle(directives);
            // A title of more than ASCII is read from the whole, which may turn out to be in the
            // code page rather than UTF-8.
            if (!title.isEmpty() && !isAscii(title))
                return whole();
            if (all || !title.isEmpty())
                return title;
        }
    }

} // namespace

QString chordProFileTitle(const QString& path)
{
    QByteArray head;
    return titleAt(AT_FDCWD, QFile::encodeName(path).constData(), path, head);
}

void listChordProSheets(const QString& folder, TitleArena& list, QHash<QString, QString>& files)
{
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty())
        return;
    TitleSet known(list);
    // A list that is filled again holds the sheets it took before.
    const QList<QString> before = files.values();
    const QSet<QString> listed(before.cbegin(), before.cend());
    // The folder read with the system's own calls, each sheet opened in it rather than by
    // its whole path: a folder of thousands costs little more than opening each. The names
    // are those the name filters take, as they are written (letter case counts).
    const QByteArray folderName = QFile::encodeName(trimmed);
    const int dir = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    DIR* entries = ::fdopendir(dir);
    if (!entries) {
        ::close(dir);
        return;
    }
    const auto closing = qScopeGuard([entries] { ::closedir(entries); });
    // each path as QDir::filePath() writes it
    const QString folderPath = QDir(trimmed).path();
    const QString base = folderPath.endsWith(u'/') ? folderPath : folderPath + u'/';
    QByteArray head;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArrayView entryName(entry->d_name);
        if (entryName == "." || entryName == ".." || !hasChordProSuffix(entryName))
            continue;
        if (entry->d_type != DT_REG) {
            struct stat info;
            if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
                continue;
            if (::fstatat(dir, entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode))
                continue;
        }
        const QString name = QFile::decodeName(entry->d_name);
        const QString path = base + name;
        if (listed.contains(path))
            continue;
        QString title;
        try {
            title = EncodeEntryName(titleAt(dir, entry->d_name, path, head));
        } catch (const Error&) {
            // listed by its name; showing it tells what is wrong
        }
        const auto add = [&](const QString& candidate) {
            if (candidate.isEmpty())
                return false;
            const QByteArray bytes = toCesu8(candidate);
            if (known.contains(bytes))
                return false;
            list.append(bytes);
            known.add(list.size() - 1);
            files.insert(titleKey(candidate), path);
            return true;
        };
        if (!add(title))
            add(NameWithoutExt(name));
    }
}

} // namespace melodrix
