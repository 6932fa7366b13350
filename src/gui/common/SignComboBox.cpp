#include "SignComboBox.h"

#include "gui/common/GuardedConnect.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace melodrix {

namespace {

    bool isSign(const QString& text)
    {
        return text.size() == 1 && (text[0] == u'\u266d' || text[0] == u'\u266e' || text[0] == u'\u266f');
    }

    // How tall a text's ink shows on screen, in device pixels: thin strokes that the
    // rasteriser draws faint do not count.
    int inkHeight(const QString& text, const QFont& font, qreal pixelRatio)
    {
        const QFontMetricsF metrics(font);
        const QSizeF room(metrics.horizontalAdvance(text) + metrics.height(), 2 * metrics.height());
        QImage image((room * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(pixelRatio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(metrics.height() / 2, 1.5 * metrics.height()), text);
        painter.end();
        int top = image.height();
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(line[x]) > 96) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    break;
                }
            }
        }
        return bottom - top + 1;
    }

    // The box's font, grown a pixel at a time until the sign shows about as tall as a
    // capital letter (at most to twice its size: beyond, the box has no room for it).
    QFont signFont(const QFont& base, const QString& sign, qreal pixelRatio)
    {
        const int capital = inkHeight(QStringLiteral("H"), base, pixelRatio);
        const int start = QFontInfo(base).pixelSize();
        QFont grown = base;
        for (int pixels = start; pixels <= 2 * start; ++pixels) {
            grown.setPixelSize(pixels);
            if (inkHeight(sign, grown, pixelRatio) * 10 >= capital * 9)
                return pixels == start ? base : grown;
        }
        return base;
    }

} // namespace

SignComboBox::SignComboBox(QWidget* parent)
    : QComboBox(parent)
{
    const auto refit = [this] { fitSigns(); };
    connectGuarded(model(), &QAbstractItemModel::rowsInserted, this, refit);
    connectGuarded(model(), &QAbstractItemModel::dataChanged, this, refit);
}

// The entries' own font (their font role) serves the list; the closed box draws the current
// entry in it too.
void SignComboBox::fitSigns()
{
    if (m_fitting)
        return;
    m_fitting = true;
    for (int i = 0; i < count(); ++i) {
        const QString text = itemText(i);
        if (isSign(text)) {
            const QFont wanted = signFont(font(), text, devicePixelRatioF());
            if (itemData(i, Qt::FontRole).value<QFont>() != wanted)
                setItemData(i, wanted, Qt::FontRole);
        }
    }
    m_fitting = false;
}

void SignComboBox::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitSigns();
}

void SignComboBox::paintEvent(QPaintEvent* event)
{
    const QVariant entryFont = itemData(currentIndex(), Qt::FontRole);
    if (!entryFont.isValid() || isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.setFont(entryFont.value<QFont>());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace melodrix
