// Layout properties over every page and dialog, at the desktop fonts people use. The scale
// factor is read once at start, so ctest runs this program once per factor
// (QT_SCALE_FACTOR 1, 1.5 and 2) on a 1280 x 1024 screen; each run walks the fonts itself.
//
// Checked everywhere:
//   - every drop-down opens with each entry whole inside its list, no scroll arrows;
//   - no caption, label, check box, radio button, button, tab or group title is narrower or
//     lower than it asks for, unless it elides its text and shows the whole as tool tip;
//   - no control or caption lies over another beside it (a wrapped row pushes the next down);
//   - the window opens inside the screen's available room;
//   - at the window's minimum size every enabled control of every page lies inside the
//     window from left to right (a page may scroll up and down, never sideways).
// At the window's designed size and the desktop's own font (what most people see first):
//   - no page scrolls: every control shows without a scroll bar;
//   - no wrapping row leaves a single button alone on a row of its own.
// A failure names the control, its page or dialog, the font and the scale.

#include "core/songs/SongList.h"
#include "gui/art/Style.h"
#include "gui/chords/ChordPage.h"
#include "gui/common/Dialogs.h"
#include "gui/common/ReflowLayouts.h"
#include "gui/shell/TMyLibFrm.h"
#include "support/Controls.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"
#include "support/PageDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>

using namespace melodrix;
using namespace melodrix::test;

namespace {

constexpr int screenWidth = 1280;
constexpr int screenHeight = 1024;

QString scaleFactor()
{
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
    return scale.isEmpty() ? QStringLiteral("1") : scale;
}

// The control by its object names from the window down, e.g. "shtLL/CmbCat".
QString pathOf(const QWidget* widget, const QWidget* top)
{
    QStringList names;
    for (const QWidget* w = widget; w && w != top; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            names.prepend(w->objectName());
    }
    if (widget->objectName().isEmpty())
        names.append(QStringLiteral("(%1)").arg(QLatin1String(widget->metaObject()->className())));
    return names.join(QLatin1Char('/'));
}

void settle()
{
    // Layouts that change what they ask for (wrapping rows, a new font) take a few rounds
    // of posted layout requests to settle, from the part up to the window.
    for (int i = 0; i < 10; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

// Collects what is wrong, each with where and under which font and scale.
class Findings {
public:
    void setWhere(const QString& font) { m_where = QStringLiteral("%1, scale %2").arg(font, scaleFactor()); }

    void add(const QString& what) { m_items.append(QStringLiteral("%1 [%2]").arg(what, m_where)); }

    // Each finding on a line of its own (a test's failure message is cut short), then the
    // count for the failure.
    QByteArray report() const
    {
        for (const QString& item : m_items)
            qWarning().noquote() << item;
        return QByteArray::number(m_items.size()) + " layout faults, listed above";
    }

    bool isEmpty() const { return m_items.isEmpty(); }

private:
    QString m_where;
    QStringList m_items;
};

QString sizeText(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// A control that cannot have the room its text asks for may draw the text shortened with
// "…"; it says so with the property "elidesText" and carries the whole text as tool tip.
bool elidesWithToolTip(const QWidget* w, const QString& text)
{
    return w->property("elidesText").toBool() && w->toolTip() == text;
}

// The size a tab asks for (the tab bar keeps that to itself and its subclasses).
struct TabHint : QTabBar {
    static QSize of(const QTabBar* bar, int index) { return (bar->*(&TabHint::tabSizeHint))(index); }
};

QString plainText(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(w))
        return box->title();
    return {};
}

// The controls below `top` that show, leaving out those below `skip`.
QList<QWidget*> shownBelow(QWidget* top, const QWidget* skip)
{
    QList<QWidget*> shown;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (w->isVisible() && w->window() == top->window() && !(skip && skip->isAncestorOf(w)))
            shown.append(w);
    }
    return shown;
}

// Every text-bearing control has at least the size it asks for: the room its text needs
// in the font it is drawn with (a drop-down: its longest entry).
void checkTexts(QWidget* top, const QString& place, Findings& findings, const QWidget* skip = nullptr)
{
    for (QWidget* w : shownBelow(top, skip)) {
        const QString where = place + QLatin1Char(' ') + pathOf(w, top);
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                const QSize need = TabHint::of(bar, i);
                const QSize has = bar->tabRect(i).size();
                if (has.width() < need.width() || has.height() < need.height())
                    findings.add(QStringLiteral("%1: tab \"%2\" is %3, needs %4")
                                     .arg(where, bar->tabText(i), sizeText(has), sizeText(need)));
            }
            continue;
        }
        const QString text = plainText(w);
        if (qobject_cast<QComboBox*>(w)) {
            if (w->width() < w->sizeHint().width() || w->height() < w->sizeHint().height())
                findings.add(QStringLiteral("%1 (drop-down) is %2, needs %3")
                                 .arg(where, sizeText(w->size()), sizeText(w->sizeHint())));
            continue;
        }
        if (text.trimmed().isEmpty())
            continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->pixmap().isNull())
            continue;
        if (elidesWithToolTip(w, text))
            continue;
        QSize need = qobject_cast<QGroupBox*>(w) ? w->minimumSizeHint() : w->sizeHint();
        if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap()) {
            // A wrapped text needs its height at the width it has, and room for its
            // longest word.
            need = QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()));
        }
        if (w->width() < need.width() || w->height() < need.height())
            findings.add(QStringLiteral("%1 \"%2\" is %3, needs %4")
                             .arg(where, text.simplified(), sizeText(w->size()), sizeText(need)));
    }
}

