/*
 * Drives the real main window on a fake platform and checks what a user would see: pages, labels,
 * message boxes, focus, size and place. A typical test builds a TestPlatform and a ProgramFolder,
 * hands both to a TMyLibFrm, sends mouse clicks or activation changes, then reads child widgets by
 * object name. Message boxes are collected by Dialogs and fetched with takeShown(), while opened
 * addresses and folders are read from the platform's desktop. Stored settings are shared by all
 * the tests, so init() puts the ones that matter into a known state before each of them. Two tests
 * need no window: they check the system desktop and the error wording directly.
 */
#include "core/base/Error.h"
#include "core/base/Identity.h"
#include "gui/common/Dialogs.h"
#include "gui/lyrics/LyricPage.h"
#include "gui/shell/TMyLibFrm.h"
#include "support/Controls.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

using namespace melodrix;
using namespace melodrix::test;

// Qt Test runs each private slot as a test and calls init() before each one. Platform and folder
// are declared ahead of the window in a test, so they are destroyed after it and stay valid for as
// long as the window may use them.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Reads a stored value back as text through a settings object of its own, independent of the
    // window. A missing key gives an empty string, so comparing with non-empty text also proves
    // that the key was written.
    QString setting(const QString& key)
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zentaro"))
            .value(key)
            .toString();
    }

