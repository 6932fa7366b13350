/*
 * Takes UpdateChecker through whole checks without a network: the connection is asked about, a
 * file is downloaded into a temporary folder, its section is read and the result goes to a
 * callback. ScriptedDownloader keeps the completion callback until answer() is called, so a test
 * can look at the checker while a download is under way. Most tests use run(), which carries a
 * check to its end; begin() only starts one, for the test that cancels and restarts.
 */
#include "platform/UpdateChecker.h"

#include "platform/Connectivity.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

using namespace melodrix;

namespace {

class FixedConnectivity final : public Connectivity {
public:
    bool isConnected() override { return connected; }
    bool connected = true;
};

// Answers with a fixed body, or fails (no body), or throws; records what it was asked.
// Its downloads end when the test says so, as the event loop would let them.
class ScriptedDownloader final : public Downloader {
public:
    // Stands for one download and lasts as long as it: the caller of start() owns it, and
    // destroying it is how a download is dropped.
    class Pending final : public Transfer {
    public:
        explicit Pending(ScriptedDownloader& owner)
            : m_owner(owner)
        {
        }
        ~Pending() override
        {
            // A new download may be registered before the old one is destroyed; without this test
            // the old one would then clear the new one's pointer.
            if (m_owner.pending == this)
                m_owner.pending = nullptr;
        }

    private:
        ScriptedDownloader& m_owner;
    };

    std::unique_ptr<Transfer> start(const QString& address, const QString& file, const Limits& limits,
        Done done) override
    {
        // Recorded before the throw below, so an attempt that raises still counts as asked.
        asked.append(address);
        askedLimits = limits;
        if (raise)
            throw std::runtime_error("no sockets");
        auto transfer = std::make_unique<Pending>(*this);
        // Only observes; ownership goes to the caller with the return value.
        pending = transfer.get();
        m_file = file;
        m_done = std::move(done);
        return transfer;
    }

    // Ends the download under way, as the server answered.
    void answer()
    {
        ASSERT_NE(pending, nullptr);
        // Without a body no file is written and the callback gets false, as for a failed download.
        if (body)
            test::writeFile(m_file, *body);
        // The member is emptied before the callback runs, so a callback is used once and one that
        // starts another download would not have its new callback wiped.
        std::exchange(m_done, {})(body.has_value());
    }

    // Unset means failure; an empty array would be a successful download of an empty file.
    std::optional<QByteArray> body;
    bool raise = false;
    QStringList asked;
    Limits askedLimits;
    Transfer* pending = nullptr; // the download under way

private:
    QString m_file;
    Done m_done;
};

struct Check : testing::Test {
    QTemporaryDir dir;
    FixedConnectivity connectivity;
    ScriptedDownloader downloader;
    // Declared after the two objects it uses, so it is destroyed before them and a download it
    // still holds can reach its downloader.
    UpdateChecker checker { connectivity, downloader, { 1500, 4096 } };

    QString folder() const { return dir.path() + QDir::separator(); }
    QString file() const { return dir.filePath(QStringLiteral("update.ini")); }
    // The callback writes to out by reference, so out must live until the check ends or is
    // cancelled. The 10 is the section the checker reads, hence "[10]" in the bodies below.
    void begin(std::optional<UpdateCheckResult>& out, const QString& current = QStringLiteral("2016.8"))
    {
        checker.start(QStringLiteral("http://u.example.com/update.php"), 10, current, folder(),
            [&out](const UpdateCheckResult& r) { out = r; });
    }
    // A whole check: started, answered, read.
    UpdateCheckResult run(const QString& current = QStringLiteral("2016.8"))
    {
        std::optional<UpdateCheckResult> result;
        begin(result, current);
        // Without a connection, or when the download raises, the result arrives inside start() and
        // there is nothing left to answer.
        if (!result) {
            EXPECT_TRUE(checker.isRunning());
            downloader.answer();
        }
        EXPECT_TRUE(result.has_value());
        EXPECT_FALSE(checker.isRunning());
        return result.value_or(UpdateCheckResult {});
    }
};

} // namespace