// Each drop-down, opened, shows all its entries whole: no entry reaches past the list's
// visible part and no scroll arrow covers one.
void checkPopups(QWidget* top, const QString& place, Findings& findings, const QWidget* skip = nullptr)
{
    for (QWidget* w : shownBelow(top, skip)) {
        auto* box = qobject_cast<QComboBox*>(w);
        if (!box || !box->isEnabled() || box->count() == 0)
            continue;
        const QString where = place + QLatin1Char(' ') + pathOf(box, top);
        box->showPopup();
        QAbstractItemView* view = box->view();
        if (!QTest::qWaitFor([view] { return view->isVisible(); }, 2000)) {
            findings.add(QStringLiteral("%1: the list does not open").arg(where));
            continue;
        }
        settle();
        const QRect room = view->viewport()->rect();
        for (int row = 0; row < box->count(); ++row) {
            const QModelIndex index = box->model()->index(row, box->modelColumn());
            const QRect item = view->visualRect(index);
            const int wanted = view->sizeHintForIndex(index).width();
            if (wanted > room.width())
                findings.add(QStringLiteral("%1: entry \"%2\" needs %3 px, the list is %4 px wide")
                                 .arg(where, box->itemText(row))
                                 .arg(wanted)
                                 .arg(room.width()));
            if (!room.contains(item))
                findings.add(QStringLiteral("%1: entry \"%2\" at %3,%4 %5 lies outside the list's %6")
                                 .arg(where, box->itemText(row))
                                 .arg(item.x())
                                 .arg(item.y())
                                 .arg(sizeText(item.size()), sizeText(room.size())));
        }
        if (view->verticalScrollBar()->maximum() > 0)
            findings.add(QStringLiteral("%1: the list scrolls (%2 px) instead of showing every entry")
                             .arg(where)
                             .arg(view->verticalScrollBar()->maximum()));
        for (QWidget* part : view->parentWidget()->findChildren<QWidget*>()) {
            if (part->isVisible() && QLatin1String(part->metaObject()->className()) == "QComboBoxPrivateScroller")
                findings.add(QStringLiteral("%1: a scroll arrow shows over the list").arg(where));
        }
        box->hidePopup();
        settle();
    }
}

bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractItemView*>(w)
        || qobject_cast<const QTabBar*>(w) || (w->focusPolicy() & Qt::TabFocus);
}

// Controls and captions side by side never lie over one another (a row that wraps must
// push the rows below it down).
void checkOverlaps(QWidget* top, const QString& place, Findings& findings, const QWidget* skip = nullptr)
{
    const auto seen = [](const QWidget* w) {
        if (w->objectName().startsWith(QLatin1String("qt_")))
            return false;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            return !label->text().trimmed().isEmpty() || !label->pixmap().isNull();
        return isControl(w) || qobject_cast<const QGroupBox*>(w);
    };
    QList<QWidget*> shown = shownBelow(top, skip);
    shown.removeIf([&](const QWidget* w) { return !seen(w); });
    for (int i = 0; i < shown.size(); ++i) {
        for (int j = i + 1; j < shown.size(); ++j) {
            QWidget* a = shown[i];
            QWidget* b = shown[j];
            if (a->parentWidget() != b->parentWidget())
                continue;
            const QRect common = a->geometry() & b->geometry();
            if (common.width() > 1 && common.height() > 1) {
                findings.add(QStringLiteral("%1 %2 and %3 overlap by %4")
                                 .arg(place, pathOf(a, top), pathOf(b, top), sizeText(common.size())));
            }
        }
    }
}

