#pragma once

#include "core/text/Cesu8.h"
#include "core/text/TitleHash.h"
#include "core/text/Titles.h"

#include <QByteArray>
#include <QList>
#include <QMultiHash>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

namespace melodrix {

struct FoldedTitles;

// One list of titles held as text: every title in one buffer, one after the other, each
// followed by a line feed, in CESU-8 (Titles.h), and where each begins. Nothing is
// allocated per title: a title costs its bytes and five more.
class TitleArena final {
public:
    TitleArena() = default;
    explicit TitleArena(const QStringList& titles);

    qsizetype size() const { return qsizetype(m_starts.size()) - 1; }
    bool isEmpty() const { return size() == 0; }
    QByteArrayView bytes(qsizetype i) const
    {
        return QByteArrayView(m_text.constData() + m_starts[size_t(i)],
            m_starts[size_t(i) + 1] - m_starts[size_t(i)] - 1);
    }
    QString title(qsizetype i) const { return fromCesu8(bytes(i)); }
    // False when the title holds a byte beyond ASCII.
    bool isAscii(qsizetype i) const { return !(m_wide[size_t(i) / 64] >> (i % 64) & 1); }

    // Every title, each followed by a line feed: one buffer to search at once.
    QByteArrayView text() const { return m_text; }
    qsizetype start(qsizetype i) const { return m_starts[size_t(i)]; }
    // The title whose bytes or line feed hold `offset` of text().
    qsizetype titleAt(qsizetype offset) const;
    // The same for an offset at or after the start of title `from`: a scan's finds come in
    // order, most of them a few titles after the last, so the search steps out from there
    // rather than through the whole table of starts (a cache miss a step at a million).
    qsizetype titleAt(qsizetype offset, qsizetype from) const;

    void append(QByteArrayView title); // in CESU-8
    void appendTitle(QStringView title) { append(toCesu8(title)); }

    // The titles that are not plain ASCII as the accent-blind search compares them,
    // made on first use (from any thread) and kept beside the titles.
    const FoldedTitles& foldedTitles() const;
    // Index of the first title equal to `title` (letter case ignored), or -1.
    qsizetype indexOf(QStringView title) const;
    QStringList toStringList() const;

private:
    friend class TitleListReader;
    // Ends a title whose line feed ends at `end` of the text.
    void endTitle(qsizetype end, bool wide);

    QByteArray m_text;
    std::vector<quint32> m_starts { 0 };
    std::vector<quint64> m_wide; // a bit per title that holds bytes beyond ASCII

    // Made once, on first use; a copy or a changed arena starts without.
    class LazyFolded {
    public:
        LazyFolded();
        LazyFolded(const LazyFolded&);
        LazyFolded& operator=(const LazyFolded&);
        ~LazyFolded();
        const FoldedTitles& get(const TitleArena& arena) const;
        void reset(); // for an arena no one else reads yet

    private:
        mutable std::mutex m_lock;
        mutable std::unique_ptr<FoldedTitles> m_folded;
    };
    LazyFolded m_folded;
};

// The titles of an arena that hold bytes beyond ASCII, folded (foldAccents()) and held
// in CESU-8 in an arena of their own, with the index of the title each came from. An
// ASCII title folds as A to Z folding has it, so the accent-blind title search scans
// the arena's own text for those and this one for the rest, as the default search does.
struct FoldedTitles {
    TitleArena text;
    std::vector<quint32> titles; // by title of `text`, its index in the arena
};

// The titles of an arena by their keys, to find one equal to a given title (letter case
// ignored). It reads the arena, which must outlive it; titles are added by index.
class TitleSet final {
public:
    // Every title of the arena.
    explicit TitleSet(const TitleArena& arena);

    void add(qsizetype index);
    // Index in the arena of a title equal to `title` (CESU-8), or -1.
    qsizetype find(QByteArrayView title) const { return find(title, titleKeyHash(title)); }
    qsizetype find(QByteArrayView title, quint64 hash) const;
    bool contains(QByteArrayView title) const { return find(title) >= 0; }

private:
    const TitleArena& m_arena;
    QMultiHash<quint64, qsizetype> m_byHash;
};

// Reads a catalogue title list piece by piece as it is inflated, so that the 8-bit text
// and its titles are never held both: text in the code page, one title a line (CR LF, CR
// or LF), ending at the first zero byte, the four entry-name escapes decoded. A final line
// break adds no title; an empty line is an empty title.
class TitleListReader final {
public:
    // `expectedBytes`: the size of the whole list, when known.
    explicit TitleListReader(qsizetype expectedBytes = 0);
    void add(QByteArrayView bytes);
    TitleArena finish();

private:
    void addPiece(QByteArrayView bytes, bool last);
    void put(const char* bytes, qsizetype n);
    void endLine();

