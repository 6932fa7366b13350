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
#include <QHash>
#include <QLineEdit>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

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

// The contrast of a colour, drawn over a ground, against that ground as WCAG counts it:
// 1 to 21.
double contrast(QColor a, const QColor& b)
{
    const double alpha = a.alphaF();
    a = QColor::fromRgbF(alpha * a.redF() + (1 - alpha) * b.redF(), alpha * a.greenF() + (1 - alpha) * b.greenF(),
        alpha * a.blueF() + (1 - alpha) * b.blueF());
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the strongest text pixel in a part of a picture against its ground (the
// commonest colour there).
double textContrast(const QImage& image, const QRect& part)
{
    QHash<QRgb, int> counts;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb ground = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    double strongest = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        strongest = std::max(strongest, contrast(QColor(it.key()), QColor(ground)));
    return strongest;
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
        w->songPage(); // built when first asked for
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

    // The grey cue in the empty search boxes is read as easily as WCAG asks of text (4.5:1),
    // in its colour and as drawn, whatever palette the desktop hands over.
    void searchCueIsReadable_data()
    {
        QTest::addColumn<QPalette>("desktop");
        QTest::newRow("light desktop") << QPalette();
        QTest::newRow("dark desktop") << darkDesktop(); // last: the palette the other cases run under
    }

    void searchCueIsReadable()
    {
        QFETCH(QPalette, desktop);
        QApplication::setPalette(desktop);
        applyStyle(*qApp);
        TestWindow f;
        TMyLibFrm& w = f.openWindow();
        for (const auto& [page, name] :
            { std::pair { SidePage::Lyrics, "txtSearch" }, { SidePage::Chords, "txtChoSearch" } }) {
            w.showPage(page);
            auto* box = child<QLineEdit>(&w, name);
            QVERIFY(box->text().isEmpty() && !box->placeholderText().isEmpty());
            const double colour
                = contrast(box->palette().color(QPalette::PlaceholderText), box->palette().color(QPalette::Base));
            QVERIFY2(colour >= 4.5,
                qPrintable(
                    QStringLiteral("%1: the cue's colour, %2:1").arg(QLatin1String(name)).arg(colour, 0, 'f', 2)));
            const QRect text = box->rect().adjusted(6, 5, -6, -5);
            const double drawn = textContrast(picture(box), text);
            QVERIFY2(drawn >= 4.5,
                qPrintable(
                    QStringLiteral("%1: the cue as drawn, %2:1").arg(QLatin1String(name)).arg(drawn, 0, 'f', 2)));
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
