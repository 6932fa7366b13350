#include "TitleArena.h"

#include "core/base/Error.h"
#include "core/text/AsciiCase.h"
#include "core/text/CodePage.h"
#include "core/text/TextFold.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace melodrix {

namespace {

    // The order that sorted title lists keep, for the searches in them.
    bool titleBefore(QByteArrayView a, QByteArrayView b)
    {
        return compareTitleBytes(a, b) < 0;
    }

    // The code page's bytes in CESU-8, when each byte is one UTF-16 code unit (the usual
    // case); otherwise each title is decoded whole once read.
    struct CodePageBytes {
        bool singleUnit = true;
        std::array<std::array<char, 3>, 256> bytes {};
        std::array<quint8, 256> length {};

        CodePageBytes()
        {
            for (int b = 0; b < 256; ++b) {
                const char byte = char(b);
                const QString c = CodePage::decode(QByteArrayView(&byte, 1));
                if (c.size() != 1) {
                    singleUnit = false;
                    return;
                }
                const QByteArray encoded = toCesu8(c);
                std::memcpy(bytes[size_t(b)].data(), encoded.constData(), size_t(encoded.size()));
                length[size_t(b)] = quint8(encoded.size());
            }
        }
    };

    const CodePageBytes& codePageBytes()
    {
        static const CodePageBytes table;
        return table;
    }

    // Where the next byte that needs a look lies: a line end, a zero, "%" or one beyond ASCII.
    qsizetype nextSpecial(const char* p, qsizetype n)
    {
        qsizetype at = 0;
#if defined(__SSE2__)
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i percent = _mm_set1_epi8('%');
        const __m128i zero = _mm_setzero_si128();
        for (; at + 16 <= n; at += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                _mm_or_si128(_mm_cmpeq_epi8(v, percent), _mm_cmpeq_epi8(v, zero)));
            const unsigned mask = unsigned(_mm_movemask_epi8(hit) | _mm_movemask_epi8(v));
            if (mask)
                return at + std::countr_zero(mask);
        }
#endif
        for (; at < n; ++at) {
            const uchar c = uchar(p[at]);
            if (c == '\r' || c == '\n' || c == '%' || c == 0 || c >= 0x80)
                return at;
        }
        return n;
    }

    // The character of a "%" escape ("%3F", "%2F", "%2A", "%3A", upper case only), or 0.
    char escaped(char a, char b)
    {
        if (a == '3' && b == 'F')
            return '?';
        if (a == '2' && b == 'F')
            return '/';
        if (a == '2' && b == 'A')
            return '*';
        if (a == '3' && b == 'A')
            return ':';
        return 0;
    }

    // Compares a title with a key: its bytes lowered A to Z must be the key's.
    bool asciiMatchesKey(QByteArrayView title, QByteArrayView key)
    {
        if (title.size() != key.size())
            return false;
        for (qsizetype i = 0; i < title.size(); ++i) {
            const uchar c = uchar(title[i]);
            if ((uchar(c - 'A') < 26u ? c + 32 : c) != uchar(key[i]))
                return false;
        }
        return true;
    }

    // Finds titles equal to one title: ASCII titles by their length and lowered bytes alone.
    class TitleMatcher {
    public:
        explicit TitleMatcher(QStringView title)
            : m_title(toCesu8(title))
            , m_key(titleKeyBytes(m_title))
        {
        }
        bool matches(QByteArrayView bytes, bool ascii) const
        {
            return ascii ? asciiMatchesKey(bytes, m_key) : sameTitleBytes(bytes, m_title);
        }

    private:
        QByteArray m_title;
        QByteArray m_key;
    };

} // namespace

TitleArena::TitleArena(const QStringList& titles)
{
    for (const QString& t : titles)
        appendTitle(t);
}

void TitleArena::endTitle(qsizetype end, bool wide)
{
    const qsizetype n = size();
    if (quint64(end) > 0xFFFFFFFFull)
        throw Error(QCoreApplication::translate("TitleArena", "The title list is too large"));
    m_starts.push_back(quint32(end));
    if (size_t(n / 64) >= m_wide.size())
        m_wide.push_back(0);
    if (wide)
        m_wide[size_t(n / 64)] |= quint64(1) << (n % 64);
}

TitleArena::LazyFolded::LazyFolded() = default;

TitleArena::LazyFolded::LazyFolded(const LazyFolded&)
{
}

TitleArena::LazyFolded& TitleArena::LazyFolded::operator=(const LazyFolded&)
{
    m_folded.reset();
    return *this;
}

TitleArena::LazyFolded::~LazyFolded() = default;