TEST_F(Check, ReadsTheProductSectionOfTheDownloadedFile)
{
    // Section 9 holds a higher version, so reading the wrong section would show up as 3000.
    downloader.body = QByteArray("[9]\nVersion=3000\n[10]\nVersion=2017.1\nDLink=http://dl.example.com/get\n");
    const UpdateCheckResult r = run();
    EXPECT_TRUE(r.connected);
    EXPECT_FALSE(r.downloadRaised);
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(r.latest, QStringLiteral("2017.1"));
    EXPECT_TRUE(r.newer);
    EXPECT_EQ(r.link, QStringLiteral("http://dl.example.com/get"));
    EXPECT_EQ(downloader.asked, QStringList { QStringLiteral("http://u.example.com/update.php") });
    EXPECT_EQ(downloader.askedLimits.timeoutMs, 1500);
    EXPECT_EQ(downloader.askedLimits.maxBytes, 4096);
    EXPECT_TRUE(QFile::exists(file())); // the answer stays for anyone who wants to look
}

TEST_F(Check, OffersALinkOnlyForANewerVersionAndOnlyAWebAddress)
{
    // The second and third rows are newer yet have no link: a file address is dropped, and a
    // missing one stays empty.
    const struct {
        const char* body;
        const char* latest;
        bool newer;
        const char* link;
    } cases[] = {
        { "[10]\nVersion=2016.8\nDLink=http://dl.example.com\n", "2016.8", false, "" },
        { "[10]\nVersion=2016.9\nDLink=file:///etc/passwd\n", "2016.9", true, "" },
        { "[10]\nVersion=2016.9\n", "2016.9", true, "" },
        { "[10]\nVersion=\n", "", false, "" }, // an empty version is an answer, not a failure
    };
    for (const auto& c : cases) {
        downloader.body = QByteArray(c.body);
        const UpdateCheckResult r = run();
        EXPECT_EQ(r.latest, QString::fromLatin1(c.latest)) << c.body;
        EXPECT_EQ(r.newer, c.newer) << c.body;
        EXPECT_EQ(r.link, QString::fromLatin1(c.link)) << c.body;
        EXPECT_FALSE(r.failed()) << c.body;
    }
}

TEST_F(Check, AFailedDownloadNeverReadsAnOlderFile)
{
    // The old file would pass for a newer version if it were read. It must be gone afterwards,
    // although the failed download wrote nothing in its place.
    test::writeFile(file(), "[10]\nVersion=2099.1\nDLink=http://stale.example.com\n");
    const UpdateCheckResult r = run();
    EXPECT_TRUE(r.failed());
    EXPECT_FALSE(r.newer);
    EXPECT_TRUE(r.link.isEmpty());
    EXPECT_FALSE(QFile::exists(file()));

    downloader.body = QByteArray("[11]\nVersion=2099.1\n");
    EXPECT_TRUE(run().failed()); // no section of ours
}

TEST_F(Check, WithoutAConnectionNothingIsAsked)
{
    connectivity.connected = false;
    // A good answer is ready, so a check that ignored the connection would succeed and be noticed.
    downloader.body = QByteArray("[10]\nVersion=2017.1\n");
    const UpdateCheckResult r = run();
    EXPECT_FALSE(r.connected);
    EXPECT_TRUE(r.failed());
    EXPECT_TRUE(downloader.asked.isEmpty());
}

TEST_F(Check, AnErrorInTheDownloadIsReportedAndTheCheckGoesOn)
{
    downloader.raise = true;
    const UpdateCheckResult r = run();
    EXPECT_TRUE(r.downloadRaised);
    EXPECT_TRUE(r.failed());
    // "-" means no version was learned, unlike the empty string of an answer with an empty
    // version.
    EXPECT_EQ(r.latest, QStringLiteral("-"));
}

TEST_F(Check, RunsInTheBackgroundAndCancelsAtOnce)
{
    downloader.body = QByteArray("[10]\nVersion=2017.1\n");
    std::optional<UpdateCheckResult> result;
    begin(result);
    EXPECT_FALSE(result.has_value()); // nothing is known before the answer
    EXPECT_TRUE(checker.isRunning());
    ASSERT_NE(downloader.pending, nullptr);

    checker.cancel(); // the download is dropped, and with it any answer
    EXPECT_EQ(downloader.pending, nullptr);
    EXPECT_FALSE(checker.isRunning());
    EXPECT_FALSE(result.has_value());

    // A new check drops the one under way; only the new one finishes.
    begin(result);
    // 2017.1 is newer than the first check's 2016.8 but not than 2018.1, so newer being false
    // shows that the result belongs to the second check.
    begin(result, QStringLiteral("2018.1"));
    EXPECT_NE(downloader.pending, nullptr);
    downloader.answer();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->newer);
    EXPECT_EQ(result->latest, QStringLiteral("2017.1"));
}
