#include "LyricIndex.h"

#include "core/base/Error.h"
#include "core/base/FileLock.h"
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
#include <QSaveFile>
#include <QSet>

#include <cctype>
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
    constexpr int formatVersion = 4;
    // At most this many trigrams of a query are looked up: each narrows the candidates
    // less than the one before, and every one is a look-up.
    constexpr size_t maxQueryTrigrams = 32;
    // Of those, the full-text query asks only for the rarest few: reading the long lists
    // of common trigrams costs more than the few lyrics they would rule out.
    constexpr size_t matchedTrigrams = 4;
    // How often a long SQLite step asks whether to go on (virtual machine instructions).
    constexpr int stepsBetweenQuestions = 20000;

    // What the program creates, word for word; an index whose schema reads otherwise (a
    // tokenizer changed, a table added) is not this program's and is never used.
    constexpr const char* tableDeclaration = "CREATE VIRTUAL TABLE lyrics USING fts5(text, tokenize='trigram "
                                             "case_sensitive 1', detail=none, content='', columnsize=0)";
    constexpr const char* metaDeclaration = "CREATE TABLE meta(key TEXT PRIMARY KEY, value)";
    // How many lyrics hold each trigram.
    constexpr const char* trigramsDeclaration
        = "CREATE TABLE trigrams(term TEXT PRIMARY KEY, docs INTEGER NOT NULL) WITHOUT ROWID";
    // The words (runs of letters and digits) of the plain lyrics, those wholly in ASCII,
    // where a word of letters and digits matches as it does in the index: which lyrics
    // hold a word says which match, without reading them. `plain` marks them, one bit a
    // title; `vocabulary` lists every word once.
    constexpr const char* wordsDeclaration = "CREATE VIRTUAL TABLE words USING fts5(text, tokenize='unicode61 "
                                             "remove_diacritics 0', detail=none, content='', columnsize=0)";
    constexpr const char* plainDeclaration = "CREATE TABLE plain(id INTEGER PRIMARY KEY, bits BLOB NOT NULL)";
    constexpr const char* vocabularyDeclaration = "CREATE TABLE vocabulary(term TEXT PRIMARY KEY) WITHOUT ROWID";
    // The same for each two words of a plain lyric that one blank parts, held as one word
    // ("love_you"): which lyrics hold a phrase of two words, without reading them.
    constexpr const char* pairsDeclaration = "CREATE VIRTUAL TABLE pairs USING fts5(text, tokenize=\"unicode61 "
                                             "remove_diacritics 0 tokenchars '_'\", detail=none, content='', "
                                             "columnsize=0)";
    constexpr const char* pairVocabularyDeclaration
        = "CREATE TABLE pairvocabulary(term TEXT PRIMARY KEY) WITHOUT ROWID";

    bool isPlainWordCharacter(char16_t c)
    {
        return c < 0x80 && std::isalnum(int(c));
    }

    // The two-word pairs of a plain lyric's folded text, as the pairs table takes them.
    QByteArray wordPairs(QByteArrayView text)
    {
        QByteArray pairs;
        qsizetype previousStart = -1;
        qsizetype previousEnd = -1;
        for (qsizetype i = 0; i < text.size();) {
            if (!isPlainWordCharacter(char16_t(uchar(text[i])))) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < text.size() && isPlainWordCharacter(char16_t(uchar(text[end]))))
                ++end;
            if (previousEnd >= 0 && i == previousEnd + 1 && text[previousEnd] == ' ') {
                if (!pairs.isEmpty())
                    pairs += ' ';
                pairs += text.sliced(previousStart, previousEnd - previousStart);
                pairs += '_';
                pairs += text.sliced(i, end - i);
            }
            previousStart = i;
            previousEnd = end;
            i = end;
        }
        return pairs;
    }
    // A query word found inside more words than this is left to the reading.
    constexpr int maxWordsPerQueryWord = 256;
    // The record beside an index of the state of its file that was last found sound.
    constexpr QLatin1StringView checkedSuffix(".checked");
    constexpr QLatin1StringView checkedHeader("melodrix index check 1\n");
    // How much of the file's head the record's checksum covers: SQLite's header and the
    // schema's page.
    constexpr qint64 headBytes = 4096;

    struct CloseDb {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    using Db = std::unique_ptr<sqlite3, CloseDb>;
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
    };
    using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

    enum class Access { ReadOnly, ReadWrite, Create };

    Db openDb(const QString& path, Access access)
    {
        sqlite3* db = nullptr;
        const int flags = (access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE)
            | (access == Access::Create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
        Db owned(db);
        if (rc != SQLITE_OK)
            return nullptr;
        // A locked index is passed by, never waited for.
        sqlite3_busy_timeout(db, 0);
        return owned;
    }

    Statement compile(sqlite3* db, const char* sql)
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

    // While it lives, long SQLite steps on `db` end early once `goOn` says no.
    class Interruptible {
    public:
        Interruptible(sqlite3* db, std::function<bool()> goOn)
            : m_db(db)
            , m_goOn(std::move(goOn))
        {
            sqlite3_progress_handler(m_db, stepsBetweenQuestions, &Interruptible::ask, this);
        }
        ~Interruptible() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
        Interruptible(const Interruptible&) = delete;
        Interruptible& operator=(const Interruptible&) = delete;
        bool stopped() const { return m_stopped; }

    private:
        static int ask(void* self)
        {
            auto* me = static_cast<Interruptible*>(self);
            if (!me->m_stopped && !me->m_goOn())
                me->m_stopped = true;
            return me->m_stopped ? 1 : 0;
        }
        sqlite3* m_db;
        std::function<bool()> m_goOn;
        bool m_stopped = false;
    };

    bool createTables(sqlite3* db)
    {
        return exec(db, tableDeclaration) && exec(db, metaDeclaration) && exec(db, trigramsDeclaration)
            && exec(db, wordsDeclaration) && exec(db, plainDeclaration) && exec(db, vocabularyDeclaration)
            && exec(db, pairsDeclaration) && exec(db, pairVocabularyDeclaration);
    }

    // The schema as SQLite holds it, one line an object, in a fixed order.
    QStringList schemaOf(sqlite3* db)
    {
        Statement s = compile(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name");
        if (!s)
            return {};
        QStringList lines;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            QString line;
            for (int column = 0; column < 4; ++column) {
                line += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), column)));
                line += u'|';
            }
            lines.append(line);
        }
        if (rc != SQLITE_DONE)
            return {};
        return lines;
    }

    // The schema of an index as this program creates it (with this SQLite's shadow tables).
    const QStringList& expectedSchema()
    {
        static const QStringList schema = [] {
            const Db db = openDb(QStringLiteral(":memory:"), Access::Create);
            return db && createTables(db.get()) ? schemaOf(db.get()) : QStringList();
        }();
        return schema;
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
        Statement s = compile(db, "SELECT key, value FROM meta");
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
        Statement s = compile(db, "INSERT OR REPLACE INTO meta(key, value) VALUES (?1, ?2)");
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
                 "SELECT segid, term, pgno FROM lyrics_idx ORDER BY segid, term",
                 "SELECT term, docs FROM trigrams ORDER BY term", "SELECT id, block FROM words_data ORDER BY id",
                 "SELECT segid, term, pgno FROM words_idx ORDER BY segid, term",
                 "SELECT id, bits FROM plain ORDER BY id", "SELECT term FROM vocabulary ORDER BY term",
                 "SELECT id, block FROM pairs_data ORDER BY id",
                 "SELECT segid, term, pgno FROM pairs_idx ORDER BY segid, term",
                 "SELECT term FROM pairvocabulary ORDER BY term" }) {
            Statement s = compile(db, sql);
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
    // place, has another identity or other times (the change time cannot be set back).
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

    // A checksum of the file's head, so that a record is never taken for a file whose
    // times were made to match.
    std::optional<quint32> headChecksum(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray head = file.read(headBytes);
        return quint32(crc32_z(0, reinterpret_cast<const Bytef*>(head.constData()), size_t(head.size())));
    }

    QString recordPath(const QString& path)
    {
        return path + checkedSuffix;
    }

    // The states of index files found sound in this run, so that a file is not looked
    // at again at every search.
    QMutex& verifiedLock()
    {
        static QMutex lock;
        return lock;
    }
    QSet<QString>& verifiedFiles()
    {
        static QSet<QString> files;
        return files;
    }

    // Whether the file, in the state `state`, was found sound: in this run, or by an
    // earlier one that left its record.
    bool knownSound(const QString& path, const QString& state)
    {
        {
            QMutexLocker locker(&verifiedLock());
            if (verifiedFiles().contains(state))
                return true;
        }
        QFile record(recordPath(path));
        if (!record.open(QIODevice::ReadOnly))
            return false;
        const std::optional<quint32> head = headChecksum(path);
        if (!head || record.read(4096) != (checkedHeader + state + u'\n' + QString::number(*head) + u'\n').toUtf8())
            return false;
        QMutexLocker locker(&verifiedLock());
        verifiedFiles().insert(state);
        return true;
    }

    // Remembers the file as it is now as sound, for this run and the next ones.
    void rememberSound(const QString& path, const QString& state)
    {
        {
            QMutexLocker locker(&verifiedLock());
            verifiedFiles().insert(state);
        }
        const std::optional<quint32> head = headChecksum(path);
        if (!head)
            return;
        QSaveFile record(recordPath(path));
        if (record.open(QIODevice::WriteOnly)) {
            record.write((checkedHeader + state + u'\n' + QString::number(*head) + u'\n').toUtf8());
            record.commit(); // a record that is not written costs a check at the next start
        }
    }

    void removeIndex(const QString& path)
    {
        QFile::remove(recordPath(path));
        QFile::remove(path);
    }

    // How many lyrics hold each trigram (0: none), paired with it; none on an error.
    std::optional<std::vector<std::pair<qint64, QByteArray>>> trigramCounts(sqlite3* db,
        const std::vector<QByteArray>& trigrams)
    {
        Statement count = compile(db, "SELECT docs FROM trigrams WHERE term = ?1");
        if (!count)
            return std::nullopt;
        std::vector<std::pair<qint64, QByteArray>> counted;
        for (const QByteArray& trigram : trigrams) {
            sqlite3_reset(count.get());
            sqlite3_bind_text(count.get(), 1, trigram.constData(), int(trigram.size()), SQLITE_STATIC);
            const int rc = sqlite3_step(count.get());
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                return std::nullopt;
            counted.emplace_back(rc == SQLITE_ROW ? sqlite3_column_int64(count.get(), 0) : 0, trigram);
        }
        return counted;
    }

    // An index file opened for searching, as far as it could be trusted.
    struct Opened {
        Db db;
        LyricIndex::State state = LyricIndex::State::Missing;
        QString fileState; // when opened
        std::optional<Meta> meta;
    };

    // Opens an index that fits the source. Only what costs a few reads of the file's head
    // is looked at here; whether all of it is sound was found out earlier, or it is left
    // Unchecked.
    Opened openIndex(const QString& path, const LyricIndex::Source& source)
    {
        Opened opened;
        opened.fileState = fileState(path);
        if (opened.fileState.isEmpty())
            return opened;
        opened.db = openDb(path, Access::ReadOnly);
        if (!opened.db)
            return opened;
        opened.meta = readMeta(opened.db.get());
        if (schemaOf(opened.db.get()) != expectedSchema() || !opened.meta || !fits(*opened.meta, source)) {
            opened.db.reset();
            return opened;
        }
        if (!opened.meta->usable) {
            opened.db.reset();
            opened.state = LyricIndex::State::Unusable;
            return opened;
        }
        opened.state = knownSound(path, opened.fileState) ? LyricIndex::State::Ready : LyricIndex::State::Unchecked;
        return opened;
    }

    // SQLite's own check of every page and index, then the full-text index's check of its
    // structure, then the checksum of its data (which neither looks at). False when any
    // fails, or when `goOn` said no before they were through.
    //
    // `stopped` is also set when the file could not be checked at all (it cannot be opened
    // for the check, or another program holds a lock on it): that says nothing of it.
    bool checkWhole(const QString& path, const Meta& meta, const std::function<bool()>& goOn, bool& stopped)
    {
        // The full-text check is a command written as an insert: it asks for a handle
        // that may write, and writes nothing.
        stopped = !goOn();
        const Db db = stopped ? nullptr : openDb(path, Access::ReadWrite);
        if (!db) {
            stopped = true;
            return false;
        }
        const Interruptible interrupt(db.get(), goOn);
        bool sound = false;
        {
            Statement check = compile(db.get(), "PRAGMA integrity_check(1)");
            sound = check && sqlite3_step(check.get()) == SQLITE_ROW
                && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)), "ok") == 0;
        }
        sound = sound && exec(db.get(), "INSERT INTO lyrics(lyrics) VALUES('integrity-check')")
            && exec(db.get(), "INSERT INTO words(words) VALUES('integrity-check')")
            && exec(db.get(), "INSERT INTO pairs(pairs) VALUES('integrity-check')")
            && contentChecksum(db.get()) == meta.checksum;
        const int last = sqlite3_errcode(db.get()) & 0xFF;
        stopped = interrupt.stopped() || (!sound && (last == SQLITE_BUSY || last == SQLITE_LOCKED));
        return sound && !stopped;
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

    // Builds in progress are written to "<index>.tmp-<pid>-<random>", locked while they
    // are written: what no running build holds was left by one that was killed.
    QString temporaryInfix()
    {
        return QStringLiteral(".tmp-");
    }

    void removeAbandonedBuilds(const QString& target)
    {
        if (!FileLock::available)
            return;
        const QFileInfo info(target);
        const QDir folder = info.absoluteDir();
        const QString prefix = info.fileName() + temporaryInfix();
        for (const QString& file : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!file.startsWith(prefix))
                continue;
            FileLock lock;
            const QString path = folder.filePath(file);
            if (lock.tryLock(path, false) && lock.stillAt(path))
                QFile::remove(path);
        }
    }

    // A new file beside `target`, locked, for a build to write.
    std::optional<QString> createTemporary(const QString& target, FileLock& lock)
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const QString path = QStringLiteral("%1%2%3-%4")
                                     .arg(target, temporaryInfix())
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
            if (QFileInfo::exists(path))
                continue;
            if (lock.tryLock(path, true) && lock.stillAt(path))
                return path;
            // Removed by another run's cleaning before it was locked: another name.
        }
        return std::nullopt;
    }

    enum class Filled { All, Unreadable, Stopped, Failed };

    // What is made of the lyrics once they are all in.
    bool finish(sqlite3* db, const std::vector<uchar>& plain)
    {
        if (!exec(db, "COMMIT") || !exec(db, "INSERT INTO lyrics(lyrics) VALUES('optimize')")
            || !exec(db, "INSERT INTO words(words) VALUES('optimize')")
            || !exec(db, "INSERT INTO pairs(pairs) VALUES('optimize')"))
            return false;
        Statement bits = compile(db, "INSERT INTO plain(id, bits) VALUES (1, ?1)");
        if (!bits || sqlite3_bind_blob(bits.get(), 1, plain.data(), int(plain.size()), SQLITE_STATIC) != SQLITE_OK
            || sqlite3_step(bits.get()) != SQLITE_DONE)
            return false;
        return exec(db,
            "CREATE VIRTUAL TABLE temp.vocabulary USING fts5vocab(main, lyrics, 'row');"
            "INSERT INTO trigrams SELECT term, doc FROM temp.vocabulary; DROP TABLE temp.vocabulary;"
            "CREATE VIRTUAL TABLE temp.wordlist USING fts5vocab(main, words, 'row');"
            "INSERT INTO vocabulary SELECT term FROM temp.wordlist; DROP TABLE temp.wordlist;"
            "CREATE VIRTUAL TABLE temp.pairlist USING fts5vocab(main, pairs, 'row');"
            "INSERT INTO pairvocabulary SELECT term FROM temp.pairlist; DROP TABLE temp.pairlist;");
    }

    // Puts every lyric of the source into the full-text tables, in one transaction.
    Filled fill(sqlite3* db, const LyricIndex::Source& source, const LyricIndex::Reader& read,
        const LyricIndex::Progress& progress)
    {
        // Fewer, larger segments to merge at the end (the setting is only a hint).
        exec(db, "INSERT INTO lyrics(lyrics, rank) VALUES('hashsize', 16777216)");
        Statement insert = compile(db, "INSERT INTO lyrics(rowid, text) VALUES (?1, ?2)");
        Statement insertWords = compile(db, "INSERT INTO words(rowid, text) VALUES (?1, ?2)");
        Statement insertPairs = compile(db, "INSERT INTO pairs(rowid, text) VALUES (?1, ?2)");
        if (!insert || !insertWords || !insertPairs || !exec(db, "BEGIN"))
            return Filled::Failed;
        std::vector<uchar> plain(size_t(source.titleCount + 7) / 8, 0);
        for (qsizetype title = 0; title < source.titleCount; ++title) {
            if (!progress(title, source.titleCount))
                return Filled::Stopped;
            QByteArray text;
            bool plainText = false;
            try {
                text = LyricIndex::indexedText(read(title), &plainText);
            } catch (const Error&) {
                // The search meets it too, and says so: it reads every lyric.
                return exec(db, "COMMIT") ? Filled::Unreadable : Filled::Failed;
            }
            const QByteArray pairs = plainText ? wordPairs(text) : QByteArray();
            const std::pair<sqlite3_stmt*, const QByteArray*> rows[]
                = { { insert.get(), &text }, { plainText ? insertWords.get() : nullptr, &text },
                      { plainText ? insertPairs.get() : nullptr, &pairs } };
            for (const auto& [s, bytes] : rows) {
                if (!s)
                    continue;
                sqlite3_reset(s);
                sqlite3_bind_int64(s, 1, title);
                sqlite3_bind_text(s, 2, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
                if (sqlite3_step(s) != SQLITE_DONE)
                    return Filled::Failed;
            }
            if (plainText)
                plain[size_t(title) / 8] |= uchar(1u << (title % 8));
        }
        insert.reset();
        insertWords.reset();
        insertPairs.reset();
        if (!progress(source.titleCount, source.titleCount))
            return Filled::Stopped;
        return finish(db, plain) ? Filled::All : Filled::Failed;
    }

    // Writes the whole index into `temporary`; false when it stopped or failed.
    bool fillTemporary(const QString& temporary, const LyricIndex::Source& source, const LyricIndex::Reader& read,
        const LyricIndex::Progress& progress)
    {
        const Db db = openDb(temporary, Access::ReadWrite);
        // Nothing here needs to survive a crash: the file only counts once it is moved into place.
        if (!db || !exec(db.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE;")
            || !createTables(db.get()))
            return false;
        qsizetype done = 0;
        const Interruptible interrupt(db.get(), [&] { return progress(done, source.titleCount); });
        const Filled filled = fill(db.get(), source, read,
            [&](qsizetype title, qsizetype total) { return progress(done = title, total); });
        if (filled == Filled::Stopped || filled == Filled::Failed)
            return false;
        const bool usable = filled == Filled::All;
        // An unusable index holds only what says that this catalogue is searched by reading.
        if (!usable
            && (!exec(db.get(), "DROP TABLE lyrics; DROP TABLE words; DROP TABLE pairs;")
                || !exec(db.get(), tableDeclaration) || !exec(db.get(), wordsDeclaration)
                || !exec(db.get(), pairsDeclaration)))
            return false;
        const qint64 checksum = contentChecksum(db.get());
        return checksum >= 0 && writeMeta(db.get(), source, usable, checksum) && exec(db.get(), "VACUUM")
            && !interrupt.stopped();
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

LyricIndex::State LyricIndex::verify(const Source& source, const std::function<bool()>& goOn) const
{
    if (m_folder.isEmpty())
        return State::Missing;
    const QString file = path(source.languageName);
    Opened opened = openIndex(file, source);
    if (opened.state != State::Unchecked)
        return opened.state;
    opened.db.reset();
    bool stopped = false;
    const bool sound = checkWhole(file, *opened.meta, goOn, stopped);
    if (stopped)
        return State::Unchecked;
    if (!sound || fileState(file) != opened.fileState) {
        removeIndex(file);
        return State::Missing;
    }
    rememberSound(file, opened.fileState);
    return State::Ready;
}

LyricIndex::State LyricIndex::prepare(const Source& source, const Reader& read, const Progress& progress) const
{
    State now = verify(source, [&] { return progress(0, source.titleCount); });
    if (now == State::Missing && build(source, read, progress))
        now = state(source);
    return now;
}

void LyricIndex::forgetSoundFiles()
{
    QMutexLocker locker(&verifiedLock());
    verifiedFiles().clear();
}

QByteArray LyricIndex::indexedText(QByteArrayView lyric, bool* plain)
{
    const QString text = startsWithFF(lyric) ? decodeText(lyric, TextOrigin::Catalogue, true)
                                             : CodePage::decode(untilFirstZero(lyric));
    if (plain)
        *plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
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
    std::optional<std::vector<std::pair<qint64, QByteArray>>> known = trigramCounts(opened.db.get(), trigrams);
    if (!known)
        return std::nullopt;
    std::vector<std::pair<qint64, QByteArray>>& counted = *known;
    std::sort(counted.begin(), counted.end());
    if (!counted.empty() && counted.front().first == 0) { // no lyric holds it
        if (fileState(path(source.languageName)) != opened.fileState)
            return std::nullopt;
        return std::vector<bool>(size_t(source.titleCount), false);
    }
    counted.resize(std::min(counted.size(), matchedTrigrams));
    // Each trigram a string of the full-text query language, all of them required; the
    // query itself is a bound value.
    QByteArray match;
    for (const auto& [docs, trigram] : counted) {
        if (!match.isEmpty())
            match += ' ';
        match += '"' + QByteArray(trigram).replace('"', "\"\"") + '"';
    }
    Statement s = compile(opened.db.get(), "SELECT rowid FROM lyrics WHERE lyrics MATCH ?1");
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
    // A file changed while it was read is not the one found sound.
    if (rc != SQLITE_DONE || fileState(path(source.languageName)) != opened.fileState)
        return std::nullopt;
    return found;
}

namespace {

    // Letters and digits only: wherever such a word lies in a text, it lies inside one of
    // the text's words, letters compared as in every way of matching (ASCII); a phrase of
    // two such words parted by one blank lies across two words that one blank parts. None
    // when the query is not made so.
    struct PlainQuery {
        QList<QStringView> words;
        bool pair = false; // a phrase of two words: look for them as one pair
    };
    std::optional<PlainQuery> plainWords(QStringView query, bool exact)
    {
        PlainQuery plain;
        plain.words = exact ? query.split(u' ') : searchWords(query);
        const auto plainWord = [](QStringView word) {
            return !word.isEmpty()
                && std::all_of(word.begin(), word.end(), [](QChar c) { return isPlainWordCharacter(c.unicode()); });
        };
        if (plain.words.isEmpty() || (exact && plain.words.size() > 2)
            || !std::all_of(plain.words.begin(), plain.words.end(), plainWord))
            return std::nullopt;
        plain.pair = exact && plain.words.size() == 2;
        return plain;
    }

    // The plain lyrics that hold every word (or the pair), from an open index.
    std::optional<std::vector<bool>> plainLyricsHolding(sqlite3* db, qsizetype titleCount, const PlainQuery& query)
    {
        // Each query word: any of the lyrics' words that hold it.
        Statement holding = compile(db,
            query.pair ? "SELECT term FROM pairvocabulary WHERE instr(term, ?1) > 0 LIMIT ?2"
                       : "SELECT term FROM vocabulary WHERE instr(term, ?1) > 0 LIMIT ?2");
        if (!holding)
            return std::nullopt;
        QList<QString> looked;
        if (query.pair)
            looked.append(query.words[0].toString().toLower() + u'_' + query.words[1].toString().toLower());
        else {
            for (QStringView word : query.words)
                looked.append(word.toString().toLower());
        }
        QByteArray match;
        for (const QString& word : looked) {
            const QByteArray folded = word.toUtf8();
            sqlite3_reset(holding.get());
            sqlite3_bind_text(holding.get(), 1, folded.constData(), int(folded.size()), SQLITE_STATIC);
            sqlite3_bind_int(holding.get(), 2, maxWordsPerQueryWord + 1);
            QByteArray any;
            int terms = 0;
            int rc;
            while ((rc = sqlite3_step(holding.get())) == SQLITE_ROW) {
                if (++terms > maxWordsPerQueryWord)
                    return std::nullopt;
                any += (any.isEmpty() ? "\"" : " OR \"")
                    + QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(holding.get(), 0))) + '"';
            }
            if (rc != SQLITE_DONE)
                return std::nullopt;
            if (terms == 0) // no plain lyric holds it
                return std::vector<bool>(size_t(titleCount), false);
            match += (match.isEmpty() ? "(" : " AND (") + any + ')';
        }
        Statement s = compile(db,
            query.pair ? "SELECT rowid FROM pairs WHERE pairs MATCH ?1"
                       : "SELECT rowid FROM words WHERE words MATCH ?1");
        if (!s || sqlite3_bind_text(s.get(), 1, match.constData(), int(match.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            return std::nullopt;
        std::vector<bool> found(size_t(titleCount), false);
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            const qint64 title = sqlite3_column_int64(s.get(), 0);
            if (title < 0 || title >= titleCount)
                return std::nullopt;
            found[size_t(title)] = true;
        }
        if (rc != SQLITE_DONE)
            return std::nullopt;
        return found;
    }

    // Which lyrics are plain, from an open index.
    std::optional<std::vector<bool>> plainLyrics(sqlite3* db, qsizetype titleCount)
    {
        Statement bits = compile(db, "SELECT bits FROM plain WHERE id = 1");
        if (!bits || sqlite3_step(bits.get()) != SQLITE_ROW
            || sqlite3_column_bytes(bits.get(), 0) != int((titleCount + 7) / 8))
            return std::nullopt;
        const auto* stored = static_cast<const uchar*>(sqlite3_column_blob(bits.get(), 0));
        std::vector<bool> plain(size_t(titleCount), false);
        for (qsizetype title = 0; title < titleCount; ++title)
            plain[size_t(title)] = stored[title / 8] >> (title % 8) & 1;
        return plain;
    }

    // The index opened for a query of plain words; none when the query is not one or the
    // index is not ready.
    struct PlainOpened {
        PlainQuery words;
        Opened opened;
    };
    std::optional<PlainOpened> openForPlainWords(const QString& file, const LyricIndex::Source& source,
        QStringView query, bool exact)
    {
        std::optional<PlainQuery> words = plainWords(query, exact);
        if (!words)
            return std::nullopt;
        Opened opened = openIndex(file, source);
        if (opened.state != LyricIndex::State::Ready)
            return std::nullopt;
        return PlainOpened { std::move(*words), std::move(opened) };
    }

} // namespace

std::optional<std::vector<bool>> LyricIndex::sureFinds(const Source& source, QStringView query, bool exact) const
{
    const QString file = path(source.languageName);
    const std::optional<PlainOpened> plain
        = m_folder.isEmpty() ? std::nullopt : openForPlainWords(file, source, query, exact);
    if (!plain)
        return std::nullopt;
    std::optional<std::vector<bool>> found
        = plainLyricsHolding(plain->opened.db.get(), source.titleCount, plain->words);
    if (fileState(file) != plain->opened.fileState)
        return std::nullopt;
    return found;
}

std::optional<LyricIndex::Known> LyricIndex::knownFinds(const Source& source, QStringView query, bool exact) const
{
    std::optional<PlainOpened> plainOpened
        = m_folder.isEmpty() ? std::nullopt : openForPlainWords(path(source.languageName), source, query, exact);
    if (!plainOpened)
        return std::nullopt;
    const PlainQuery& words = plainOpened->words;
    const Opened& opened = plainOpened->opened;
    // How many lyrics the rarest run of three holds (a query without one: all; one that
    // none holds: the proposals say so at once).
    const std::optional<std::vector<std::pair<qint64, QByteArray>>> counted
        = trigramCounts(opened.db.get(), queryTrigrams(query, exact));
    if (!counted)
        return std::nullopt;
    qint64 rarest = source.titleCount;
    for (const auto& [docs, trigram] : *counted)
        rarest = std::min(rarest, docs);
    if (rarest <= source.titleCount / 8)
        return std::nullopt;
    // Worth it only where plain lyrics are many.
    std::optional<std::vector<bool>> plain = plainLyrics(opened.db.get(), source.titleCount);
    if (!plain || qsizetype(std::count(plain->begin(), plain->end(), true)) <= source.titleCount / 8)
        return std::nullopt;
    std::optional<std::vector<bool>> sure = plainLyricsHolding(opened.db.get(), source.titleCount, words);
    if (!sure || fileState(path(source.languageName)) != opened.fileState)
        return std::nullopt;
    // What is known for sure of a lyric is known only of a plain one.
    for (qsizetype title = 0; title < source.titleCount; ++title) {
        if ((*sure)[size_t(title)] && !(*plain)[size_t(title)])
            return std::nullopt;
    }
    return Known { std::move(*sure), std::move(*plain) };
}

bool LyricIndex::build(const Source& source, const Reader& read, const Progress& progress) const
{
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder))
        return false;
    const QString target = path(source.languageName);
    removeAbandonedBuilds(target);
    // Declared before the file's remover, so that the file goes while it is still held.
    FileLock lock;
    const std::optional<QString> temporary = createTemporary(target, lock);
    if (!temporary)
        return false;
    struct RemoveLeft {
        QString path;
        ~RemoveLeft()
        {
            if (!path.isEmpty())
                QFile::remove(path);
        }
    } leftOver { *temporary };

    if (!fillTemporary(*temporary, source, read, progress))
        return false;
    QFile::remove(recordPath(target));
    if (!replaceFile(*temporary, target))
        return false;
    leftOver.path.clear();
    // Written here and checked as it was written: sound as it now stands.
    rememberSound(target, fileState(target));
    return true;
}

} // namespace melodrix