void TitleArena::LazyFolded::reset()
{
    m_folded.reset();
}

const FoldedTitles& TitleArena::LazyFolded::get(const TitleArena& arena) const
{
    std::lock_guard locker(m_lock);
    if (m_folded)
        return *m_folded;
    auto f = std::make_unique<FoldedTitles>();
    QString folded;
    QByteArray bytes;
    for (qsizetype i = 0; i < arena.size(); ++i) {
        if (arena.isAscii(i))
            continue;
        folded.resize(0);
        appendFoldedAccents(arena.title(i), folded);
        bytes.resize(0);
        appendCesu8(folded, bytes);
        f->text.append(bytes);
        f->titles.push_back(quint32(i));
    }
    m_folded = std::move(f);
    return *m_folded;
}

const FoldedTitles& TitleArena::foldedTitles() const
{
    return m_folded.get(*this);
}

void TitleArena::append(QByteArrayView title)
{
    m_folded.reset();
    m_text.append(title.data(), title.size());
    m_text.append('\n');
    endTitle(m_text.size(), !isAsciiBytes(title));
}

qsizetype TitleArena::titleAt(qsizetype offset) const
{
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), quint32(offset));
    return qsizetype(it - m_starts.begin()) - 1;
}

qsizetype TitleArena::titleAt(qsizetype offset, qsizetype from) const
{
    const auto target = quint32(offset);
    size_t low = size_t(from);
    size_t high = low + 1;
    size_t step = 1;
    while (high < m_starts.size() && m_starts[high] <= target) {
        low = high;
        high += step;
        step *= 2;
    }
    high = std::min(high, m_starts.size());
    const auto it = std::upper_bound(m_starts.begin() + qsizetype(low), m_starts.begin() + qsizetype(high), target);
    return qsizetype(it - m_starts.begin()) - 1;
}

qsizetype TitleArena::indexOf(QStringView title) const
{
    const TitleMatcher matcher(title);
    for (qsizetype i = 0; i < size(); ++i) {
        if (matcher.matches(bytes(i), isAscii(i)))
            return i;
    }
    return -1;
}

QStringList TitleArena::toStringList() const
{
    QStringList list;
    list.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        list.append(title(i));
    return list;
}

TitleSet::TitleSet(const TitleArena& arena)
    : m_arena(arena)
{
    m_byHash.reserve(arena.size());
    for (qsizetype i = 0; i < arena.size(); ++i)
        add(i);
}

void TitleSet::add(qsizetype index)
{
    m_byHash.insert(titleKeyHash(m_arena.bytes(index)), index);
}

qsizetype TitleSet::find(QByteArrayView title, quint64 hash) const
{
    for (auto it = m_byHash.constFind(hash); it != m_byHash.cend() && it.key() == hash; ++it) {
        if (sameTitleBytes(m_arena.bytes(it.value()), title))
            return it.value();
    }
    return -1;
}

TitleListReader::TitleListReader(qsizetype expectedBytes)
{
    // Most lists are ASCII: the titles take about the list's size, less its line ends.
    m_arena.m_text.resize(expectedBytes + 64);
    m_arena.m_starts.reserve(size_t(expectedBytes / 16 + 1));
}

void TitleListReader::add(QByteArrayView bytes)
{
    if (m_ended || bytes.isEmpty())
        return;
    if (m_carry.isEmpty()) {
        addPiece(bytes, false);
        return;
    }
    // An escape cut by the end of the last piece: read it again with this one.
    const QByteArray joined = std::exchange(m_carry, QByteArray()) + bytes.toByteArray();
    addPiece(joined, false);
}

// The text is written past its used part: the buffer grows by half when full.
void TitleListReader::put(const char* bytes, qsizetype n)
{
    QByteArray& text = m_arena.m_text;
    if (m_used + n > text.size())
        text.resize(std::max(text.size() + text.size() / 2, m_used + n + 64));
    std::memcpy(text.data() + m_used, bytes, size_t(n));
    m_used += n;
}

