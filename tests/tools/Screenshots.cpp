// Takes pictures of every page and dialog of the real window, for a person to look at:
// under the palette, style and scale that the environment sets (scripts/screenshots.sh
// runs it under a light and a dark desktop palette at several scale factors).
//
// Writes into OUTPUT_FOLDER:
//   page-*.png     each page with sample data, each tab of the support page, each dialog
//   focus-*.png    the keyboard focus, reached by Tab, on one control of each kind: the
//                  part of the window around it
//   minimum-*.png  each page with the window at its minimum size
//   tab-order.txt  the controls that Tab visits on each page, in order
//   designed-*.png with --designed: each page and support tab with the window at the size
//                  it is designed for (scripts/screenshots.sh runs this under Xvfb and a
//                  window manager, in the desktop's default font)
//   stage-*.png    a set of four songs: the sets page and its menu on the chord page, each
//                  song in the performance view on a 1280 x 1024 screen in the stage
//                  colours, one in the day colours, with the sounding chords, in Nashville
//                  numbers and one with the ukulele, the set's PDF
//                  with guitar diagrams (stage-pdf-N.png, by pdftoppm), and the band view's
//                  window (stage-share.png)
//
// Usage: screenshots [--designed] OUTPUT_FOLDER

#include "core/songs/SongList.h"
#include "gui/art/Style.h"
#include "gui/chords/ChordPage.h"
#include "gui/common/Dialogs.h"
#include "gui/lyrics/LyricPage.h"
#include "gui/shell/TMyLibFrm.h"
#include "gui/songs/SongPage.h"
#include "gui/stage/PerformanceView.h"
#include "gui/stage/SetsPage.h"
#include "gui/stage/SharePanel.h"
#include "gui/viewer/ChordStrip.h"
#include "support/Controls.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"
#include "support/PageDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace melodrix;
using namespace melodrix::test;

namespace {

class Camera {
public:
    explicit Camera(const QString& folder)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
    }

    void shoot(QWidget* widget, const QString& name) const
    {
        settle();
        const QString file = m_folder.filePath(name + QStringLiteral(".png"));
        if (!widget->grab().save(file))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    }

    // The part of the window around one control, so that its focus frame is easy to see.
    void shootAround(QWidget* window, const QWidget* control, const QString& name) const
    {
        settle();
        const QRect around = QRect(control->mapTo(window, QPoint()), control->size()).adjusted(-24, -24, 24, 24);
        const QString file = m_folder.filePath(name + QStringLiteral(".png"));
        if (!around.intersects(window->rect())) {
            std::fprintf(stderr, "%s lies outside the window, at %d,%d\n", qPrintable(control->objectName()),
                around.x() + 24, around.y() + 24);
            return;
        }
        if (!window->grab(around.intersected(window->rect())).save(file))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    }

    QString file(const QString& name) const { return m_folder.filePath(name); }

    // Layouts that change what they ask for (wrapping rows, a new font) take a few rounds
    // of posted layout requests to settle, from the part up to the window.
    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
    }

private:
    QDir m_folder;
};

QString nameOf(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("(none)");
    const QString name = widget->objectName();
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

// One round of Tab from the current focus, by name.
QStringList tabRound(QWidget* window)
{
    QStringList visited;
    QWidget* first = nullptr;
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == first)
            break;
        if (!first)
            first = now;
        visited.append(nameOf(now));
    }
    return visited;
}

struct Sample : TestWindow {
    QTemporaryDir music;

    Sample()
    {
        for (const char* name : { "Lyric.db", "Chord.db" })
            QFile::copy(QStringLiteral(MELODRIX_PROGRAM_DIR "/") + QLatin1String(name),
                folder.file(QLatin1String(name)));
        std::vector<SongRow> rows;
        for (const char* name :
            { "Amazing Grace.mp3", "Greensleeves.mp3", "Scarborough Fair.mp3", "Auld Lang Syne.mp3" }) {
            writeFile(QDir(music.path()).filePath(QLatin1String(name)), "ID3");
            rows.push_back({ QLatin1String(name), music.path() + QLatin1Char('/') });
        }
        QDir().mkpath(folder.file(QStringLiteral("MySong")));
        writeSongList(folder.file(QStringLiteral("MySong/English.dat")), rows);
    }
};

void fillPages(TMyLibFrm& w)
{
    PageDriver page(w);
    page.pick("CmbCat", 0);
    page.click("Button2");
    page.clickTitle("Judul", page.titles("Judul").value(0));
    // The other pages are built when first asked for.
    PageDriver chords(*w.chordPage());
    chords.pick("ChoCat", 0);
    chords.click("ChoSA");
    chords.clickTitle("ChoList", chords.titles("ChoList").value(0));
    PageDriver songs(*w.songPage());
    songs.pick("cmbSL", 0);
    auto* grid = child<QTableView>(w.songPage(), "nxSL");
    grid->selectRow(1);
}

