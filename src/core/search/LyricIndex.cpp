#include "LyricIndex.h"

#include "core/base/Error.h"
#include "core/search/TextMatch.h"
#include "core/text/CodePage.h"
#include "core/text/TextFile.h"
#include "core/text/TextFold.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>

#include <cstdio>
#include <set>
#include <sqlite3.h>
#include <zlib.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace melodrix {

namespace {

    // Raised whenever the layout or the folding of what is indexed changes: an index of
    // an older version is built again.
    constexpr int formatVersion = 1;
    // At most this many trigrams of a query are looked up: each narrows the candidates
    // less than the one before, and every one is a look-up.
    constexpr size_t maxQueryTrigrams = 32;
    constexpr qsizetype progressEvery = 256;

    struct CloseDb {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    using Db = std::unique_ptr<sqlite3, CloseDb>;
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
    };
    using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

    Db openDb(const QString& path, bool write)
    {
        sqlite3* db = nullptr;
        const int flags = (write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY)
            | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
        Db owned(db);
        if (rc != SQLITE_OK)
            return nullptr;
        // A locked index is passed by, never waited for.
        sqlite3_busy_timeout(db, 0);
        return owned;
    }

    Statement prepare(sqlite3* db, const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return nullptr;
        }
        return Statement(s);
    }

    bool exec(sqlite3* db, const char* sql)
    {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // What the index file says of itself.
    struct Meta {
        int format = 0;
        QString language;
        qint64 digest = 0;
        qint64 titles = -1;
        int usable = 0;
        qint64 checksum = 0;
    };

    std::optional<Meta> readMeta(sqlite3* db)
    {
        Statement s = prepare(db, "SELECT key, value FROM meta");
        if (!s)
            return std::nullopt;
        Meta meta;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            const QByteArray key(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
            if (key == "format")
                meta.format = sqlite3_column_int(s.get(), 1);
            else if (key == "language")
                meta.language = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1)));
            else if (key == "digest")
                meta.digest = sqlite3_column_int64(s.get(), 1);
            else if (key == "titles")
                meta.titles = sqlite3_column_int64(s.get(), 1);
            else if (key == "usable")
                meta.usable = sqlite3_column_int(s.get(), 1);
            else if (key == "checksum")
                meta.checksum = sqlite3_column_int64(s.get(), 1);
        }
        if (rc != SQLITE_DONE)
            return std::nullopt;
        return meta;
    }

    bool writeMeta(sqlite3* db, const LyricIndex::Source& source, bool usable, qint64 checksum)
    {
        if (!exec(db, "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value)"))
            return false;
        Statement s = prepare(db, "INSERT OR REPLACE INTO meta(key, value) VALUES (?1, ?2)");
        if (!s)
            return false;
        const auto put = [&](const char* key, const auto& bind) {
            sqlite3_reset(s.get());
            sqlite3_bind_text(s.get(), 1, key, -1, SQLITE_STATIC);
            bind(s.get());
            return sqlite3_step(s.get()) == SQLITE_DONE;
        };
        const QByteArray language = source.languageName.toUtf8();
        return put("format", [](sqlite3_stmt* st) { sqlite3_bind_int(st, 2, formatVersion); })
            && put("language",
                [&](sqlite3_stmt* st) { sqlite3_bind_text(st, 2, language.constData(), -1, SQLITE_TRANSIENT); })
            && put("digest", [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 2, qint64(source.archiveDigest)); })
            && put("titles", [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 2, source.titleCount); })
            && put("usable", [&](sqlite3_stmt* st) { sqlite3_bind_int(st, 2, usable ? 1 : 0); })
            && put("checksum", [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 2, checksum); });
    }

    bool fits(const Meta& meta, const LyricIndex::Source& source)
    {
        return meta.format == formatVersion && meta.language == source.languageName
            && meta.digest == qint64(source.archiveDigest) && meta.titles == source.titleCount;
    }

    // A checksum of what the full-text tables hold, so that an index damaged in a way
    // SQLite itself does not notice is never taken for a sound one. Negative on an error.
    qint64 contentChecksum(sqlite3* db)
    {
        uLong crc = crc32_z(0, nullptr, 0);
        const auto add = [&crc](const void* bytes, int n) {
            if (n > 0)
                crc = crc32_z(crc, static_cast<const Bytef*>(bytes), size_t(n));
        };
        for (const char* sql : { "SELECT id, block FROM lyrics_data ORDER BY id",
                 "SELECT segid, term, pgno FROM lyrics_idx ORDER BY segid, term" }) {
            Statement s = prepare(db, sql);
            if (!s)
                return -1;
            int rc;
            while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
                for (int column = 0; column < sqlite3_column_count(s.get()); ++column) {
                    if (sqlite3_column_type(s.get(), column) == SQLITE_INTEGER) {
                        const qint64 v = sqlite3_column_int64(s.get(), column);
                        add(&v, sizeof v);
                    } else {
                        const void* blob = sqlite3_column_blob(s.get(), column);
                        add(blob, sqlite3_column_bytes(s.get(), column));
                    }
                }
            }
            if (rc != SQLITE_DONE)
                return -1;
        }
        return qint64(crc);
    }

    // What tells one state of an index file from the next: a file replaced, or changed in
    // place, has another identity or other times.
    QString fileState(const QString& path)
    {
#ifdef Q_OS_UNIX
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return QString();
        return QStringLiteral("%1|%2|%3|%4|%5.%6|%7.%8")
            .arg(path)
            .arg(quint64(st.st_dev))
            .arg(quint64(st.st_ino))
            .arg(qint64(st.st_size))
            .arg(qint64(st.st_mtim.tv_sec))
            .arg(qint64(st.st_mtim.tv_nsec))
            .arg(qint64(st.st_ctim.tv_sec))
            .arg(qint64(st.st_ctim.tv_nsec));
#else
        const QFileInfo info(path);
        if (!info.exists())
            return QString();
        return QStringLiteral("%1|%2|%3|%4")
            .arg(path)
            .arg(info.size())
            .arg(info.lastModified().toMSecsSinceEpoch())
            .arg(info.metadataChangeTime().toMSecsSinceEpoch());
#endif
    }

    // The states of index files whose checksum was found right in this run: a file is
    // read whole once, not at every search.
    QMutex verifiedLock;
    QSet<QString>& verifiedFiles()
    {
        static QSet<QString> files;
        return files;
    }

    // Opens an index that fits the source and is sound, or says why not.
    struct Opened {
        Db db;
        LyricIndex::State state = LyricIndex::State::Missing;
    };

    Opened openIndex(const QString& path, const LyricIndex::Source& source)
    {
        Opened opened;
        const QString stateBefore = fileState(path);
        if (stateBefore.isEmpty())
            return opened;
        opened.db = openDb(path, false);
        if (!opened.db)
            return opened;
        const std::optional<Meta> meta = readMeta(opened.db.get());
        if (!meta || !fits(*meta, source)) {
            opened.db.reset();
            return opened;
        }
        if (!meta->usable) {
            opened.db.reset();
            opened.state = LyricIndex::State::Unusable;
            return opened;
        }
        bool verified;
        {
            QMutexLocker locker(&verifiedLock);
            verified = verifiedFiles().contains(stateBefore);
        }
        if (!verified) {
            if (contentChecksum(opened.db.get()) != meta->checksum || fileState(path) != stateBefore) {
                opened.db.reset();
                return opened;
            }
            QMutexLocker locker(&verifiedLock);
            verifiedFiles().insert(stateBefore);
        }
        opened.state = LyricIndex::State::Ready;
        return opened;
    }

    // Replaces `to` with `from` at once, as far as the system allows.
    bool replaceFile(const QString& from, const QString& to)
    {
#ifdef Q_OS_UNIX
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#else
        QFile::remove(to);
        return QFile::rename(from, to);
#endif
    }

} // namespace