// Reads a piece; a "%" too near its end waits for the next one, unless it is the last.
void TitleListReader::addPiece(QByteArrayView bytes, bool last)
{
    const CodePageBytes& table = codePageBytes();
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype at = m_afterCr && n > 0 && p[0] == '\n' ? 1 : 0;
    m_afterCr = false;
    while (at < n) {
        const qsizetype run = nextSpecial(p + at, n - at);
        put(p + at, run);
        at += run;
        if (at >= n)
            break;
        const uchar c = uchar(p[at++]);
        if (c == 0) {
            m_ended = true;
            return;
        }
        if (c == '\r' || c == '\n') {
            endLine();
            if (c == '\r' && at == n)
                m_afterCr = true;
            else if (c == '\r' && p[at] == '\n')
                ++at;
        } else if (c == '%') {
            if (n - at < 2 && !last) {
                m_carry = QByteArray(p + at - 1, n - at + 1);
                return;
            }
            const char e = n - at < 2 ? 0 : escaped(p[at], p[at + 1]);
            put(e ? &e : "%", 1);
            at += e ? 2 : 0;
        } else {
            m_wide = true;
            if (table.singleUnit)
                put(table.bytes[c].data(), table.length[c]);
            else
                put(reinterpret_cast<const char*>(&c), 1); // decoded with its title
        }
    }
}

void TitleListReader::endLine()
{
    QByteArray& text = m_arena.m_text;
    if (m_wide && !codePageBytes().singleUnit) {
        const QByteArray title
            = toCesu8(CodePage::decode(QByteArrayView(text).sliced(m_titleStart, m_used - m_titleStart)));
        m_used = m_titleStart;
        put(title.constData(), title.size());
    }
    put("\n", 1);
    m_arena.endTitle(m_used, m_wide);
    m_titleStart = m_used;
    m_wide = false;
}

TitleArena TitleListReader::finish()
{
    if (!m_ended && !m_carry.isEmpty())
        addPiece(std::exchange(m_carry, QByteArray()), true); // "%" or "%x" at the very end
    if (m_used > m_titleStart)
        endLine();
    m_arena.m_text.truncate(m_used);
    m_arena.m_text.squeeze();
    m_arena.m_starts.shrink_to_fit();
    return std::move(m_arena);
}

TitleArena parseTitleList(QByteArrayView bytes)
{
    TitleListReader reader(bytes.size());
    reader.add(bytes);
    return reader.finish();
}

TitleList::TitleList(std::shared_ptr<const TitleArena> catalogue)
    : m_catalogue(std::move(catalogue))
{
    const qsizetype n = m_catalogue ? m_catalogue->size() : 0;
    m_refs.resize(n);
    for (qsizetype i = 0; i < n; ++i)
        m_refs[i] = Ref(i);
}

TitleList::TitleList(const QStringList& titles)
    : TitleList(std::make_shared<const TitleArena>(titles))
{
}

TitleList TitleList::withRefs(QList<Ref> refs) const
{
    TitleList list;
    list.m_catalogue = m_catalogue;
    list.m_user = m_user;
    list.m_refs = std::move(refs);
    return list;
}

qsizetype TitleList::indexOf(QStringView title) const
{
    const TitleMatcher matcher(title);
    for (qsizetype i = 0; i < m_refs.size(); ++i) {
        if (matcher.matches(bytes(i), isAscii(m_refs[i])))
            return i;
    }
    return -1;
}

void TitleList::clear()
{
    m_refs.clear();
    m_catalogue.reset();
    m_user.reset();
}

TitleList::Ref TitleList::extendUserArena(const TitleArena& more, const std::vector<qsizetype>& titles)
{
    auto user = m_user ? std::make_shared<TitleArena>(*m_user) : std::make_shared<TitleArena>();
    const Ref first = Ref(user->size()) | userRef;
    for (qsizetype i : titles)
        user->append(more.bytes(i));
    m_user = std::move(user);
    return first;
}

void TitleList::insert(qsizetype position, const TitleList& from, qsizetype index)
{
    if (isEmpty()) {
        m_catalogue = from.m_catalogue;
        m_user = from.m_user;
    }
    const Ref ref = from.m_refs[index];
    const bool user = ref & userRef;
    if ((user ? m_user : m_catalogue) == (user ? from.m_user : from.m_catalogue)) {
        m_refs.insert(position, ref);
        return;
    }
    // Not one of this list's arenas: the title's text is copied.
    TitleArena one;
    one.append(from.bytes(index));
    m_refs.insert(position, extendUserArena(one, { 0 }));
}

