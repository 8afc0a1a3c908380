// The planning page beside the calculation: the fleet speed now, the fleet speed without each row
// (the row that holds the fleet back marked), the fleet speed for the metatechnology values 1..10,
// and a picture of each. It reads the table and the two controls and writes nothing. A large table
// is computed on a worker thread; the page says so until the figures are in.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "calc/fleetplan.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class CellGrid;
class GridModel;

// Up to this many data rows the page computes at once on the window's thread; above it a worker does.
inline constexpr int kPlanRowsOnWindowThread = 300;

// The figures as the speed field writes them, or "-" for an arithmetic error.
QString PlanFigureText(const PlanFigure& f);
// What a reader hears on coming to the page: the fleet speed now and the row that holds it back.
QString PlanSummary(const FleetPlan& plan);

// Rows: number, name, count, ship speed, fleet speed without the row, difference, note.
class PlanRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetPlan(std::shared_ptr<const FleetPlan> plan);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const FleetPlan> plan_;
};

// Metatechnology value, fleet speed, note.
class PlanMetaModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetPlan(std::shared_ptr<const FleetPlan> plan);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const FleetPlan> plan_;
};

// The rows' own speeds as bars with the fleet speed as a line across them.
class SpeedBars : public QWidget {
public:
    explicit SpeedBars(QWidget* parent = nullptr);
    void SetPlan(std::shared_ptr<const FleetPlan> plan);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const FleetPlan> plan_;
};

// The fleet speed over the metatechnology values, the current one marked.
class MetaCurve : public QWidget {
public:
    explicit MetaCurve(QWidget* parent = nullptr);
    void SetPlan(std::shared_ptr<const FleetPlan> plan);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const FleetPlan> plan_;
};

class PlanPage : public QWidget {
    Q_OBJECT
public:
    // What the page reads: the table and the two metatechnology controls, each time it updates.
    struct Source {
        std::function<const CellGrid&()> grid;
        std::function<std::string()> metaText;  // cp1251
        std::function<bool()> metaOn;
    };
    explicit PlanPage(Source source, QWidget* parent = nullptr);
    ~PlanPage() override;

    QLabel* speedNowLabel;
    QLabel* noteLabel;  // "Считаю…" while a worker computes
    QTableView* rowsTable;
    QTableView* metaTable;
    SpeedBars* bars;
    MetaCurve* curve;

    // The figures shown (none before the first update).
    std::shared_ptr<const FleetPlan> Plan() const { return plan_; }
    bool Pending() const { return dirty_ || running_ != nullptr; }
    // What the last figures shown cost the window's thread (reading the table, and computing them
    // when it did, and showing them), in nanoseconds; the worker's time is not in it.
    qint64 WindowThreadNs() const { return windowNs_; }

public slots:
    // The table or a control changed: the page reads them again once the window is idle, and only
    // while it is shown.
    void Invalidate();
    // Reads and computes now (a large table: starts the worker, stopping one that runs).
    void Update();

signals:
    void planShown();  // new figures are on the page

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Job;
    void Show(std::shared_ptr<const FleetPlan> plan);
    void StopWorker();

    Source source_;
    PlanRowsModel* rowsModel_;
    PlanMetaModel* metaModel_;
    std::shared_ptr<const FleetPlan> plan_;
    bool dirty_ = true;
    bool queued_ = false;
    std::shared_ptr<Job> running_;
    qint64 windowNs_ = 0;
};

// Adds the planning page to the notebook; it is built when it is first shown, and follows every
// change of the grid's model and the two controls from then on. Ctrl+Tab and Ctrl+Shift+Tab on
// `window` switch the notebook's pages.
void AddPlanPage(QWidget* window, QTabWidget* notebook, GridModel* model, QLineEdit* metaField, QCheckBox* metaBox);
