#include "core/songs/SongList.h"
#include "gui/art/Style.h"
#include "gui/shell/TMyLibFrm.h"
#include "support/Controls.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"
#include "support/PageDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>

#include <algorithm>

using namespace melodrix;
using namespace melodrix::test;

namespace {

// A dark desktop palette, as a dark desktop theme hands it to programs.
QPalette darkDesktop()
{
    QPalette p;
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x2a, 0x2a, 0x2a);
    for (auto role : { QPalette::Window, QPalette::Button, QPalette::Mid, QPalette::Dark, QPalette::Shadow })
        p.setColor(role, window);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    for (auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText })
        p.setColor(role, QColor(0xee, 0xee, 0xee));
    p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    return p;
}

// The darkest and the middle lightness of the pixels in a part of a picture: ink on a light
// ground has a dark darkest and a light middle.
struct Lightness {
    int darkest = 255;
    int middle = 0;
};

Lightness lightnessIn(const QImage& image, const QRect& part)
{
    std::vector<int> values;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x)
            values.push_back(image.pixelColor(x, y).lightness());
    }
    if (values.empty())
        return {};
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return { *std::min_element(values.begin(), values.end()), values[values.size() / 2] };
}

QImage picture(QWidget* widget)
{
    const QPixmap shot = widget->grab();
    QImage image = shot.toImage();
    // Parts are given in the widget's pixels; at other scale factors the picture has more.
    return image.scaled(widget->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QRect indicatorOf(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).adjusted(1, 1, -1, -1);
}

struct SongWindow : TestWindow {
    SongWindow()
    {
        std::vector<SongRow> rows;
        for (const char* name : { "Amazing Grace.mp3", "Greensleeves.mp3", "Scarborough Fair.mp3" })
            rows.push_back({ QLatin1String(name), folder.path() });
        QDir().mkpath(folder.file(QStringLiteral("MySong")));
        writeSongList(folder.file(QStringLiteral("MySong/English.dat")), rows);
        openWindow();
        PageDriver(*w).pick("cmbSL", 0);
    }
};

} // namespace

class LookTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setPalette(darkDesktop());
        applyStyle(*qApp);
    }

    void init() { presetSetting(QStringLiteral("Support/10"), QStringLiteral("0")); }

    // Under a dark desktop palette the check boxes, the striped rows and the support page's
    // tab captions are dark ink on a light ground, like the rest of the window.
    void darkDesktopLeavesControlsReadable()
    {
        SongWindow f;
        TMyLibFrm& w = *f.w;

        w.showPage(SidePage::Chords);
        auto* box = child<QCheckBox>(&w, "chkDS2");
        for (bool ticked : { false, true }) {
            box->setChecked(ticked);
            const Lightness l = lightnessIn(picture(box), indicatorOf(box));
            QVERIFY2(l.middle > 200, ticked ? "ticked box" : "empty box");
            if (ticked)
                QVERIFY2(l.darkest < 100, "the tick mark");
        }

        w.showPage(SidePage::Songs);
        auto* grid = child<QTableView>(&w, "nxSL");
        grid->clearSelection();
        grid->setCurrentIndex({});
        QTRY_COMPARE(grid->model()->rowCount(), 3);
        const QRect striped = grid->visualRect(grid->model()->index(1, 0));
        const Lightness row = lightnessIn(picture(grid->viewport()), striped);
        QVERIFY2(row.middle > 200 && row.darkest < 100, "the striped row");

        w.showPage(SidePage::Support);
        QTabBar* tabs = child<QTabWidget>(&w, "PageControl2")->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            const Lightness caption = lightnessIn(picture(tabs), tabs->tabRect(i).adjusted(4, 4, -4, -4));
            QVERIFY2(caption.middle > 180 && caption.darkest < 100, qPrintable(tabs->tabText(i)));
        }
    }

    // Tab reaches every picture button, Space and Enter press a picture, and the focus shows.
    void keyboardReachesAndPressesPictureButtons()
    {
        TestWindow f;
        TMyLibFrm& w = f.openWindow();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const std::pair<SidePage, const char*> pictures[]
            = { { SidePage::Lyrics, "btnDonate" }, { SidePage::Lyrics, "BitBtn1" }, { SidePage::Support, "Image1" },
                  { SidePage::Support, "Image4" }, { SidePage::Support, "Image3" }, { SidePage::Support, "Image2" } };
        for (const auto& [page, name] : pictures) {
            w.showPage(page);
            QVERIFY2(tabTo(&w, child(&w, name)), name);
        }

        auto* share = child(&w, "Image1");
        tabTo(&w, child(&w, "Image4"));
        const QImage unfocused = share->grab().toImage();
        tabTo(&w, share);
        QVERIFY2(share->grab().toImage() != unfocused, "the focus shows on a picture");

        QTest::keyClick(share, Qt::Key_Space);
        QCOMPARE(f.p.desktop.urls.size(), 1);
        QVERIFY(f.p.desktop.urls.last().contains(QStringLiteral("facebook")));
        auto* like = child(&w, "Image3");
        tabTo(&w, like);
        QTest::keyClick(like, Qt::Key_Return);
        QCOMPARE(f.p.desktop.urls.size(), 2);
        QTest::keyClick(like, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(f.p.desktop.urls.size(), 3);
        QTest::keyClick(like, Qt::Key_Return, Qt::ControlModifier); // not a press
        QCOMPARE(f.p.desktop.urls.size(), 3);

        // The donation pictures sit on the tabs: the arrow keys pick the tab, Tab goes on.
        QTabBar* tabs = child<QTabWidget>(&w, "PageControl2")->tabBar();
        QVERIFY(tabTo(&w, tabs));
        tabs->setCurrentIndex(0);
        QTest::keyClick(tabs, Qt::Key_Right);
        auto* coinPayments = child(&w, "imgCP");
        QVERIFY(tabTo(&w, coinPayments));
        QTest::keyClick(coinPayments, Qt::Key_Space);
        QCOMPARE(f.p.desktop.urls.size(), 4);
    }
};

MELODRIX_GUI_TEST_MAIN(LookTest)
#include "LookTest.moc"