const std::pair<SidePage, const char*> sidePages[] = { { SidePage::Lyrics, "lyrics" }, { SidePage::Chords, "chords" },
    { SidePage::Songs, "songs" }, { SidePage::OnlineSearch, "online-search" }, { SidePage::Support, "support" },
    { SidePage::More, "more" }, { SidePage::Sets, "sets" } };

void shootPages(TMyLibFrm& w, const Camera& camera, const QString& prefix = QStringLiteral("page-"))
{
    for (const auto& [page, name] : sidePages) {
        w.showPage(page);
        camera.shoot(&w, prefix + QLatin1String(name));
    }
    w.showPage(SidePage::Support);
    auto* tabs = child<QTabWidget>(&w, "PageControl2");
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        camera.shoot(&w, prefix + QStringLiteral("support-tab%1").arg(i));
    }
    tabs->setCurrentIndex(0);
    clickOn(&w, "sBitBtn3"); // Contributor List
    camera.shoot(&w, prefix + QStringLiteral("contributors"));
}

// The progress bar of an import that takes a moment: held at a song that is a pipe until
// it is shot, then cancelled.
void shootImportProgress(TMyLibFrm& w, const Camera& camera)
{
    QTemporaryDir dropped;
    const QString pipe = dropped.filePath(QStringLiteral("slow.cho"));
    if (::mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0)
        return;
    bool shot = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!shot) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(window);
                if (progress && progress->isVisible()) {
                    camera.shoot(progress, QStringLiteral("page-dialog-import-progress"));
                    if (auto* cancel = progress->findChild<QPushButton*>())
                        cancel->click();
                    shot = true;
                }
            }
        } else if (const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK); writer >= 0) {
            ::close(writer);
            watch.stop();
        }
    });
    watch.start(20);
    Q_EMIT w.chordPage()->filesDropped({ pipe });
    Camera::settle();
}

// An import of a folder of mixed song files on the chord page, twice: what comes in, then
// the question for a title that is there, and the summary of each. The songs stay.
void shootImport(TMyLibFrm& w, const Camera& camera)
{
    w.showPage(SidePage::Chords);
    const QStringList folder { QStringLiteral(MELODRIX_TEST_DATA_DIR "/formats") };
    for (int round = 0; round < 2; ++round) {
        Dialogs::setDialogHandler([&](QDialog* dialog) {
            dialog->show();
            if (!QTest::qWaitForWindowExposed(dialog))
                std::fprintf(stderr, "dialog %s was not shown\n", qPrintable(dialog->objectName()));
            const QString name = dialog->objectName() == u"frmImport" ? QStringLiteral("import")
                : dialog->objectName() == u"frmTitleExists"           ? QStringLiteral("title-exists")
                                                                      : QStringLiteral("import-summary");
            camera.shoot(dialog, QStringLiteral("page-dialog-") + name);
            const bool accepted = dialog->objectName() == u"frmImport";
            dialog->close();
            // Skip every title that is there: the first answer counts for all.
            if (auto* forAll = dialog->findChild<QCheckBox*>(QStringLiteral("chkForAll")))
                forAll->setChecked(true);
            return accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        Q_EMIT w.chordPage()->filesDropped(folder);
        Camera::settle();
    }
    Dialogs::setDialogHandler({});
    shootImportProgress(w, camera);
}

void shootDialogs(TMyLibFrm& w, const Camera& camera)
{
    QString name;
    Dialogs::setDialogHandler([&](QDialog* dialog) {
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog))
            std::fprintf(stderr, "dialog %s was not shown\n", qPrintable(name));
        camera.shoot(dialog, QStringLiteral("page-dialog-") + name);
        dialog->close();
        return int(QDialog::Rejected);
    });
    for (const char* button : { "btnAbout", "btnDonate", "btnUpdate" }) {
        name = QString::fromLatin1(button).mid(3).toLower();
        clickOn(&w, button);
    }
    Dialogs::setDialogHandler({});
    shootImport(w, camera);
    // The Keys dialog opens beside the window, not in a loop of its own.
    if (triggerAction(&w, "actKeys")) {
        if (auto* keys = w.findChild<QDialog*>(QStringLiteral("KeysDialog"));
            keys && QTest::qWaitForWindowExposed(keys)) {
            camera.shoot(keys, QStringLiteral("page-dialog-keys"));
            keys->close();
        }
    }
}