// A label stays with the field it names: beside it on its row, or over it. A row that
// wraps between the two leaves the label at one row's end and its field at the next's start.
void checkLabelsWithFields(QWidget* top, const QString& place, Findings& findings, const QWidget* skip = nullptr)
{
    for (QWidget* w : shownBelow(top, skip)) {
        const auto* label = qobject_cast<const QLabel*>(w);
        const QWidget* field = label ? label->buddy() : nullptr;
        if (!field || !field->isVisible())
            continue;
        const QRect l(label->mapTo(top, QPoint()), label->size());
        const QRect f(field->mapTo(top, QPoint()), field->size());
        const bool beside = l.top() < f.bottom() && f.top() < l.bottom() && f.left() >= l.left();
        const bool over = l.bottom() <= f.top() && l.left() < f.right() && f.left() < l.right();
        if (!beside && !over)
            findings.add(QStringLiteral("%1 %2 at %3,%4 is apart from its field %5 at %6,%7")
                             .arg(place, pathOf(label, top))
                             .arg(l.x())
                             .arg(l.y())
                             .arg(pathOf(field, top))
                             .arg(f.x())
                             .arg(f.y()));
    }
}

// At the window's minimum size every enabled control lies inside the window from left to
// right; only the page area may scroll, and only up and down.
void checkReach(TMyLibFrm& w, QWidget* root, const QString& place, Findings& findings, const QWidget* skip = nullptr)
{
    auto* scroll = child<QScrollArea>(&w, "pageScroll");
    if (root != &w && scroll->horizontalScrollBar()->maximum() > 0)
        findings.add(QStringLiteral("%1: the page scrolls sideways by %2 px in a window of %3")
                         .arg(place)
                         .arg(scroll->horizontalScrollBar()->maximum())
                         .arg(sizeText(w.size())));
    for (QWidget* c : shownBelow(root, skip)) {
        if (!c->isEnabled() || !isControl(c))
            continue;
        const QRect r(c->mapTo(&w, QPoint()), c->size());
        const bool inPageArea = scroll->widget()->isAncestorOf(c);
        const bool across = r.left() >= 0 && r.right() < w.width();
        const bool upDown = inPageArea || (r.top() >= 0 && r.bottom() < w.height());
        if (!across || !upDown)
            findings.add(QStringLiteral("%1 %2 lies at %3,%4 %5, outside the window's %6")
                             .arg(place, pathOf(c, root))
                             .arg(r.x())
                             .arg(r.y())
                             .arg(sizeText(r.size()), sizeText(w.size())));
    }
}

// A wrapping row that has folded onto several rows must not leave one button on a row of
// its own: the rows share the parts, or a group wraps as a whole.
void checkLoneButtons(QWidget* top, const QString& place, Findings& findings)
{
    for (QLayout* layout : top->findChildren<QLayout*>()) {
        auto* row = dynamic_cast<ReflowLayout*>(layout);
        if (!row || !row->parentWidget() || !row->parentWidget()->isVisible())
            continue;
        QMap<int, QList<QWidget*>> rows; // by the line each part's middle lies on
        for (int i = 0; i < row->count(); ++i) {
            QWidget* part = row->itemAt(i)->widget();
            if (part && part->isVisible())
                rows[part->geometry().center().y()].append(part);
        }
        if (rows.size() < 2)
            continue;
        for (const QList<QWidget*>& line : std::as_const(rows)) {
            if (line.size() == 1 && qobject_cast<QAbstractButton*>(line.first()))
                findings.add(QStringLiteral("%1 %2 is wrapped alone onto a row of its own")
                                 .arg(place, pathOf(line.first(), top)));
        }
    }
}

// Sample catalogues and a song list, so that the lists and the viewer hold something.
struct Sample : TestWindow {
    QTemporaryDir music;