LyricIndex::LyricIndex(QString folder, QString catalogueName)
    : m_folder(std::move(folder))
    , m_baseName(QFileInfo(catalogueName).completeBaseName())
{
}

QString LyricIndex::path(const QString& languageName) const
{
    return QDir(m_folder).filePath(m_baseName + u'-' + languageName + QStringLiteral(".index"));
}

LyricIndex::State LyricIndex::state(const Source& source) const
{
    if (m_folder.isEmpty())
        return State::Missing;
    return openIndex(path(source.languageName), source).state;
}

QByteArray LyricIndex::indexedText(QByteArrayView lyric)
{
    const QString text = startsWithFF(lyric) ? decodeText(lyric, TextOrigin::Catalogue, true)
                                             : CodePage::decode(untilFirstZero(lyric));
    QString folded;
    appendFoldedAccents(text, folded);
    return folded.toUtf8();
}

std::vector<QByteArray> LyricIndex::queryTrigrams(QStringView query, bool exact)
{
    const QList<QStringView> parts = exact ? QList<QStringView> { query } : searchWords(query);
    std::vector<QByteArray> trigrams;
    std::set<QByteArray> seen;
    for (QStringView part : parts) {
        const QString folded = foldAccents(part);
        // Characters outside the Basic Multilingual Plane are pairs of code units that the
        // index holds as one character: a run of three is looked for between them only.
        qsizetype runStart = 0;
        for (qsizetype i = 0; i <= folded.size(); ++i) {
            if (i < folded.size() && !folded.at(i).isSurrogate())
                continue;
            for (qsizetype at = runStart; at + 3 <= i; ++at) {
                QByteArray trigram = QStringView(folded).sliced(at, 3).toUtf8();
                if (seen.insert(trigram).second)
                    trigrams.push_back(std::move(trigram));
            }
            runStart = i + 1;
        }
    }
    if (trigrams.size() > maxQueryTrigrams) {
        // Spread over the whole query: any of them is a condition every find meets.
        std::vector<QByteArray> some;
        for (size_t i = 0; i < maxQueryTrigrams; ++i)
            some.push_back(trigrams[i * trigrams.size() / maxQueryTrigrams]);
        trigrams = std::move(some);
    }
    return trigrams;
}

