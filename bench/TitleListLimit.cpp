// The single-core floor of picking a language and listing all its titles, as a whole
// process: read the archive's central directory (every record, as any reader that
// indexes the archive must), find the title list in it, inflate it with zlib, split it
// into lines and sort them with letters A to Z compared without case. Plain C++ and
// zlib, no Qt. The sort is the one a careful plain program writes: each title's first
// 24 bytes, folded, as three numbers beside it, so that most comparisons are of numbers in
// one array and only equal heads reach the rest of the titles' bytes. Prints the number
// of titles and the first and last one.
// usage: titlelist_limit ARCHIVE ENTRY

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

uint32_t le16(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t le32(const unsigned char* p)
{
    return le16(p) | le16(p + 2) << 16;
}

bool readAt(int fd, void* out, size_t n, off_t at)
{
    auto* p = static_cast<char*>(out);
    while (n > 0) {
        const ssize_t got = pread(fd, p, n, at);
        if (got <= 0)
            return false;
        p += got;
        n -= size_t(got);
        at += got;
    }
    return true;
}

unsigned char lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

bool caselessLess(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = lower(static_cast<unsigned char>(a[i]));
        const unsigned char y = lower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

// A title and its first 24 bytes folded, big-endian, zero-padded: numbers in the order
// of the titles' heads.
constexpr size_t headWords = 3;
struct Keyed {
    uint64_t head[headWords];
    std::string_view title;
};

Keyed keyOf(std::string_view title)
{
    Keyed keyed { {}, title };
    for (size_t w = 0; w < headWords; ++w) {
        for (size_t i = w * 8; i < w * 8 + 8; ++i)
            keyed.head[w] = keyed.head[w] << 8 | (i < title.size() ? lower(static_cast<unsigned char>(title[i])) : 0);
    }
    return keyed;
}

bool keyedLess(const Keyed& a, const Keyed& b)
{
    for (size_t w = 0; w < headWords; ++w) {
        if (a.head[w] != b.head[w])
            return a.head[w] < b.head[w];
    }
    // Equal heads: the rest of the titles decides (a title of fewer bytes than the head
    // comes before a longer one with the same head, as caselessLess says).
    constexpr size_t skip = headWords * 8;
    if (a.title.size() <= skip || b.title.size() <= skip)
        return a.title.size() < b.title.size();
    return caselessLess(a.title.substr(skip), b.title.substr(skip));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: titlelist_limit ARCHIVE ENTRY\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < 22)
        return 1;
    // The end record, within the last 64 KiB.
    const size_t tailSize = size_t(std::min<off_t>(st.st_size, 65536 + 22));
    std::vector<unsigned char> tail(tailSize);
    if (!readAt(fd, tail.data(), tailSize, st.st_size - off_t(tailSize)))
        return 1;
    size_t end = tailSize - 22;
    while (end > 0 && le32(tail.data() + end) != 0x06054b50)
        --end;
    const uint32_t count = le16(tail.data() + end + 10);
    const uint32_t directorySize = le32(tail.data() + end + 12);
    const uint32_t directoryOffset = le32(tail.data() + end + 16);

    // The whole directory, every record walked.
    std::vector<unsigned char> directory(directorySize);
    if (!readAt(fd, directory.data(), directorySize, directoryOffset))
        return 1;
    const std::string_view wanted = argv[2];
    const unsigned char* found = nullptr;
    const unsigned char* record = directory.data();
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t nameLength = le16(record + 28);
        if (!found && nameLength == wanted.size()
            && std::equal(wanted.begin(), wanted.end(), record + 46,
                [](char a, unsigned char b) { return lower(static_cast<unsigned char>(a)) == lower(b); }))
            found = record;
        record += 46 + nameLength + le16(record + 30) + le16(record + 32);
    }
    if (!found)
        return 1;

    unsigned char local[30];
    const off_t headerAt = le32(found + 42);
    if (!readAt(fd, local, 30, headerAt))
        return 1;
    const uint32_t compressedSize = le32(found + 20);
    const uint32_t size = le32(found + 24);
    std::vector<unsigned char> compressed(compressedSize);
    if (!readAt(fd, compressed.data(), compressedSize, headerAt + 30 + le16(local + 26) + le16(local + 28)))
        return 1;
    std::string text(size, '\0');
    z_stream z {};
    inflateInit2(&z, -MAX_WBITS);
    z.next_in = compressed.data();
    z.avail_in = compressedSize;
    z.next_out = reinterpret_cast<Bytef*>(text.data());
    z.avail_out = size;
    if (inflate(&z, Z_FINISH) != Z_STREAM_END)
        return 1;
    inflateEnd(&z);

    std::vector<std::string_view> titles;
    titles.reserve(size / 24);
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            titles.emplace_back(text.data() + start, i - start);
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        titles.emplace_back(text.data() + start, text.size() - start);
    std::vector<Keyed> keyed;
    keyed.reserve(titles.size());
    for (const std::string_view title : titles)
        keyed.push_back(keyOf(title));
    std::sort(keyed.begin(), keyed.end(), keyedLess);
    std::printf("%zu titles: %.*s ... %.*s\n", keyed.size(), int(keyed.front().title.size()),
        keyed.front().title.data(), int(keyed.back().title.size()), keyed.back().title.data());
    return 0;
}