private Q_SLOTS:
    void init()
    {
        Dialogs::setTestMode(true);
        presetSetting(QStringLiteral("Support/10"), QStringLiteral("0"));
        // Closing a window stores its geometry, as windowComesBackWhereItWasLeft shows. Without
        // this reset, a test that expects the 892 x 651 default would depend on which tests ran
        // before it.
        presetSetting(QStringLiteral("Window/Geometry"), QString()); // each test opens as designed
    }

    void creationRecordsThePathAndHidesTheTabs()
    {
        // The stale path has to be stored before the window is built: finding the real program
        // path afterwards then proves that the constructor replaced it.
        presetSetting(QStringLiteral("10"), QStringLiteral("/old/place/melodrix"));
        TestPlatform p;
        ProgramFolder folder;
        TMyLibFrm w(p.platform, folder.paths());
        QCOMPARE(setting(QStringLiteral("10")), QCoreApplication::applicationFilePath());
        // A hidden tab bar goes with a successful write of the settings. The next test covers the
        // failing write, where the tabs stay.
        QVERIFY(w.pages()->tabBar()->isHidden());
        QCOMPARE(w.pages()->currentWidget()->objectName(), QStringLiteral("shtLL"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Melodrix"));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Title"))->text(), QStringLiteral("Melodrix"));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("2016.8"));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("JJ"))->text(), QStringLiteral("0 Lyric(s)"));
        // findChild returns null for a box whose page does not exist yet, and the loop below uses
        // the result unchecked.
        w.chordPage(); // built when first asked for
        for (const char* box : { "txtSearch", "txtChoSearch" })
            QCOMPARE(w.findChild<QLineEdit*>(QLatin1String(box))->placeholderText(),
                QStringLiteral("Type artist name or song title here!"));
        // This is the text before the first activation. Once the window has been active it reads
        // "MORE\nSoftware", which the activation test relies on.
        QCOMPARE(w.findChild<QAbstractButton*>(QStringLiteral("sbMore"))->text(), QStringLiteral("MORE ...."));
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void settingsThatCannotBeWrittenShowTheErrorAndKeepTheTabs()
    {
        // A folder where the settings file should be makes every write fail, also as root.
        const QString file
            = QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zentaro")).fileName();
        // Keeps the bytes of the present settings file so that they can be written back at the
        // end; the array stays empty when there was no file.
        const QByteArray saved = QFile::exists(file) ? [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }() : QByteArray();
        QFile::remove(file);
        // The file must be removed first, because mkpath cannot create a folder where a file of
        // the same name exists.
        QVERIFY(QDir().mkpath(file));

        TestPlatform p;
        ProgramFolder folder;
        TMyLibFrm w(p.platform, folder.paths());
        // The window is never shown here, so the one box collected comes from its constructor.
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(shown[0].title, QStringLiteral("Melodrix"));
        QCOMPARE(shown[0].text, QStringLiteral("Error creating system registry entry."));
        QVERIFY(!w.pages()->tabBar()->isHidden());
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Title"))->text(), QStringLiteral("Melodrix"));
        QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("txtSearch"))->placeholderText(),
            QStringLiteral("Type artist name or song title here!"));

        // The folder occupies the path of the settings file, so it has to go before the saved
        // bytes can be written there.
        QDir(file).removeRecursively();
        if (!saved.isEmpty())
            writeFile(file, saved);
    }

    void sideButtonsAreExclusiveAndOnlySwitchPages()
    {
        TestPlatform p;
        ProgramFolder folder;
        TMyLibFrm w(p.platform, folder.paths());
        w.show();
        // The window starts on shtLL, so with spdLL last each click in the loop really changes the
        // page. It also leaves spdLL down for the check that follows the loop.
        const std::pair<const char*, const char*> buttons[] = { { "spdCL", "shtCL" }, { "spdSL", "shtSL" },
            { "spdSU", "shtSU" }, { "sbMore", "shtMore" }, { "spdOLS", "shtOLS" }, { "spdLL", "shtLL" } };
        for (const auto& [button, page] : buttons) {
            auto* b = w.findChild<QAbstractButton*>(QLatin1String(button));
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(w.pages()->currentWidget()->objectName(), QLatin1String(page));
            QVERIFY(b->isChecked());
            // Each checked button adds 1. A total of 1, together with b being checked, means that
            // the five others are up.
            int down = 0;
            for (const auto& [other, _] : buttons)
                down += w.findChild<QAbstractButton*>(QLatin1String(other))->isChecked();
            QCOMPARE(down, 1);
        }
        // The button already down keeps its page and stays down.
        auto* lyrics = w.findChild<QAbstractButton*>(QStringLiteral("spdLL"));
        // Clicking a plain checkable button a second time would release it; here the click must
        // change neither the button nor the page.
        QTest::mouseClick(lyrics, Qt::LeftButton);
        QVERIFY(lyrics->isChecked());
        QCOMPARE(w.pages()->currentWidget()->objectName(), QStringLiteral("shtLL"));
        QVERIFY(w.findChild<QAbstractButton*>(QStringLiteral("spdSU"))
                    ->toolTip()
                    .startsWith(QStringLiteral("           Our time")));
    }

    // A 1280 x 1024 screen at scale factor 2 gives 640 x 512 logical pixels, title bar and
    // panels included. At the smallest size every side button shows whole, the status
    // figures stay, and a page that needs more room scrolls to the control that Tab reaches.
    void windowShrinksToFitAScreenAtScaleTwo()
    {
        TestPlatform p;
        ProgramFolder folder;
        TMyLibFrm w(p.platform, folder.paths());
        w.show();
        QCOMPARE(w.size(), QSize(892, 651));
        // The pattern takes names that begin with spd or sbMore. The count guards the loops below,
        // which would pass without checking anything if the list were empty.
        const auto sideButtons = w.findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^(spd|sbMore)")));
        QCOMPARE(sideButtons.size(), 6);
        for (QAbstractButton* b : sideButtons)
            QCOMPARE(b->height(), b->maximumHeight()); // the full look where there is room

        // The request is far below the minimum, so Qt holds the window at minimumSize(), and that
        // size is what the following checks measure.
        w.resize(100, 100);
        QTRY_COMPARE(w.size(), w.minimumSize());
        // Of the 640 x 512 logical pixels, the limits leave 20 in width and 52 in height for the
        // title bar and the desktop's panels.
        QVERIFY2(w.width() <= 620 && w.height() <= 460,
            qPrintable(QStringLiteral("%1x%2").arg(w.width()).arg(w.height())));
        // A minimum size set explicitly may be smaller than what the layout asks for, so the
        // layout's own hint must fit as well.
        QVERIFY(w.minimumSizeHint().width() <= w.width() && w.minimumSizeHint().height() <= w.height());
        // Gives the resize time to reach the child widgets before their visible regions are read.
        QTest::qWait(50);
        // The visible region equals the full rectangle only when no parent clips the button, so a
        // single cut-off pixel row fails here.
        for (QAbstractButton* b : sideButtons)
            QVERIFY2(b->visibleRegion() == QRegion(b->rect()), qPrintable(b->objectName()));
        for (const char* panel : { "SBPanel0", "SBPanel1" }) {
            auto* label = w.findChild<QLabel*>(QLatin1String(panel));
            QVERIFY(label->visibleRegion() == QRegion(label->rect()));
        }

        w.showPage(SidePage::Support);
        auto* bottom = w.findChild<QWidget*>(QStringLiteral("sBitBtn3"));
        // The button must start out of sight; otherwise its full height at the end would say
        // nothing about scrolling.
        QTRY_VERIFY(bottom->visibleRegion().isEmpty());
        // Qt delivers key presses to the active window, so moving the focus by Tab needs the
        // window to be active first.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(tabTo(&w, bottom));
        // In sight from top to bottom (a button wider than the window shows in part).
        QTRY_COMPARE(bottom->visibleRegion().boundingRect().height(), bottom->height());
    }

    void windowOpensCentredOnItsScreen()
    {
        TestPlatform p;
        ProgramFolder folder;
        TMyLibFrm w(p.platform, folder.paths());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect screen = w.screen()->availableGeometry();
        // On a screen no wider than the window, a window placed at the left edge could pass for a
        // centred one.
        QVERIFY2(screen.width() > w.width(), "the test screen is too small to tell");
        // Measures from the centre of the frame, title bar included. The tolerance applies to the
        // sum of both distances: an offset of 0, -15 passes, while 10, 10 adds up to 20 and fails.
        const QPoint off = w.frameGeometry().center() - screen.center();
        QVERIFY2(off.manhattanLength() <= 16, qPrintable(QString("%1, %2").arg(off.x()).arg(off.y())));
    }

    // The first window's size, place and maximised state come back at the next start, but
    // only onto a screen that is still there, and inside its room.
    void windowComesBackWhereItWasLeft()
    {
        // Four rounds of windows follow, each in a block of its own so that one window is
        // destroyed before the next is built. What passes from one to the next is the stored
        // settings alone.
        TestPlatform p;
        ProgramFolder folder;
        const QRect left(QPoint(130, 90), QSize(720, 540));
        {
            TMyLibFrm w(p.platform, folder.paths());
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.setGeometry(left);
            // The window system may apply a new geometry with a delay, and closing too early would
            // store the old one.
            QTRY_COMPARE(w.geometry(), left);
            QVERIFY(w.close());
        }
        // The four numbers are x, y, width and height, not the right and bottom edges, which would
        // be 849 and 629 for this rectangle.
        QCOMPARE(setting(QStringLiteral("Window/Geometry")), QStringLiteral("130,90,720,540"));
        QCOMPARE(setting(QStringLiteral("Window/Maximized")), QStringLiteral("0"));
        const QString screen = QGuiApplication::primaryScreen()->name();
        QCOMPARE(setting(QStringLiteral("Window/Screen")), screen);
        {
            TMyLibFrm w(p.platform, folder.paths());
            // Compared before show(), so the constructor itself must have restored the geometry.
            QCOMPARE(w.geometry(), left);
            w.showMaximized();
            QTRY_VERIFY(w.isMaximized());
            QVERIFY(w.close());
        }
        QCOMPARE(setting(QStringLiteral("Window/Maximized")), QStringLiteral("1"));
        // Closing a maximised window stores the flag but leaves the normal rectangle as it was, so
        // that the window still has a size to return to.
        QCOMPARE(setting(QStringLiteral("Window/Geometry")), QStringLiteral("130,90,720,540"));
        {
            TMyLibFrm w(p.platform, folder.paths());
            // The state and the normal rectangle are both in place before the window is shown.
            QVERIFY(w.windowState() & Qt::WindowMaximized);
            QCOMPARE(w.geometry(), left);
        }

        // A place partly off the screen comes back inside it; a size larger than the
        // screen shrinks to it.
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        // The round above stored 1, which would open the next windows maximised.
        presetSetting(QStringLiteral("Window/Maximized"), QStringLiteral("0"));
        // The window would start 300 pixels left of the right edge and 200 above the bottom one.
        // At 720 x 540 it would reach 419 pixels past the right edge and 339 past the bottom.
        presetSetting(QStringLiteral("Window/Geometry"),
            QStringLiteral("%1,%2,720,540").arg(room.right() - 300).arg(room.bottom() - 200));
        {
            TMyLibFrm w(p.platform, folder.paths());
            QCOMPARE(w.size(), QSize(720, 540));
            // The size is unchanged and the whole rectangle lies inside the room, so the window
            // was moved rather than shrunk.
            QVERIFY(room.contains(w.geometry()));
        }
        // Neither dimension fits, so both are cut down and the window fills the room exactly.
        presetSetting(QStringLiteral("Window/Geometry"), QStringLiteral("0,0,5000,4000"));
        {
            TMyLibFrm w(p.platform, folder.paths());
            QCOMPARE(w.geometry(), room);
        }

        // The screen is gone: the window opens as designed, in the middle of the screen.
        presetSetting(QStringLiteral("Window/Geometry"), QStringLiteral("130,90,720,540"));
        // The stored rectangle would fit the present screen, so only the unknown screen name can
        // be the reason for ignoring it.
        presetSetting(QStringLiteral("Window/Screen"), QStringLiteral("a screen unplugged"));
        {
            TMyLibFrm w(p.platform, folder.paths());
            QCOMPARE(w.size(), QSize(892, 651));
            QVERIFY(!(w.windowState() & Qt::WindowMaximized));
            // Before it is shown the window has no frame, so its plain geometry can be compared
            // exactly, without the tolerance of the centring test.
            QCOMPARE(w.geometry().center(), room.center());
        }
    }

    // Without a browser or a file manager to start, the desktop says so. (Headless, the
    // platform starts nothing at all; on a desktop the empty PATH leaves no opener.)
    void theSystemDesktopSaysWhenNothingCanBeStarted()
    {
        // The empty folder serves twice: as the PATH in which no program is found, and as the
        // folder the desktop is asked to open.
        QTemporaryDir empty;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(empty.path()));
        SystemDesktop desktop;
        // Turns the outcome of a call into text. A call that throws no Error gives an empty
        // string, which then fails the comparison below.
        const auto message = [](const std::function<void()>& call) {
            try {
                call();
            } catch (const Error& e) {
                return e.message();
            }
            return QString();
        };
        const QString url = message([&] { desktop.openUrl("https://example.com/x"); });
        const QString folder = message([&] { desktop.openPath(empty.path()); });
        // PATH is restored before the comparisons because a failed QCOMPARE returns from the
        // function at once, which would leave the later tests with the empty PATH.
        qputenv("PATH", path);
        QCOMPARE(url, "No web browser could be started to open https://example.com/x");
        QCOMPARE(folder,
            QString("No file manager could be started to open \"%1\"").arg(QDir::toNativeSeparators(empty.path())));
    }

    void headerOpensHomePageAndProgramFolder()
    {
        TestPlatform p;
        ProgramFolder folder;
        TMyLibFrm w(p.platform, folder.paths());
        w.show();
        QTest::mouseClick(w.findChild<QAbstractButton*>(QStringLiteral("btnHome")), Qt::LeftButton);
        QCOMPARE(p.desktop.urls.size(), 1);
        QVERIFY(p.desktop.urls[0].startsWith(QStringLiteral("http")));
        // Label2 shows the version, and it is the double click on it that opens the program
        // folder.
        QTest::mouseDClick(w.findChild<QLabel*>(QStringLiteral("Label2")), Qt::LeftButton);
        QCOMPARE(p.desktop.paths, QStringList { folder.path() });
        for (const char* name : { "btnHome", "btnAbout", "btnUpdate", "btnDonate" })
            QVERIFY(!w.findChild<QAbstractButton*>(QLatin1String(name))->accessibleName().isEmpty());
    }

    // An error escaping a handler of the window shows the standard error box; the window
    // stays and the next click works.
    void errorsInHandlersReachTheErrorBox()
    {
        TestPlatform p;
        ProgramFolder folder;
        TMyLibFrm w(p.platform, folder.paths());
        w.show();
        // While this text is set, both the address click and the folder double click fail with it,
        // which accounts for the two boxes expected below. The boxes add the closing full stop.
        p.desktop.failure = QStringLiteral("No program opens web addresses");
        QTest::mouseClick(w.findChild<QAbstractButton*>(QStringLiteral("btnHome")), Qt::LeftButton);
        QTest::mouseDClick(w.findChild<QLabel*>(QStringLiteral("Label2")), Qt::LeftButton);
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 2);
        for (const auto& box : shown) {
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.title, QStringLiteral("Melodrix"));
            QCOMPARE(box.text, QStringLiteral("No program opens web addresses."));
        }
        QVERIFY(w.isVisible());

        // With the failure cleared the same button works again. A count of 1 also shows that the
        // failed click recorded no address.
        p.desktop.failure.clear();
        QTest::mouseClick(w.findChild<QAbstractButton*>(QStringLiteral("btnHome")), Qt::LeftButton);
        QCOMPARE(p.desktop.urls.size(), 1);
    }

    void iconOpensAnIndependentSecondWindow()
    {
        TestPlatform p;
        ProgramFolder folder;
        auto* first = new TMyLibFrm(p.platform, folder.paths());
        // The spy is attached before anything can close, so a closed signal sent by mistake when
        // the second window goes away is counted.
        QSignalSpy firstClosed(first, &TMyLibFrm::closed);
        first->show();
        QTest::mouseDClick(first->findChild<QLabel*>(QStringLiteral("Icon")), Qt::LeftButton);
        // The second window is found as a child of the first, yet isWindow() must hold, meaning
        // that it has a frame of its own instead of being embedded.
        const auto windows = first->findChildren<TMyLibFrm*>();
        QCOMPARE(windows.size(), 1);
        TMyLibFrm* second = windows[0];
        QVERIFY(second->isVisible());
        QVERIFY(second->isWindow());
        QVERIFY(second->lyricPage() != first->lyricPage());
        QVERIFY(second->close());
        QVERIFY(first->isVisible());
        QCOMPARE(firstClosed.count(), 0);
        first->close();
        QCOMPARE(firstClosed.count(), 1);
        // Deleting the first window also deletes any child window that still exists.
        delete first;
    }

    void activationRunsOnFirstShowAndFromAnotherMainWindowOnly()
    {
        TestPlatform p;
        ProgramFolder folder;
        TMyLibFrm first(p.platform, folder.paths());
        first.show();
        first.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&first));
        auto* more = first.findChild<QAbstractButton*>(QStringLiteral("sbMore"));
        // The constructor leaves "MORE ....", so this text is the visible sign that activation has
        // run. The test later overwrites it with a marker: if the marker survives, activation did
        // not run again.
        QTRY_COMPARE(more->text(), QStringLiteral("MORE\nSoftware"));

        // Coming back from a dialog does not run it again.
        more->setText(QStringLiteral("marker"));
        // The dialog belongs to the window but is no TMyLibFrm, so the focus returning from it
        // must not count as coming from another main window.
        QDialog dialog(&first);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.close();
        first.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&first));
        QCOMPARE(more->text(), QStringLiteral("marker"));

        // Coming from another main window does.
        TMyLibFrm second(p.platform, folder.paths());
        second.show();
        second.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&second));
        first.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&first));
        QTRY_COMPARE(more->text(), QStringLiteral("MORE\nSoftware"));
    }

    // The window opens with the focus on the language box. Without a window manager the
    // window becomes active only through the user's first click, which has put the focus
    // somewhere by then: activation leaves it there.
    void startUpFocusNeverUndoesTheFirstClick()
    {
        TestPlatform p;
        ProgramFolder folder;
        {
            TMyLibFrm w(p.platform, folder.paths());
            w.show();
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QCOMPARE(QApplication::focusWidget(), w.findChild<QWidget*>(QStringLiteral("CmbCat")));
        }
        for (const char* clicked : { "txtSearch", "chkDS" }) {
            TMyLibFrm w(p.platform, folder.paths());
            auto* control = w.findChild<QWidget*>(QLatin1String(clicked));
            // What a click does to a window that is not active yet.
            control->setFocus(Qt::MouseFocusReason);
            // Qt remembers a focus set on a window that is not shown yet and applies it on
            // activation, so activation code that sets the focus regardless would override it.
            w.show();
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QCOMPARE(QApplication::focusWidget(), control);
        }
    }

    void statusBarShowsLiveFigures()
    {
        TestPlatform p;
        ProgramFolder folder;
        TMyLibFrm w(p.platform, folder.paths());
        // Looks the label up anew at each call, so it returns the text of that moment.
        auto panel = [&](int i) { return w.findChild<QLabel*>(QStringLiteral("SBPanel%1").arg(i))->text(); };
        // These are the texts before the first refresh. The dash for the uptime is the one that a
        // refresh is certain to replace, so the wait below watches that panel.
        QCOMPARE(panel(0), QStringLiteral("Memory Usage : 100%"));
        QCOMPARE(panel(1), QStringLiteral("Power : 100%"));
        QCOMPARE(panel(2), QStringLiteral("System Uptime : -"));
        const QString address = panel(3);
        QTRY_VERIFY_WITH_TIMEOUT(panel(2) != QStringLiteral("System Uptime : -"), 3000);
        QVERIFY(QRegularExpression(QStringLiteral("^Memory Usage : \\d{1,3}%$")).match(panel(0)).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^Power : \\d{1,3}%$")).match(panel(1)).hasMatch());
        QVERIFY(QRegularExpression(
            QStringLiteral("^System Uptime : \\d+ Day\\(s\\) \\d+ Hour\\(s\\) \\d+ Minute\\(s\\) \\d+ Second\\(s\\)$"))
                    .match(panel(2))
                    .hasMatch());
        // The refresh that changed the uptime must leave the fourth panel alone.
        QCOMPARE(panel(3), address);
        if (!HostSystemStatus().batteryPercent())
            QCOMPARE(panel(1), QStringLiteral("Power : 100%")); // no battery here
    }

    // The error box says what went wrong in words, never just the name of an exception class.
    void handlerErrorsReachTheBoxInWords()
    {
        // Pairs a body that throws with the text expected in the box. The three standard
        // exceptions here all derive from std::exception, so the differing texts show that memory
        // and system errors are told apart from the general case. The last case throws an int,
        // which carries no description, so nothing appears in brackets.
        const QList<QPair<std::function<void()>, QString>> cases {
            { [] { throw Error(QStringLiteral("Cannot open archive Lyric.db")); },
                QStringLiteral("Cannot open archive Lyric.db.") },
            { [] { throw std::bad_alloc(); }, QStringLiteral("There is not enough memory to finish this action.") },
            { [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
                QStringLiteral("The system refused this action: Resource temporarily unavailable.") },
            { [] { throw std::length_error("basic_string::_M_create"); },
                QStringLiteral("An unexpected error stopped this action (basic_string::_M_create).") },
            { [] { throw 42; }, QStringLiteral("An unexpected error stopped this action.") },
        };
        for (const auto& [body, shown] : cases) {
            // guarded() swallows the exception and reports it by returning false; a null parent is
            // accepted.
            QVERIFY(!guarded(nullptr, body));
            // Fetching the boxes also empties the list, which is why each round expects exactly
            // one.
            const QList<Dialogs::Shown> boxes = Dialogs::takeShown();
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, shown);
            QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        }
    }
};

// The tests need a screen clearly larger than the 892 x 651 default window, or centring could not
// be told from filling the screen.
MELODRIX_GUI_TEST_MAIN_ON_SCREEN(MainWindowTest, 1600, 1000)
#include "MainWindowTest.moc"