std::optional<std::vector<bool>> LyricIndex::candidates(const Source& source, QStringView query, bool exact) const
{
    if (m_folder.isEmpty())
        return std::nullopt;
    const std::vector<QByteArray> trigrams = queryTrigrams(query, exact);
    if (trigrams.empty())
        return std::nullopt;
    Opened opened = openIndex(path(source.languageName), source);
    if (opened.state != State::Ready)
        return std::nullopt;
    // Each trigram a string of the full-text query language, all of them required; the
    // query itself is a bound value.
    QByteArray match;
    for (const QByteArray& trigram : trigrams) {
        if (!match.isEmpty())
            match += ' ';
        match += '"' + QByteArray(trigram).replace('"', "\"\"") + '"';
    }
    Statement s = prepare(opened.db.get(), "SELECT rowid FROM lyrics WHERE lyrics MATCH ?1");
    if (!s || sqlite3_bind_text(s.get(), 1, match.constData(), int(match.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        return std::nullopt;
    std::vector<bool> found(size_t(source.titleCount), false);
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const qint64 title = sqlite3_column_int64(s.get(), 0);
        if (title < 0 || title >= source.titleCount)
            return std::nullopt; // not an index of this title list after all
        found[size_t(title)] = true;
    }
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return found;
}

bool LyricIndex::build(const Source& source, const Reader& read, const Progress& progress) const
{
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder))
        return false;
    const QString target = path(source.languageName);
    const QString temporary = QStringLiteral("%1.tmp-%2-%3")
                                  .arg(target)
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    struct RemoveLeft {
        QString path;
        ~RemoveLeft()
        {
            if (!path.isEmpty())
                QFile::remove(path);
        }
    } leftOver { temporary };

    // Nothing here needs to survive a crash: the file only counts once it is moved into place.
    const auto create = [&temporary] {
        QFile::remove(temporary);
        Db db = openDb(temporary, true);
        if (db
            && (!exec(db.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE;")
                || !exec(db.get(),
                    "CREATE VIRTUAL TABLE lyrics USING fts5(text, tokenize='trigram case_sensitive 1', "
                    "detail=none, content='', columnsize=0)")))
            db.reset();
        return db;
    };
    Db db = create();
    if (!db)
        return false;
    // Fewer, larger segments to merge at the end (the setting is only a hint).
    exec(db.get(), "INSERT INTO lyrics(lyrics, rank) VALUES('hashsize', 16777216)");
    Statement insert = prepare(db.get(), "INSERT INTO lyrics(rowid, text) VALUES (?1, ?2)");
    if (!insert || !exec(db.get(), "BEGIN"))
        return false;
    bool usable = true;
    for (qsizetype title = 0; title < source.titleCount; ++title) {
        if (title % progressEvery == 0 && !progress(title, source.titleCount))
            return false;
        QByteArray text;
        try {
            text = indexedText(read(title));
        } catch (const Error&) {
            usable = false; // the search meets it too, and says so: it reads every lyric
            break;
        }
        sqlite3_reset(insert.get());
        sqlite3_bind_int64(insert.get(), 1, title);
        sqlite3_bind_text(insert.get(), 2, text.constData(), int(text.size()), SQLITE_STATIC);
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
            return false;
    }
    insert.reset();
    if (!progress(source.titleCount, source.titleCount))
        return false;
    if (usable) {
        if (!exec(db.get(), "COMMIT") || !exec(db.get(), "INSERT INTO lyrics(lyrics) VALUES('optimize')"))
            return false;
    } else {
        // Only what says that this catalogue is searched by reading.
        db.reset();
        db = create();
        if (!db)
            return false;
    }
    const qint64 checksum = contentChecksum(db.get());
    if (checksum < 0 || !writeMeta(db.get(), source, usable, checksum) || !exec(db.get(), "VACUUM"))
        return false;
    db.reset();
    if (!replaceFile(temporary, target))
        return false;
    leftOver.path.clear();
    return true;
}

} // namespace melodrix
