// The single-core floor of a full-text search, as a whole process: map the archive, walk
// its central directory, and for every entry under a folder inflate it with zlib, fold
// A-Z to lower case and look for the query with memmem. Prints the number of matches.
// usage: inflate_limit ARCHIVE FOLDER/ QUERY

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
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

void fold(char* text, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (text[i] >= 'A' && text[i] <= 'Z')
            text[i] = char(text[i] + 32);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: inflate_limit ARCHIVE FOLDER/ QUERY\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < 22)
        return 1;
    const size_t size = size_t(st.st_size);
    const auto* zip = static_cast<const unsigned char*>(mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
    if (zip == MAP_FAILED)
        return 1;
    size_t end = size - 22;
    while (end > 0 && le32(zip + end) != 0x06054b50)
        --end;
    const std::string folder = argv[2];
    std::string query = argv[3];
    fold(query.data(), query.size());

    z_stream z {};
    inflateInit2(&z, -MAX_WBITS);
    std::vector<char> text;
    long matches = 0;
    const unsigned char* record = zip + le32(zip + end + 16);
    for (uint32_t i = 0, n = le16(zip + end + 10); i < n; ++i) {
        const uint32_t nameLength = le16(record + 28);
        const uint32_t length = 46 + nameLength + le16(record + 30) + le16(record + 32);
        if (nameLength > folder.size() && std::memcmp(record + 46, folder.data(), folder.size()) == 0
            && le16(record + 10) == 8) {
            const unsigned char* local = zip + le32(record + 42);
            text.resize(le32(record + 24));
            inflateReset(&z);
            z.next_in = const_cast<Bytef*>(local + 30 + le16(local + 26) + le16(local + 28));
            z.avail_in = le32(record + 20);
            z.next_out = reinterpret_cast<Bytef*>(text.data());
            z.avail_out = uInt(text.size());
            if (inflate(&z, Z_FINISH) != Z_STREAM_END)
                return 1;
            fold(text.data(), text.size());
            matches += memmem(text.data(), text.size(), query.data(), query.size()) != nullptr;
        }
        record += length;
    }
    std::printf("%ld\n", matches);
    return 0;
}