void mergeUserTitles(TitleList& all, const std::shared_ptr<const TitleArena>& user)
{
    if (!user || user->isEmpty())
        return;

    // User titles are distinct (letter case ignored), so each removes at most the first
    // equal title. One pass over `all`; an ASCII title is looked at only when its length is
    // that of a user title's key.
    const TitleSet users(*user);
    std::vector<bool> matched(size_t(user->size()), false);
    QSet<qsizetype> lengths;
    for (qsizetype i = 0; i < user->size(); ++i)
        lengths.insert(user->isAscii(i) ? user->bytes(i).size() : titleKeyBytes(user->bytes(i)).size());
    QList<TitleList::Ref> kept;
    kept.reserve(all.size() + user->size());
    qsizetype removed = 0;
    for (const TitleList::Ref ref : std::as_const(all.m_refs)) {
        const QByteArrayView bytes = all.bytesOf(ref);
        if (removed < user->size() && (!all.isAscii(ref) || lengths.contains(bytes.size()))) {
            const qsizetype equal = users.find(bytes);
            if (equal >= 0 && !matched[size_t(equal)]) {
                matched[size_t(equal)] = true;
                ++removed;
                continue;
            }
        }
        kept.append(ref);
    }
    all.m_refs = std::move(kept);

    const bool userRefsLeft
        = std::any_of(all.m_refs.cbegin(), all.m_refs.cend(), [](TitleList::Ref r) { return r & TitleList::userRef; });
    TitleList::Ref first = TitleList::userRef;
    if (!all.m_user || !userRefsLeft) {
        all.m_user = user;
    } else {
        std::vector<qsizetype> every(size_t(user->size()));
        std::iota(every.begin(), every.end(), 0);
        first = all.extendUserArena(*user, every);
    }
    for (qsizetype i = 0; i < user->size(); ++i)
        all.m_refs.append(first + TitleList::Ref(i));
}

namespace {

    // Sorting: each title's key is read Words * 8 bytes at a time, as numbers; titles are
    // sorted by the numbers, and each run of titles whose numbers are equal is sorted by their
    // next bytes, and so on. Only such runs ever look at a title again: the titles lie all
    // over their arena, and reading them is most of the cost.
    template <int Words> struct SortItem {
        std::array<quint64, Words> words;
        TitleList::Ref ref;
    };

    template <int Words> class TitleSorter {
    public:
        using Item = SortItem<Words>;
        static constexpr qsizetype step = 8 * Words;

        explicit TitleSorter(const TitleList& list)
            : m_list(list)
        {
        }

        void sort(Item* begin, Item* end, qsizetype depth)
        {
            for (Item* it = begin; it != end; ++it)
                readWords(*it, depth);
            std::sort(begin, end, [](const Item& a, const Item& b) { return a.words < b.words; });
            for (Item* run = begin; run != end;) {
                Item* runEnd = run + 1;
                while (runEnd != end && runEnd->words == run->words)
                    ++runEnd;
                if (runEnd - run > 1)
                    sortRun(run, runEnd, depth);
                run = runEnd;
            }
        }

    private:
        void sortRun(Item* begin, Item* end, qsizetype depth)
        {
            // Keys that go on are sorted by their next bytes; keys that all ended here are
            // equal (bar zero bytes), and their titles go by their own bytes.
            if (std::any_of(begin, end, [&](const Item& i) { return keyLength(i.ref) > depth + step; })) {
                sort(begin, end, depth + step);
                return;
            }
            std::sort(begin, end, [this](const Item& a, const Item& b) {
                return compareTitleBytes(m_list.bytesOf(a.ref), m_list.bytesOf(b.ref)) < 0;
            });
        }

        QByteArrayView key(TitleList::Ref ref)
        {
            m_key.resize(0);
            appendTitleKey(m_list.bytesOf(ref), m_key);
            return m_key;
        }

        qsizetype keyLength(TitleList::Ref ref)
        {
            return m_list.isAscii(ref) ? m_list.bytesOf(ref).size() : key(ref).size();
        }

        // Bytes [depth, depth + step) of the key, the first the most significant, zeros past its end.
        void readWords(Item& item, qsizetype depth)
        {
            const bool ascii = m_list.isAscii(item.ref);
            const QByteArrayView bytes = ascii ? m_list.bytesOf(item.ref) : key(item.ref);
            std::array<char, step> chunk {};
            if (depth < bytes.size())
                std::memcpy(chunk.data(), bytes.data() + depth,
                    size_t(std::min<qsizetype>(step, bytes.size() - depth)));
            for (int i = 0; i < Words; ++i) {
                quint64 w;
                std::memcpy(&w, chunk.data() + 8 * i, 8);
                item.words[size_t(i)] = qFromBigEndian(ascii ? foldAsciiWord(w) : w);
            }
        }

        const TitleList& m_list;
        QByteArray m_key;
    };