    TitleArena m_arena;
    QByteArray m_carry; // a "%" and what followed it at the end of a piece
    qsizetype m_used = 0; // of the arena's text, which is written ahead of its size
    qsizetype m_titleStart = 0;
    bool m_wide = false;
    bool m_afterCr = false;
    bool m_ended = false; // a zero byte ended the list
};

TitleArena parseTitleList(QByteArrayView bytes);

// The titles of one language as references into two arenas, the catalogue's and the
// user's. The merged list, the visible list and search results are such lists, so no
// title is ever copied for them. An arena never changes once a list refers to it: a list
// changes only which titles it refers to, and a title from elsewhere goes into a new
// arena of its own.
class TitleList final {
public:
    // Index in the catalogue arena, or, with userRef set, in the user arena.
    using Ref = quint32;
    static constexpr Ref userRef = 0x8000'0000u;

    TitleList() = default;
    // Every title of the arena, in its order.
    explicit TitleList(std::shared_ptr<const TitleArena> catalogue);
    // The titles, in an arena of their own (small lists, tests).
    explicit TitleList(const QStringList& titles);

    qsizetype size() const { return m_refs.size(); }
    bool isEmpty() const { return m_refs.isEmpty(); }
    QByteArrayView bytes(qsizetype i) const { return bytesOf(m_refs[i]); }
    QString at(qsizetype i) const { return fromCesu8(bytes(i)); }
    Ref ref(qsizetype i) const { return m_refs[i]; }
    const QList<Ref>& refs() const { return m_refs; }
    QByteArrayView bytesOf(Ref ref) const
    {
        return ref & userRef ? m_user->bytes(ref & ~userRef) : m_catalogue->bytes(ref);
    }
    bool isAscii(Ref ref) const { return ref & userRef ? m_user->isAscii(ref & ~userRef) : m_catalogue->isAscii(ref); }
    const TitleArena* catalogueArena() const { return m_catalogue.get(); }
    const TitleArena* userArena() const { return m_user.get(); }

    // Some of these titles, by reference, on the same arenas.
    TitleList withRefs(QList<Ref> refs) const;
    // Index of the first title equal to `title` (letter case ignored), or -1.
    qsizetype indexOf(QStringView title) const;
    void removeAt(qsizetype i) { m_refs.removeAt(i); }
    void clear();
    // Inserts title `index` of `from` at `position`.
    void insert(qsizetype position, const TitleList& from, qsizetype index);
    QStringList toStringList() const;

private:
    friend void mergeUserTitles(TitleList& all, const std::shared_ptr<const TitleArena>& user);
    friend void sortTitles(TitleList& titles);
    friend TitleList sortedWith(const TitleList& all, const QList<Ref>& catalogueOrder);
    // A user arena that holds this list's user titles and those of `more`; returns the
    // reference of the first title of `more`.
    Ref extendUserArena(const TitleArena& more, const std::vector<qsizetype>& titles);

    std::shared_ptr<const TitleArena> m_catalogue;
    std::shared_ptr<const TitleArena> m_user;
    QList<Ref> m_refs;
};

// The language switch's merge: every user title removes the first title equal to it
// (letter case ignored) from `all`, then the user titles are appended in their order.
void mergeUserTitles(TitleList& all, const std::shared_ptr<const TitleArena>& user);

// Sorts in title order (titleLess).
void sortTitles(TitleList& titles);

// The titles of an arena in title order, by index: sorted once, this order serves every
// later list of the arena's titles (a merge instead of a sort).
QList<TitleList::Ref> sortedOrder(const std::shared_ptr<const TitleArena>& arena);
// The titles of `all` in title order, given its catalogue arena's titles in title order
// (sortedOrder()): its catalogue titles keep that order and its user titles, sorted, are
// merged in. The same titles as sortTitles() gives, without sorting the catalogue's.
TitleList sortedWith(const TitleList& all, const QList<TitleList::Ref>& catalogueOrder);
// Where `title` (CESU-8) goes in a sorted list: after every title not greater than it.
qsizetype sortedInsertPosition(const TitleList& sorted, QByteArrayView title);
// Index of the first title of a sorted list equal to `title`, or -1.
qsizetype indexOfSortedTitle(const TitleList& sorted, QStringView title);

} // namespace melodrix