    Sample()
    {
        makeCatalogue(folder.file(QStringLiteral("Lyric.db")),
            { { QStringLiteral("English"),
                { { QStringLiteral("Amazing Grace"),
                      lyricText(QStringLiteral("Amazing Grace"),
                          QStringLiteral("Amazing grace, how sweet the sound")) },
                    { QStringLiteral("Greensleeves"),
                        lyricText(QStringLiteral("Greensleeves"),
                            QStringLiteral("Alas, my love, you do me wrong")) } } } });
        makeCatalogue(folder.file(QStringLiteral("Chord.db")),
            { { QStringLiteral("English"),
                { { QStringLiteral("Amazing Grace"),
                    lyricText(QStringLiteral("Amazing Grace"),
                        QStringLiteral("G        C      G\nAmazing grace")) } } } });
        std::vector<SongRow> rows;
        for (const char* name : { "Amazing Grace.mp3", "Greensleeves.mp3" })
            rows.push_back({ QLatin1String(name), music.path() + QLatin1Char('/') });
        QDir().mkpath(folder.file(QStringLiteral("MySong")));
        writeSongList(folder.file(QStringLiteral("MySong/English.dat")), rows);
    }
};

void fillPages(TMyLibFrm& w)
{
    w.songPage(); // with the chord page: both are built when first asked for
    PageDriver page(w);
    page.pick("CmbCat", 0);
    page.click("Button2");
    page.clickTitle("Judul", QStringLiteral("Amazing Grace"));
    page.pick("ChoCat", 0);
    page.click("ChoSA");
    page.clickTitle("ChoList", QStringLiteral("Amazing Grace"));
    page.pick("cmbSL", 0);
    child<QTableView>(&w, "nxSL")->selectRow(0);
}

const std::pair<SidePage, const char*> sidePages[]
    = { { SidePage::Lyrics, "lyric page" }, { SidePage::Chords, "chord page" }, { SidePage::Songs, "song page" },
          { SidePage::OnlineSearch, "online search page" }, { SidePage::Support, "support page" },
          { SidePage::More, "more page" }, { SidePage::Sets, "set lists page" } };

// Each side page, each tab of the support page, and the contributor page.
void forEachPage(TMyLibFrm& w, const std::function<void(const QString&)>& check)
{
    for (const auto& [page, name] : sidePages) {
        w.showPage(page);
        settle();
        check(QLatin1String(name));
    }
    w.showPage(SidePage::Support);
    auto* tabs = child<QTabWidget>(&w, "PageControl2");
    for (int i = 1; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        settle();
        check(QStringLiteral("support page tab \"%1\"").arg(tabs->tabText(i)));
    }
    tabs->setCurrentIndex(0);
    clickOn(&w, "sBitBtn3"); // Contributor List
    settle();
    check(QStringLiteral("contributor page"));
}

