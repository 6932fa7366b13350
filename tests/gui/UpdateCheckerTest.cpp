/*
 * Drives the update dialog against a local HTTP server and checks what it shows, opens and leaves
 * on disk. One server process serves the whole run: tests write answers into its folder, and
 * checker() points a dialog at one of them by name. check() then presses the button and waits
 * until the background work is over. The temporary folder, the server and the stored settings are
 * shared between tests, so a test that changes the time-out puts it back to one second.
 */
#include "gui/common/ClickLabel.h"
#include "gui/common/Dialogs.h"
#include "gui/dialogs/TfrmUCheck.h"
#include "gui/shell/TMyLibFrm.h"
#include "platform/AppSettings.h"
#include "support/Controls.h"
#include "support/DialogDriver.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QSettings>

using namespace melodrix;
using namespace melodrix::test;

namespace {

// The update server: tests/support/update_server.py on a free loopback port.
class UpdateServer {
public:
    UpdateServer()
    {
        // The script gets the answers folder as its argument and prints its port as the first
        // line. Without that number base() could build no address, so the run is aborted if
        // nothing arrives within ten seconds.
        m_process.start(QStringLiteral(PYTHON_EXECUTABLE), { QStringLiteral(UPDATE_SERVER_SCRIPT), m_answers.path() });
        if (!m_process.waitForReadyRead(10'000))
            qFatal("the update server did not start");
        m_port = m_process.readLine().trimmed().toInt();
    }
    ~UpdateServer()
    {
        // The process has ended before the members are destroyed. m_answers goes last, as it is
        // declared first, so its folder is deleted when nothing serves from it any more.
        m_process.kill();
        m_process.waitForFinished();
    }
    // Base URL of a server that answers GET /update.php with the answer of that name.
    QString base(const QString& name) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(name); }
    // Writes a file of that name into the folder the script was given at its start; the tests call
    // this while the server is running.
    void setAnswer(const QString& name, const QByteArray& body) { writeFile(m_answers.filePath(name), body); }
    // The paths asked for since the last call.
    QStringList requests()
    {
        // Returns early when new output arrives, so a quiet server costs 100 ms and gives an empty
        // list. Reading drains the output, which lets a test call this once just to drop the paths
        // of earlier checks.
        m_process.waitForReadyRead(100);
        return QString::fromUtf8(m_process.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_answers;
    QProcess m_process;
    int m_port = 0;
};

QString text(QWidget* parent, const char* name)
{
    return child<QLabel>(parent, name)->text();
}

QColor textColour(QWidget* parent, const char* name)
{
    auto* label = child<QLabel>(parent, name);
    // A label that has not been polished may not yet carry the colours of its style, so polishing
    // is forced before the palette is read.
    label->ensurePolished();
    return label->palette().color(QPalette::WindowText);
}

// The text of the message box. The result label shows its first sentence alone.
const QString failure
    = QStringLiteral("Update Check failed!\n\nPlease check your Internet Connection or Choose another Server!");

} // namespace

class UpdateCheckerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_temp; // the temporary folder of this test run
    // Made in initTestCase, after TMPDIR is set, so its answers folder lies inside m_temp. It must
    // therefore go before m_temp does.
    std::unique_ptr<UpdateServer> m_server;

    // A checker as the header opens it, pointed at the server's answer of that name
    // through its server button.
    std::unique_ptr<TfrmUCheck> checker(TestPlatform& p, const QString& answer)
    {
        auto d = std::make_unique<TfrmUCheck>(p.platform);
        // The tag matches the [10] section of the answers: an answer with nothing but [11] has to
        // fail. The version 2016.8 is what the answers in the table are measured against.
        d->setTag(10);
        d->setCurrentVersion(QStringLiteral("2016.8"));
        d->show();
        auto* srv2 = child<QAbstractButton>(d.get(), "srv2");
        // The button carries its server's address as its help keyword, and the click puts it to
        // use, so the keyword has to be set first. checksFollowEachOther repeats the pair to
        // change the server of an open dialog.
        setHelpKeyword(srv2, m_server->base(answer));
        QTest::mouseClick(srv2, Qt::LeftButton);
        return d;
    }

    // Presses Check and waits for the answer: the check runs in the background.
    static void check(TfrmUCheck* d)
    {
        QTest::mouseClick(child<QWidget>(d, "BitBtn1"), Qt::LeftButton);
        // Runs the event loop while it waits, which the background check needs to deliver its
        // answer. A failed macro here leaves check() alone, so the calling test goes on to its own
        // comparisons.
        QTRY_VERIFY_WITH_TIMEOUT(!d->isChecking(), 10'000);
        QVERIFY(child<QWidget>(d, "BitBtn1")->isEnabled());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Qt takes its temporary path from TMPDIR on Unix, so this comes before the server and the
        // dialogs are made. The tests can then look for update.ini under m_temp.
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        m_server = std::make_unique<UpdateServer>();
        m_server->setAnswer(QStringLiteral("newer"), "[10]\r\nVersion=2017.1\r\nDLink=http://dl.example.com/get\r\n");
        // One second is shorter than the four the "slow" answer takes, so that row ends by the
        // time-out, and the table does not wait long for it.
        presetSetting(AppSettings::keyName(AppSettings::UpdateTimeoutSeconds), QStringLiteral("1"));
    }

    void cleanupTestCase() { m_server.reset(); }

    void init()
    {
        Dialogs::setTestMode(true);
        presetSetting(QStringLiteral("Support/10"), QStringLiteral("0"));
    }

    void headerOpensTheCheckerWithTheRunningVersion()
    {
        // Stored before the window is built; the dialog must show this address on its second
        // button and use it without a click.
        presetSetting(AppSettings::keyName(AppSettings::UpdateServer2), m_server->base(QStringLiteral("newer")));
        TestPlatform p;
        ProgramFolder folder;
        TMyLibFrm w(p.platform, folder.paths());
        w.show();
        // Set up before the click that opens the dialog. A failed check in here leaves the lambda
        // and not the test function, and driver.runs, compared after the click, shows that the
        // lambda was entered once.
        DialogDriver driver([&](QDialog* dialog) {
            auto* d = qobject_cast<TfrmUCheck*>(dialog);
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Update Checker"));
            QCOMPARE(text(d, "lblCurrent"), QStringLiteral("2016.8"));
            QCOMPARE(text(d, "lblLatest"), QStringLiteral("-"));
            QCOMPARE(text(d, "Label1"), QStringLiteral("CURRENT VERSION"));
            QCOMPARE(text(d, "Label2"), QStringLiteral("LATEST VERSION"));
            QCOMPARE(child<QGroupBox>(d, "GroupBox1")->title(), QStringLiteral(" Server "));
            QVERIFY(!child<QWidget>(d, "lblRes")->isVisible());
            for (const char* shape : { "Shape1", "Shape2" })
                QCOMPARE(child<QWidget>(d, shape)->palette().color(QPalette::Window), QColor(40, 85, 156));

            const AppSettings settings(p.settings);
            auto* srv1 = child<QAbstractButton>(d, "srv1");
            auto* srv2 = child<QAbstractButton>(d, "srv2");
            auto* srv4 = child<QAbstractButton>(d, "srv4");
            QCOMPARE(srv1->toolTip(), QStringLiteral("Server 1 : %1 (DEAD)").arg(settings.updateServer(1)));
            QCOMPARE(srv2->toolTip(), QStringLiteral("Server 2 : %1").arg(m_server->base(QStringLiteral("newer"))));
            // The button named srv4 stands for the third server: its caption is 3 and its address
            // comes from updateServer(3).
            QCOMPARE(srv4->toolTip(), QStringLiteral("Server 3 : %1 (DEAD)").arg(settings.updateServer(3)));
            QCOMPARE(QStringList({ srv1->text(), srv2->text(), srv4->text() }), QStringList({ "1", "2", "3" }));
            QVERIFY(!srv1->isEnabled() && srv2->isEnabled() && !srv4->isEnabled());
            QVERIFY(srv2->isChecked());

            // Server 2 is in use without touching the buttons.
            QCOMPARE(d->updateUrl(), m_server->base(QStringLiteral("newer")) + QStringLiteral("/update.php"));
            check(d);
            QCOMPARE(text(d, "lblLatest"), QStringLiteral("2017.1"));

            // Esc closes it from any control.
            d->activateWindow();
            // A widget gets the keyboard focus only in an active window. The key is then sent to
            // the button rather than to the dialog, to show that it is passed up from there.
            QVERIFY(QTest::qWaitForWindowActive(d));
            srv2->setFocus();
            QTest::keyClick(srv2, Qt::Key_Escape);
            QVERIFY(!d->isVisible());
        });
        QTest::mouseClick(child<QWidget>(&w, "btnUpdate"), Qt::LeftButton);
        QCOMPARE(driver.runs, 1);
        // A dialog that stayed on as a child of the window would add one more with every press of
        // the button.
        QVERIFY(w.findChildren<TfrmUCheck*>().isEmpty());
        // The address holds a port that is good for this run alone, so it must not stay in the
        // user's settings.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zentaro"))
            .remove(AppSettings::keyName(AppSettings::UpdateServer2));
    }

    void checkShowsTheServersAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("body"); // written as the answer unless empty
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("link"); // what a click on the result opens

        const QString newer = QStringLiteral("NEW Updates Available, Click here to Download!");
        const QString none = QStringLiteral("NO Updates Available");
        const QString failed = QStringLiteral("Update Check failed!");
        // An empty body writes nothing, so the server answers with what it has under that name.
        // The file for "newer" was written in initTestCase.
        QTest::newRow("newer") << "newer" << QByteArray() << "2017.1" << newer << "http://dl.example.com/get";
        QTest::newRow("same") << "same" << QByteArray("[10]\nVersion=2016.8\nDLink=http://dl.example.com/get\n")
                              << "2016.8" << none << "";
        // The first part decides: 2015 is below 2016, so it does not matter that 12 is above 8.
        QTest::newRow("older") << "older" << QByteArray("[10]\nVersion=2015.12\n") << "2015.12" << none << "";
        // Three parts are compared: 2016.8.0 counts as equal to 2016.8, while the 5 is shown in
        // the label but has no say. In the next row the third part, 1 against a missing one, makes
        // the version newer.
        QTest::newRow("fourth part ignored")
            << "fourth" << QByteArray("[10]\nVersion=2016.8.0.5\n") << "2016.8.0.5" << none << "";
        QTest::newRow("newer without link")
            << "nolink" << QByteArray("[10]\nVersion=2016.8.1\n") << "2016.8.1" << newer << "";
        // The version still counts as newer, but a click on the result must open nothing.
        QTest::newRow("link that is no web address")
            << "filelink" << QByteArray("[10]\nVersion=2017\nDLink=file:///etc/passwd\n") << "2017" << newer << "";
        // An empty version is an answer and not a failure: the label goes blank and no update is
        // reported.
        QTest::newRow("empty version") << "emptyversion" << QByteArray("[10]\nVersion=\n") << "" << none << "";
        QTest::newRow("redirected") << "redirect" << QByteArray() << "2017.1" << newer << "http://dl.example.com/get";
        // Had the wrong section been read, 2099.1 would show up as a newer version.
        QTest::newRow("no section") << "nosection" << QByteArray("[11]\nVersion=2099.1\n") << "-" << failed << "";
        // The length is passed because the literal holds zero bytes, at the first of which a plain
        // conversion would stop.
        QTest::newRow("garbled") << "garbled" << QByteArray("\x89PNG\r\n\x1a\n\0\0garbage[10\nVersion=2099", 30) << "-"
                                 << failed << "";
        QTest::newRow("empty answer") << "empty" << QByteArray() << "-" << failed << "";
        QTest::newRow("not found") << "missing" << QByteArray() << "-" << failed << "";
        // These two would read as a newer version if the limits did not hold.
        QTest::newRow("slower than the time-out") << "slow" << QByteArray() << "-" << failed << "";
        QTest::newRow("larger than the cap") << "big" << QByteArray() << "-" << failed << "";
        // With no length announced, the excess can be noticed only from the bytes as they come in.
        QTest::newRow("larger than the cap, no length") << "big-streamed" << QByteArray() << "-" << failed << "";
    }

    void checkShowsTheServersAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(QByteArray, body);
        QFETCH(QString, latest);
        QFETCH(QString, result);
        QFETCH(QString, link);
        // An empty body usually means "write nothing", so the one row that wants an empty file is
        // picked out by its name.
        if (!body.isEmpty() || answer == u"empty")
            m_server->setAnswer(answer, body);

        TestPlatform p;
        auto d = checker(p, answer);
        check(d.get());
        QCOMPARE(text(d.get(), "lblLatest"), latest);
        QCOMPARE(text(d.get(), "lblRes"), result);
        QVERIFY(child<QWidget>(d.get(), "lblRes")->isVisible());

        const auto shown = Dialogs::takeShown();
        const QColor colour = textColour(d.get(), "lblRes");
        // The expected text chooses the branch. A failure is red and brings exactly one error box;
        // otherwise the label is green for NEW or blue for NO, and no box appears.
        if (result == u"Update Check failed!") {
            QCOMPARE(colour, QColor(255, 0, 0));
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].icon, QMessageBox::Critical);
            QCOMPARE(shown[0].text, failure);
        } else {
            QCOMPARE(colour, result.startsWith(u"NEW") ? QColor(0, 128, 0) : QColor(0, 0, 255));
            QVERIFY(shown.isEmpty());
            // The answer stays in the temporary folder.
            QVERIFY(QFile::exists(m_temp.filePath(QStringLiteral("update.ini"))));
        }
        // Clicked for failures and results without a link as well, to show that those open
        // nothing. The request list then proves that the dialog asked the server under the
        // expected path.
        QTest::mouseClick(child<QWidget>(d.get(), "lblRes"), Qt::LeftButton);
        QCOMPARE(p.desktop.urls, link.isEmpty() ? QStringList() : QStringList { link });
        QVERIFY(m_server->requests().contains(QStringLiteral("/%1/update.php").arg(answer)));
    }

    void aFileLeftFromAnEarlierCheckIsNotRead()
    {
        const QString file = m_temp.filePath(QStringLiteral("update.ini"));
        // The leftover would count as newer than 2016.8, so falling back to it after the failed
        // download would show 2099.1. The failed check must also remove it.
        writeFile(file, "[10]\r\nVersion=2099.1\r\nDLink=http://stale.example.com\r\n");
        TestPlatform p;
        auto d = checker(p, QStringLiteral("missing"));
        check(d.get());
        QCOMPARE(text(d.get(), "lblLatest"), QStringLiteral("-"));
        QCOMPARE(text(d.get(), "lblRes"), QStringLiteral("Update Check failed!"));
        QVERIFY(!QFile::exists(file));
    }

    void checksFollowEachOther()
    {
        TestPlatform p;
        auto d = checker(p, QStringLiteral("missing"));
        // Fails first and succeeds second in the same dialog, so that neither the red colour nor
        // the lack of a link may carry over into the later result.
        check(d.get());
        QCOMPARE(textColour(d.get(), "lblRes"), QColor(255, 0, 0));
        setHelpKeyword(child<QAbstractButton>(d.get(), "srv2"), m_server->base(QStringLiteral("newer")));
        QTest::mouseClick(child<QWidget>(d.get(), "srv2"), Qt::LeftButton);
        check(d.get());
        QCOMPARE(text(d.get(), "lblLatest"), QStringLiteral("2017.1"));
        QCOMPARE(textColour(d.get(), "lblRes"), QColor(0, 128, 0));
        QTest::mouseClick(child<QWidget>(d.get(), "lblRes"), Qt::LeftButton);
        QCOMPARE(p.desktop.urls, QStringList { "http://dl.example.com/get" });
    }

    void withoutAConnectionNothingIsAsked()
    {
        TestPlatform p;
        // The server itself is up and would report a newer version, so it is this flag alone that
        // must stop the check before a request goes out.
        p.connectivity.connected = false;
        auto d = checker(p, QStringLiteral("newer"));
        // Drops what earlier tests asked for, so that the empty list at the end speaks for this
        // check.
        m_server->requests();
        check(d.get());
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(shown[0].text, QStringLiteral("You're not Connected to Internet!"));
        QCOMPARE(text(d.get(), "lblRes"), QStringLiteral("Update Check failed!"));
        QCOMPARE(text(d.get(), "lblLatest"), QStringLiteral("-"));
        QVERIFY(child<QWidget>(d.get(), "lblRes")->isVisible());
        QVERIFY(m_server->requests().isEmpty());
    }

    // The check shows it is running and takes input meanwhile; Escape ends it at once,
    // and nothing of it turns up afterwards.
    void aRunningCheckShowsItselfAndEscapeEndsIt()
    {
        // Thirty seconds outlasts the four of the slow answer. The time-out therefore cannot be
        // what ends the check, and a late answer would have its chance to turn up.
        presetSetting(AppSettings::keyName(AppSettings::UpdateTimeoutSeconds), QStringLiteral("30"));
        const QString file = m_temp.filePath(QStringLiteral("update.ini"));
        QFile::remove(file);
        TestPlatform p;
        auto d = checker(p, QStringLiteral("slow")); // answers after four seconds
        auto* button = child<QWidget>(d.get(), "BitBtn1");
        m_server->requests();
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(d->isChecking()); // the click has come back before the answer
        QVERIFY(!button->isEnabled());
        QCOMPARE(d->cursor().shape(), Qt::BusyCursor);
        QVERIFY(child<QWidget>(d.get(), "lblRes")->isVisible());
        QCOMPARE(text(d.get(), "lblRes"), QStringLiteral("Checking\u2026"));
        QCOMPARE(text(d.get(), "lblLatest"), QStringLiteral("-"));
        QStringList asked;
        // Each call drains the output, so the paths are added up over the retries and are printed
        // if the expected one never comes.
        QTRY_VERIFY2((asked += m_server->requests()).contains(QStringLiteral("/slow/update.php")),
            qPrintable(asked.join(", ")));
        // While the label says that the check is running there is no link behind it.
        QTest::mouseClick(child<QWidget>(d.get(), "lblRes"), Qt::LeftButton);
        QVERIFY(p.desktop.urls.isEmpty());

        // The close box ends a check.
        QVERIFY(d->close());
        QVERIFY(!d->isChecking());
        QVERIFY(button->isEnabled());
        QCOMPARE(d->cursor().shape(), Qt::ArrowCursor);

        // Keys reach the window while it waits: Escape closes it and ends the download,
        // so that the late answer finds no one to write it.
        d->show();
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(d->isChecking());
        QTest::keyClick(d.get(), Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        QVERIFY(!d->isChecking());
        // Longer than the four seconds of the slow answer, so that it would have come by now. The
        // label still reads "Checking…" because a check ended by hand writes no result.
        QTest::qWait(4500);
        QVERIFY(Dialogs::takeShown().isEmpty());
        QCOMPARE(text(d.get(), "lblRes"), QStringLiteral("Checking\u2026"));
        QCOMPARE(text(d.get(), "lblLatest"), QStringLiteral("-"));
        QVERIFY(!QFile::exists(file));
        presetSetting(AppSettings::keyName(AppSettings::UpdateTimeoutSeconds), QStringLiteral("1"));
    }

    void limitsFallBackToTheBuildDefaults()
    {
        NativeSettingsStore store;
        const AppSettings settings(store);
        const QString timeout = AppSettings::keyName(AppSettings::UpdateTimeoutSeconds);
        const QString cap = AppSettings::keyName(AppSettings::UpdateMaxKiB);
        // The setting is kept in seconds and asked for in milliseconds: 20 becomes 20000.
        const int builtTimeout = AppSettings::defaultValue(AppSettings::UpdateTimeoutSeconds).toInt() * 1000;
        // Zero, negative numbers and words fall back to the default, while blanks around a number
        // are ignored: " 7 " gives 7000.
        const std::pair<const char*, int> timeouts[] = { { "5", 5000 }, { "0", builtTimeout }, { "-3", builtTimeout },
            { "soon", builtTimeout }, { " 7 ", 7000 } };
        for (const auto& [stored, ms] : timeouts) {
            // The same settings object is asked after every change, so it has to read the store
            // afresh and may not keep an earlier value.
            presetSetting(timeout, QString::fromLatin1(stored));
            QCOMPARE(settings.downloadTimeoutMs(), ms);
        }
        // The cap is stored in KiB, so 2 gives 2 * 1024 = 2048 bytes.
        presetSetting(cap, QStringLiteral("2"));
        QCOMPARE(settings.downloadMaxBytes(), qint64(2048));
        presetSetting(cap, QStringLiteral("lots"));
        QCOMPARE(settings.downloadMaxBytes(), AppSettings::defaultValue(AppSettings::UpdateMaxKiB).toLongLong() * 1024);
        // Pins the default itself, since the comparisons above would hold for other values too.
        QCOMPARE(builtTimeout, 20'000);
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zentaro")).remove(cap);
        presetSetting(timeout, QStringLiteral("1"));
    }

    void hostConnectivityAnswersWithoutASession()
    {
        // The real answer depends on the machine; it must come, and quickly enough to be
        // asked at every check.
        HostConnectivity host;
        const bool first = host.isConnected();
        QCOMPARE(host.isConnected(), first);
    }
};

MELODRIX_GUI_TEST_MAIN(UpdateCheckerTest)
#include "UpdateCheckerTest.moc"
