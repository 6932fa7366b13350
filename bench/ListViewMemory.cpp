// What Qt's list view itself keeps for a long list: a model of N rows that holds no text,
// shown in a QListView in each layout setting the view offers; prints the heap the view
// holds after laying the rows out and how far the peak (VmHWM) rose meanwhile.
// Each setting runs in a process of its own, as a peak only rises.
// usage: listview_memory [ROWS] (run with QT_QPA_PLATFORM=offscreen)

#include <QAbstractListModel>
#include <QApplication>
#include <QFile>
#include <QListView>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <malloc.h>

namespace {

class Rows final : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QString::number(index.row())) : QVariant();
    }
    void setRows(int rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }

private:
    int m_rows = 0;
};

long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

double heapMb()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    const struct {
        const char* name;
        bool uniform;
        bool batched;
        bool perPixel;
    } settings[] = { { "default", false, false, false }, { "uniform item sizes", true, false, false },
        { "uniform, batched layout", true, true, false }, { "uniform, per-pixel scrolling", true, false, true } };
    if (argc < 3) {
        for (int i = 0; i < int(std::size(settings)); ++i)
            QProcess::execute(QString::fromLocal8Bit(argv[0]), { QString::number(rows), QString::number(i) });
        return 0;
    }
    {
        const auto& setting = settings[std::clamp(std::atoi(argv[2]), 0, int(std::size(settings)) - 1)];
        Rows model;
        QListView view;
        view.setModel(&model);
        view.setUniformItemSizes(setting.uniform);
        if (setting.batched)
            view.setLayoutMode(QListView::Batched);
        if (setting.perPixel)
            view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.resize(400, 600);
        view.show();
        QCoreApplication::processEvents();
        malloc_trim(0);
        const double heapBefore = heapMb();
        const long peakBefore = peakKb();
        model.setRows(rows);
        for (int i = 0; i < 20000; ++i)
            QCoreApplication::processEvents();
        std::printf("%-30s %d rows: heap held %+.1f MB, peak %+.1f MB\n", setting.name, rows, heapMb() - heapBefore,
            double(peakKb() - peakBefore) / 1024);
    }
    return 0;
}