// One control of each kind, on its page.
const std::tuple<SidePage, const char*, const char*> focusTargets[] = {
    { SidePage::Lyrics, "btnHome", "header-button" },
    { SidePage::Lyrics, "spdSU", "side-button" },
    { SidePage::Lyrics, "CmbCat", "language-box" },
    { SidePage::Lyrics, "chkDS", "check-box" },
    { SidePage::Lyrics, "rbAT", "radio-button" },
    { SidePage::Lyrics, "btnSearch", "push-button" },
    { SidePage::Lyrics, "Judul", "list" },
    { SidePage::Lyrics, "BitBtn1", "picture-button" },
    { SidePage::Songs, "nxSL", "grid" },
    { SidePage::Songs, "btnPlay", "song-button" },
    { SidePage::OnlineSearch, "txtAST", "edit-box" },
    { SidePage::Support, "PageControl2", "tabs" },
    { SidePage::Support, "Image1", "share-badge" },
    { SidePage::Support, "Image3", "like-badge" },
    { SidePage::Support, "imgCP", "donation-badge" },
    { SidePage::More, "nxMore", "more-grid" },
};

// Brings the tab that holds the control to the front.
void showTabOf(QWidget* control)
{
    for (QWidget* w = control; w && w->parentWidget(); w = w->parentWidget()) {
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
            stack->setCurrentWidget(w);
    }
}

// Focus lives in the active window only: a dialog that closed may have taken that away.
void activate(QWidget* window)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        std::fprintf(stderr, "the window did not become active: focus pictures may lack the focus\n");
}

void shootFocus(TMyLibFrm& w, const Camera& camera)
{
    activate(&w);
    for (const auto& [page, control, name] : focusTargets) {
        w.showPage(page);
        QWidget* target = w.findChild<QWidget*>(QLatin1String(control));
        showTabOf(target);
        if (!target || !tabTo(&w, target)) {
            std::fprintf(stderr, "Tab does not reach %s (focus on %s)\n", control,
                qPrintable(nameOf(QApplication::focusWidget())));
            continue;
        }
        camera.shootAround(&w, QApplication::focusWidget(), QStringLiteral("focus-") + QLatin1String(name));
    }
}

void writeTabOrder(TMyLibFrm& w, const Camera& camera)
{
    QFile out(camera.file(QStringLiteral("tab-order.txt")));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    for (const auto& [page, name] : sidePages) {
        w.showPage(page);
        out.write(name);
        out.write(": ");
        out.write(tabRound(&w).join(QStringLiteral(" ")).toUtf8());
        out.write("\n");
    }
}

void shootMinimum(TMyLibFrm& w, const Camera& camera)
{
    w.resize(w.minimumSize());
    for (const auto& [page, name] : sidePages) {
        w.showPage(page);
        camera.shoot(&w, QStringLiteral("minimum-") + QLatin1String(name));
    }
    std::printf("minimum size %dx%d (the layout needs %dx%d), frame %dx%d\n", w.minimumWidth(), w.minimumHeight(),
        w.minimumSizeHint().width(), w.minimumSizeHint().height(), w.frameGeometry().width() - w.width(),
        w.frameGeometry().height() - w.height());
}

