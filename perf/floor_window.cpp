// The start-up floor: a bare Widgets window of the main window's size holding a table view,
// nothing else. With WM_EXIT_AFTER_FIRST_PAINT set it ends right after its first paint, as the
// program does, so both can be measured to the same point.
// Usage: perf_floor_window [ROWS]
// Without ROWS the view is empty and draws no text at all. With ROWS it shows a model of ROWS
// rows of eight texts like the program's table: the same text on screen, Qt's own way.
#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>

namespace {
class FloorWindow : public QWidget {
public:
    explicit FloorWindow(int rows)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new QTableView(this);
        layout->addWidget(view);
        if (rows > 0) {
            auto* model = new QStandardItemModel(rows, 8, this);
            model->setHorizontalHeaderLabels(
                {"N", "NameShip", "Count", "MassShip", "MassDrive", "TechDrive", "Speed", "Text"});
            for (int r = 0; r < rows; ++r) {
                const QStringList cells = {QString::number(r + 1), QStringLiteral("Крейсер%1").arg(r + 1), "5",
                                           "100.000", "25.000", "2.5", "12.5",
                                           QStringLiteral("Rx Grp=%1  [IN_ORBIT]  Fleet=F1").arg(r + 1)};
                for (int c = 0; c < 8; ++c)
                    model->setItem(r, c, new QStandardItem(cells[c]));
            }
            view->setModel(model);
        }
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
    FloorWindow window(argc > 1 ? std::atoi(argv[1]) : 0);
    window.show();
    return app.exec();
}