// The About box, the donation prompt and the update checker, as the header opens them, and
// the import's dialogs.
void forEachDialog(TMyLibFrm& w, const std::function<void(QDialog*, const QString&)>& check)
{
    QString name;
    Dialogs::setDialogHandler([&](QDialog* dialog) {
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog))
            qWarning("%s was not shown", qPrintable(name));
        settle();
        check(dialog, name);
        // Each tab of a dialog with tabs.
        for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>()) {
            for (int i = 1; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                settle();
                check(dialog, QStringLiteral("%1 tab \"%2\"").arg(name, tabs->tabText(i)));
            }
        }
        dialog->close();
        return int(QDialog::Rejected);
    });
    for (const auto& [button, title] : { std::pair { "btnAbout", "About box" }, { "btnDonate", "donation prompt" },
             { "btnUpdate", "update checker" } }) {
        name = QLatin1String(title);
        clickOn(&w, button);
    }
    // The import's dialogs, for a folder of song files dropped on the chord page twice:
    // what comes in, then the question for a title that is there, and each summary.
    Dialogs::setDialogHandler([&](QDialog* dialog) {
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog))
            qWarning("%s was not shown", qPrintable(dialog->objectName()));
        settle();
        check(dialog, dialog->windowTitle());
        if (auto* forAll = dialog->findChild<QCheckBox*>(QStringLiteral("chkForAll")))
            forAll->setChecked(true);
        dialog->close();
        return dialog->objectName() == u"frmImport" ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    w.showPage(SidePage::Chords);
    PageDriver(w).pick("ChoCat", 0);
    for (int round = 0; round < 2; ++round) {
        Q_EMIT w.chordPage()->filesDropped({ QStringLiteral(MELODRIX_TEST_DATA_DIR "/formats") });
        settle();
    }
    Dialogs::setDialogHandler({});
    // The Keys dialog opens beside the window, not in a loop of its own.
    if (!triggerAction(&w, "actKeys"))
        return;
    auto* keys = w.findChild<QDialog*>(QStringLiteral("KeysDialog"));
    if (!keys || !QTest::qWaitForWindowExposed(keys)) {
        qWarning("the Keys dialog was not shown");
        return;
    }
    settle();
    check(keys, QStringLiteral("Keys dialog"));
    keys->close();
    if (!QTest::qWaitFor([&w] { return !w.findChild<QDialog*>(QStringLiteral("KeysDialog")); }))
        qWarning("the Keys dialog stayed");
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyStyle(*qApp); }

    void init() { presetSetting(QStringLiteral("Support/10"), QStringLiteral("0")); }

    void everyPageAndDialog_data()
    {
        QTest::addColumn<int>("points");
        for (int points : { 9, 11, 12 })
            QTest::newRow(qPrintable(QStringLiteral("%1 pt").arg(points))) << points;
    }

    void everyPageAndDialog()
    {
        QFETCH(int, points);
        // The desktop hands its font to the program after it has started, as desktop
        // themes do.
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSize(points);
        QApplication::setFont(font);
        Findings findings;
        findings.setWhere(QStringLiteral("%1 %2 pt").arg(QFontInfo(font).family()).arg(points));

        Sample sample;
        TMyLibFrm& w = sample.openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        settle();

        const QRect available = w.screen()->availableGeometry();
        if (!available.contains(w.frameGeometry()))
            findings.add(QStringLiteral("the window opens at %1,%2 %3, outside the screen's %4,%5 %6")
                             .arg(w.frameGeometry().x())
                             .arg(w.frameGeometry().y())
                             .arg(sizeText(w.frameGeometry().size()))
                             .arg(available.x())
                             .arg(available.y())
                             .arg(sizeText(available.size())));

        fillPages(w);
        QWidget* pageArea = child(&w, "pageScroll");
        checkTexts(&w, QStringLiteral("window"), findings, pageArea);
        forEachPage(w, [&](const QString& page) {
            checkTexts(w.pages()->currentWidget(), page, findings);
            checkOverlaps(w.pages()->currentWidget(), page, findings);
            checkLabelsWithFields(w.pages()->currentWidget(), page, findings);
            checkPopups(w.pages()->currentWidget(), page, findings);
        });
        forEachDialog(w, [&](QDialog* dialog, const QString& name) {
            checkTexts(dialog, name, findings);
            checkOverlaps(dialog, name, findings);
            checkLabelsWithFields(dialog, name, findings);
            checkPopups(dialog, name, findings);
        });

        w.resize(w.minimumSize());
        settle();
        const QString smallest = QStringLiteral(" at the minimum size");
        checkTexts(&w, QStringLiteral("window") + smallest, findings, pageArea);
        checkReach(w, &w, QStringLiteral("window") + smallest, findings, pageArea);
        forEachPage(w, [&](const QString& page) {
            checkReach(w, w.pages()->currentWidget(), page + smallest, findings);
            checkTexts(w.pages()->currentWidget(), page + smallest, findings);
            checkOverlaps(w.pages()->currentWidget(), page + smallest, findings);
            checkLabelsWithFields(w.pages()->currentWidget(), page + smallest, findings);
        });

        QVERIFY2(findings.isEmpty(), findings.report().constData());
    }

    // The size the window is designed for, in the desktop's own font.
    void atTheDesignedSize()
    {
        if (scaleFactor() != u"1")
            QSKIP("the window is designed for scale 1; larger scales may scroll");
        QApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        Findings findings;
        findings.setWhere(QStringLiteral("the desktop's font, %1 %2 pt")
                              .arg(QFontInfo(QApplication::font()).family())
                              .arg(QApplication::font().pointSize()));
        Sample sample;
        TMyLibFrm& w = sample.openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        fillPages(w);
        const QSize designed(892, 651);
        w.resize(designed);
        settle();
        QCOMPARE(w.size(), designed);
        auto* scroll = child<QScrollArea>(&w, "pageScroll");
        forEachPage(w, [&](const QString& page) {
            if (const int over = scroll->verticalScrollBar()->maximum(); over > 0)
                findings.add(QStringLiteral("%1 scrolls by %2 px in a window of %3")
                                 .arg(page)
                                 .arg(over)
                                 .arg(sizeText(designed)));
            checkLoneButtons(w.pages()->currentWidget(), page, findings);
            checkLabelsWithFields(w.pages()->currentWidget(), page, findings);
        });
        QVERIFY2(findings.isEmpty(), findings.report().constData());
    }
};

MELODRIX_GUI_TEST_MAIN_ON_SCREEN(LayoutTest, screenWidth, screenHeight)
#include "LayoutTest.moc"