    template <int Words> void sortRefs(QList<TitleList::Ref>& refs, const TitleList& titles)
    {
        const qsizetype n = refs.size();
        std::vector<SortItem<Words>> items(static_cast<size_t>(n));
        for (qsizetype i = 0; i < n; ++i)
            items[size_t(i)].ref = refs[i];
        TitleSorter<Words>(titles).sort(items.data(), items.data() + n, 0);
        for (qsizetype i = 0; i < n; ++i)
            refs[i] = items[size_t(i)].ref;
    }

} // namespace

void sortTitles(TitleList& titles)
{
    // Short lists (search results) take the first 24 bytes of each title at one look;
    // long ones (every title) take 8, which keeps the memory the sort needs small.
    if (titles.size() < 2)
        return;
    if (titles.size() <= 256 * 1024)
        sortRefs<3>(titles.m_refs, titles);
    else
        sortRefs<1>(titles.m_refs, titles);
}

QList<TitleList::Ref> sortedOrder(const std::shared_ptr<const TitleArena>& arena)
{
    TitleList list(arena);
    sortTitles(list);
    return list.refs();
}

TitleList sortedWith(const TitleList& all, const QList<TitleList::Ref>& catalogueOrder)
{
    QList<TitleList::Ref> user;
    qsizetype fromCatalogue = 0;
    for (const TitleList::Ref ref : all.m_refs) {
        if (ref & TitleList::userRef)
            user.append(ref);
        else
            ++fromCatalogue;
    }
    const qsizetype arenaSize = all.m_catalogue ? all.m_catalogue->size() : 0;
    if (catalogueOrder.size() != arenaSize) { // not this arena's order: sorted the long way
        TitleList sorted = all;
        sortTitles(sorted);
        return sorted;
    }
    // Catalogue titles that left the list (a user title replaced them) are skipped.
    std::vector<bool> listed;
    if (fromCatalogue != arenaSize) {
        listed.assign(size_t(arenaSize), false);
        for (const TitleList::Ref ref : all.m_refs) {
            if (!(ref & TitleList::userRef))
                listed[ref] = true;
        }
    }
    TitleList sortedUser = all.withRefs(std::move(user));
    sortTitles(sortedUser);
    if (fromCatalogue == arenaSize && sortedUser.isEmpty())
        return all.withRefs(catalogueOrder);

    QList<TitleList::Ref> refs;
    refs.reserve(all.size());
    const auto copy = [&](qsizetype from, qsizetype to) {
        if (listed.empty()) {
            const qsizetype at = refs.size();
            refs.resize(at + to - from);
            std::copy(catalogueOrder.cbegin() + from, catalogueOrder.cbegin() + to, refs.begin() + at);
            return;
        }
        for (qsizetype i = from; i < to; ++i) {
            if (listed[catalogueOrder[i]])
                refs.append(catalogueOrder[i]);
        }
    };
    // Each user title goes after every catalogue title not greater than it.
    qsizetype done = 0;
    for (const TitleList::Ref ref : std::as_const(sortedUser.m_refs)) {
        const QByteArrayView title = all.bytesOf(ref);
        const auto after = std::upper_bound(catalogueOrder.cbegin() + done, catalogueOrder.cbegin() + arenaSize, title,
            [&](QByteArrayView wanted, TitleList::Ref other) {
                return titleBefore(wanted, all.m_catalogue->bytes(other));
            });
        const qsizetype low = after - catalogueOrder.cbegin();
        copy(done, low);
        refs.append(ref);
        done = low;
    }
    copy(done, arenaSize);
    return all.withRefs(std::move(refs));
}

qsizetype sortedInsertPosition(const TitleList& sorted, QByteArrayView title)
{
    const QList<TitleList::Ref>& refs = sorted.refs();
    const auto after = std::upper_bound(refs.cbegin(), refs.cend(), title,
        [&](QByteArrayView wanted, TitleList::Ref ref) { return titleBefore(wanted, sorted.bytesOf(ref)); });
    return after - refs.cbegin();
}

qsizetype indexOfSortedTitle(const TitleList& sorted, QStringView title)
{
    // Titles with equal keys lie together, ahead of their greater keys.
    const QByteArray wanted = toCesu8(title);
    const QList<TitleList::Ref>& refs = sorted.refs();
    const auto first = std::lower_bound(refs.cbegin(), refs.cend(), QByteArrayView(wanted),
        [&](TitleList::Ref ref, QByteArrayView key) { return compareTitleKeyBytes(sorted.bytesOf(ref), key) < 0; });
    const qsizetype at = first - refs.cbegin();
    return at < sorted.size() && sameTitleBytes(sorted.bytes(at), wanted) ? at : -1;
}

QStringList TitleList::toStringList() const
{
    QStringList list;
    list.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        list.append(at(i));
    return list;
}

} // namespace melodrix
