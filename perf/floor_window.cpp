// The start-up floors: a bare Widgets window of the main window's size holding a table view,
// nothing else. With WM_EXIT_AFTER_FIRST_PAINT set it ends right after its first paint, as the
// program does, so both can be measured to the same point.
// Usage: perf_floor_window [view | table ROWS | text ROWS]
//   view   the view alone, without a model: no headers, no text at all (the default);
//   table  the view over an empty table of the program's shape, 8 columns and ROWS rows: Qt's own
//          numbered headers, empty cells;
//   text   the view over a model of ROWS rows of eight texts like the program's table: the same
//          text on screen, Qt's own way.
#include <QAbstractTableModel>
#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kColumns = 8;

// The least a model can be: a size, and nothing in any cell.
class EmptyTable : public QAbstractTableModel {
public:
    EmptyTable(int rows, QObject* parent) : QAbstractTableModel(parent), rows_(rows) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex&, int) const override { return {}; }

private:
    int rows_;
};

QAbstractItemModel* TextTable(int rows, QObject* parent)
{
    auto* model = new QStandardItemModel(rows, kColumns, parent);
    model->setHorizontalHeaderLabels({"N", "NameShip", "Count", "MassShip", "MassDrive", "TechDrive", "Speed", "Text"});
    for (int r = 0; r < rows; ++r) {
        const QStringList cells = {QString::number(r + 1),
                                   QStringLiteral("Крейсер%1").arg(r + 1),
                                   "5",
                                   "100.000",
                                   "25.000",
                                   "2.5",
                                   "12.5",
                                   QStringLiteral("Rx Grp=%1  [IN_ORBIT]  Fleet=F1").arg(r + 1)};
        for (int c = 0; c < kColumns; ++c) model->setItem(r, c, new QStandardItem(cells[c]));
    }
    return model;
}

class FloorWindow : public QWidget {
public:
    FloorWindow(const char* kind, int rows)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new QTableView(this);
        layout->addWidget(view);
        if (std::strcmp(kind, "table") == 0)
            view->setModel(new EmptyTable(rows, this));
        else if (std::strcmp(kind, "text") == 0)
            view->setModel(TextTable(rows, this));
        resize(622, 443);  // 630 x 470 with the frame
        exitAfterPaint_ = !qEnvironmentVariableIsEmpty("WM_EXIT_AFTER_FIRST_PAINT");
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (exitAfterPaint_) {
            exitAfterPaint_ = false;
            QTimer::singleShot(0, qApp, [] { std::_Exit(0); });
        }
    }

private:
    bool exitAfterPaint_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FloorWindow window(argc > 1 ? argv[1] : "view", argc > 2 ? std::atoi(argv[2]) : 0);
    window.show();
    return app.exec();
}