// A set of four songs from two languages and both pages, played through.
void shootStage(TMyLibFrm& w, const Camera& camera)
{
    SetsPage& sets = *w.setsPage();
    PageDriver setsPage(sets);
    w.showPage(SidePage::Sets);
    Dialogs::setNextText(QStringLiteral("Friday gig"));
    setsPage.click("btnSetNew");
    const auto addChord = [&](int language, const QString& title, int shift) {
        w.showPage(SidePage::Chords);
        PageDriver page(*w.chordPage());
        page.pick("ChoCat", language);
        page.click("ChoSA");
        page.clickTitle("ChoList", title);
        for (int i = 0; i < std::abs(shift); ++i)
            page.click(shift < 0 ? "btnTransposeDown" : "btnTransposeUp");
        sets.addShownTo(0, SheetKind::Chord);
    };
    const auto addLyric = [&](int language, const QString& title) {
        w.showPage(SidePage::Lyrics);
        PageDriver page(*w.lyricPage());
        page.pick("CmbCat", language);
        page.click("Button2");
        page.clickTitle("Judul", title);
        sets.addShownTo(0, SheetKind::Lyric);
    };
    addChord(0, QStringLiteral("Amazing Grace"), -3);
    camera.shoot(&w, QStringLiteral("stage-chord-page"));
    auto* button = child<QToolButton>(w.chordPage(), "btnAddToSet");
    button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
    camera.shoot(button->menu(), QStringLiteral("stage-set-menu"));
    button->menu()->close();
    addLyric(0, QStringLiteral("Scarborough Fair"));
    addChord(1, QStringLiteral("Burung Kakatua"), 0);
    addLyric(2, QStringLiteral("Rasa Sayange"));
    w.showPage(SidePage::Sets);
    camera.shoot(&w, QStringLiteral("stage-sets-page"));

    auto* entries = setsPage.get<QListView>("lstSetEntries");
    entries->setCurrentIndex(entries->model()->index(0, 0));
    setsPage.click("btnPlaySet");
    PerformanceView* view = sets.performanceView();
    if (!view) {
        std::fprintf(stderr, "the performance view did not open\n");
        return;
    }
    // The whole of a 1280 x 1024 screen, at the scale of the run.
    view->setWindowState(Qt::WindowNoState);
    view->resize(QSizeF(QSizeF(1280, 1024) / view->devicePixelRatioF()).toSize());
    for (int song = 0; song < view->count(); ++song) {
        view->showSong(song);
        camera.shoot(view, QStringLiteral("stage-song-%1").arg(song + 1));
    }
    view->showSong(0);
    view->nextPage();
    camera.shoot(view, QStringLiteral("stage-song-1-page-2"));
    view->showSong(0);
    view->setStagePalette(false);
    camera.shoot(view, QStringLiteral("stage-day"));
    view->setStagePalette(true);
    // The sounding chords under the set's capo, then the song in Nashville numbers.
    const auto trigger = [view](const char* name) {
        if (auto* action = view->findChild<QAction*>(QString::fromLatin1(name)))
            action->trigger();
    };
    trigger("actStageSoundingChords");
    camera.shoot(view, QStringLiteral("stage-sounding"));
    trigger("actStageSoundingChords");
    for (int i = 0; i < 3; ++i)
        trigger("actStageNotation");
    camera.shoot(view, QStringLiteral("stage-nashville"));
    for (int i = 0; i < 2; ++i)
        trigger("actStageNotation");
    view->showSong(2);
    child<ChordStrip>(view, "stageStrip")->setInstrument(Instrument::Ukulele);
    camera.shoot(view, QStringLiteral("stage-ukulele"));
    view->resize(view->size() / 2);
    camera.shoot(view, QStringLiteral("stage-narrow"));
    // The band view's window, sharing on this computer only.
    presetSetting(QStringLiteral("Share/Address"), QStringLiteral("127.0.0.1"));
    sets.toggleShare();
    if (SharePanel* panel = sets.sharePanel()) {
        camera.shoot(panel, QStringLiteral("stage-share"));
        sets.toggleShare();
    }
    view->close();

    const QString pdf = camera.file(QStringLiteral("stage-set.pdf"));
    setsPage.pick("cmbSetPdfDiagrams", 1); // with the guitar's diagrams
    Dialogs::setNextSaveFileName(pdf);
    setsPage.click("btnSetPdf");
    if (QProcess::execute(QStringLiteral("pdftoppm"),
            { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                camera.file(QStringLiteral("stage-pdf")) })
        != 0)
        std::fprintf(stderr, "pdftoppm could not read %s\n", qPrintable(pdf));
}

} // namespace

int main(int argc, char* argv[])
{
    // The screen a scale factor of 2 is meant for: 1280 x 1024 pixels.
    useOffscreenScreenOf(1280, 1024);
    QApplication app(argc, argv);
    const bool designed = argc == 3 && qstrcmp(argv[1], "--designed") == 0;
    if (argc != 2 && !designed) {
        std::fprintf(stderr, "usage: %s [--designed] OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    // What the desktop handed over, so that a dark run can be told from a light one.
    const QPalette desktop = QApplication::palette();
    std::printf("desktop palette: window %s, text %s\n", qPrintable(desktop.color(QPalette::Window).name()),
        qPrintable(desktop.color(QPalette::WindowText).name()));
    applyStyle(app);
    // The desktop's theme has read its settings by now; the program's own settings go to a
    // place of their own, leaving the user's alone.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    presetSetting(QStringLiteral("Support/10"), QStringLiteral("0"));
    Dialogs::setTestMode(true);
    const Camera camera(QString::fromLocal8Bit(argv[argc - 1]));

    Sample sample;
    TMyLibFrm& w = sample.openWindow();
    Camera::settle(); // the desktop's theme hands over its font
    const QFontInfo font(QApplication::font());
    std::printf("desktop font: %s %g pt; the window opens at %dx%d on a screen of %dx%d\n", qPrintable(font.family()),
        font.pointSizeF(), w.width(), w.height(), w.screen()->availableGeometry().width(),
        w.screen()->availableGeometry().height());
    fillPages(w);
    if (designed) {
        w.resize(892, 651);
        Camera::settle();
        shootPages(w, camera, QStringLiteral("designed-"));
        return 0;
    }
    shootPages(w, camera);
    shootDialogs(w, camera);
    shootFocus(w, camera);
    writeTabOrder(w, camera);
    shootStage(w, camera);
    shootMinimum(w, camera);
    return 0;
}
