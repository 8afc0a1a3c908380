/*
 * Turns a computed FleetPlan into two tables, two pictures, a label and a spoken summary, and
 * decides when to compute it again. A change of the grid or the controls reaches Invalidate, which
 * marks the page dirty and queues one Update. Update computes a small table on the spot and hands
 * a larger one to a worker. Both paths end in Show, which gives one immutable plan to the models
 * and pictures and then emits planShown. dirty_, queued_ and running_ belong to the window's
 * thread; a worker touches only its own Job. AddPlanPage builds the page on the tab's first visit
 * and wires the signals, focus and shortcuts.
 */
#include "app/planpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/accessibility.h"
#include "app/gridmodel.h"
#include "app/qtext.h"
#include "text/numbers.h"

namespace {

const QString kHoldsBack = QStringLiteral("держит флот");
const QString kCurrent = QStringLiteral("текущее");
const QString kComputing = QStringLiteral("Считаю…");

QString Fixed(double x) { return FromCp(FixedText(x, 3)); }

// The reason is UTF-8, unlike the row names, which go through FromCp. A good figure gives an empty
// string.
QString Reason(const PlanFigure& f) { return f.ok ? QString() : QString::fromUtf8(f.reason.c_str()); }

// The row height comes from the font once, so no row is measured, and wrapping is off to match it.
// With tab navigation off, Tab leaves the table instead of walking its cells.
QTableView* MakeTable(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setTabKeyNavigation(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setHighlightSections(false);
    view->setWordWrap(false);
    return view;
}

}  // namespace

QString PlanFigureText(const PlanFigure& f) { return f.ok ? Fixed(f.value) : QStringLiteral("-"); }

QString PlanSummary(const FleetPlan& plan)
{
    QString text = QStringLiteral("План: скорость флота ") + PlanFigureText(plan.now);
    if (!plan.now.ok) text += QStringLiteral(" (") + Reason(plan.now) + QLatin1Char(')');
    // holdingBack is an index into rows, and a negative one means no row is marked. The number
    // spoken is r.row, the row's own number, not this index.
    if (plan.holdingBack >= 0 && plan.holdingBack < static_cast<int>(plan.rows.size())) {
        const PlanRow& r = plan.rows[static_cast<size_t>(plan.holdingBack)];
        // The number fills %1 first; the name and the figure then fill %2 and %3 in a single pass,
        // so a name that itself contains "%3" is left as typed.
        text += QStringLiteral("; держит флот строка %1, %2; без неё %3")
                    .arg(r.row)
                    .arg(FromCp(r.name), PlanFigureText(r.without));
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Models

void PlanRowsModel::SetPlan(std::shared_ptr<const FleetPlan> plan)
{
    // The plan is swapped between the two reset calls, so no view reads old indexes against new
    // rows. A reset also drops the view's current cell, which is why PlanPage::Show sets it again
    // afterwards.
    beginResetModel();
    plan_ = std::move(plan);
    endResetModel();
}

int PlanRowsModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent has no rows: the table is flat, with no children under its cells.
    return parent.isValid() || !plan_ ? 0 : static_cast<int>(plan_->rows.size());
}

// The 7 must agree with the captions in headerData, the cases in data and the width samples in the
// PlanPage constructor.
int PlanRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 7; }

QVariant PlanRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const captions[] = {"N",          "Корабль", "Кол-во",    "Корабль, V",
                                           "Без строки", "Разница", "Примечание"};
    return section >= 0 && section < 7 ? QString::fromUtf8(captions[section]) : QVariant();
}

QVariant PlanRowsModel::data(const QModelIndex& index, int role) const
{
    if (!plan_ || !index.isValid() || index.row() >= static_cast<int>(plan_->rows.size())) return {};
    const PlanRow& r = plan_->rows[static_cast<size_t>(index.row())];
    // With no row holding the fleet back the index is negative and matches no row.
    const bool marked = index.row() == plan_->holdingBack;
    if (role == Qt::FontRole && marked) {
        // Only the bold attribute is set; the delegate takes the rest, family and size, from the
        // view's font.
        QFont f;
        f.setBold(true);
        return f;
    }
    if (role == Qt::TextAlignmentRole)
        return index.column() == 1 || index.column() == 6 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                          : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // A screen reader gets the same text as the one painted.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    switch (index.column()) {
        case 0: return QString::number(r.row);
        case 1: return FromCp(r.name);
        case 2: return QString::number(r.count);
        case 3: return PlanFigureText(r.shipSpeed);
        case 4: return PlanFigureText(r.without);
        // The minus comes with the number, the plus is added here: 2.5 reads "+2.500", and zero
        // has no sign. If either speed could not be calculated there is no difference, only "-".
        case 5: {
            const PlanFigure d = Difference(r.without, plan_->now);
            if (!d.ok) return QStringLiteral("-");
            const QString text = Fixed(d.value);
            return d.value > 0 ? QLatin1Char('+') + text : text;
        }
        // An error outranks the mark: the ship's own speed first, then the speed without the row.
        // A marked row with such an error shows the reason here and is still bold.
        case 6: {
            if (!r.shipSpeed.ok) return Reason(r.shipSpeed);
            if (!r.without.ok) return Reason(r.without);
            return marked ? kHoldsBack : QString();
        }
    }
    return {};
}

void PlanMetaModel::SetPlan(std::shared_ptr<const FleetPlan> plan)
{
    beginResetModel();
    plan_ = std::move(plan);
    endResetModel();
}

int PlanMetaModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !plan_ ? 0 : static_cast<int>(plan_->meta.size());
}

int PlanMetaModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant PlanMetaModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const captions[] = {"Мета", "Флот, V", "Примечание"};
    return section >= 0 && section < 3 ? QString::fromUtf8(captions[section]) : QVariant();
}

QVariant PlanMetaModel::data(const QModelIndex& index, int role) const
{
    if (!plan_ || !index.isValid() || index.row() >= static_cast<int>(plan_->meta.size())) return {};
    const PlanMeta& m = plan_->meta[static_cast<size_t>(index.row())];
    if (role == Qt::FontRole && m.current) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (role == Qt::TextAlignmentRole)
        return index.column() == 2 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    switch (index.column()) {
        // A whole value is written without decimals, 7 as "7", while 7.5 becomes "7.500".
        case 0: return m.value == std::floor(m.value) ? QString::number(static_cast<int>(m.value)) : Fixed(m.value);
        case 1: return PlanFigureText(m.speed);
        case 2: {
            // The current value with a failed speed carries both parts, "текущее, " and then the
            // reason.
            QString note = m.current ? kCurrent : QString();
            if (!m.speed.ok) note = note.isEmpty() ? Reason(m.speed) : note + QStringLiteral(", ") + Reason(m.speed);
            return note;
        }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// The page

struct PlanPage::Job {
    // The page, the worker's function and the finished handler share the job, so its texts and
    // result stay alive when the page lets go of it first. The flag is atomic because the window's
    // thread sets it while the worker reads it.
    std::atomic<bool> stop{false};
    PlanTexts texts;
    // Written by the worker, and read by the window's thread only after the thread's finished
    // signal.
    FleetPlan result;
    // A plain pointer to a thread without a parent: whoever takes the job out of running_ must
    // also arrange the thread's deletion.
    QThread* thread = nullptr;
};

// Nothing is computed here. dirty_ starts true, so the first showEvent asks for the figures.
PlanPage::PlanPage(Source source, QWidget* parent) : QWidget(parent), source_(std::move(source))
{
    setObjectName(QStringLiteral("planView"));
    rowsModel_ = new PlanRowsModel(this);
    metaModel_ = new PlanMetaModel(this);

    speedNowLabel = new QLabel(this);
    speedNowLabel->setObjectName(QStringLiteral("planSpeedNow"));
    noteLabel = new QLabel(this);
    noteLabel->setObjectName(QStringLiteral("planNote"));
    rowsTable = MakeTable(this, "planRows", rowsModel_);
    metaTable = MakeTable(this, "planMeta", metaModel_);
    bars = new SpeedBars(this);
    curve = new MetaCurve(this);

    // Widths from the caption and a typical figure, never from the contents: a table of 100,000
    // rows would be measured row by row.
    auto fit = [](QTableView* view, std::initializer_list<const char*> samples) {
        const QFontMetrics cells = view->fontMetrics();
        const QFontMetrics captions = view->horizontalHeader()->fontMetrics();
        int c = 0;
        // The samples stand in column order; c walks the columns beside them. Each column gets the
        // wider of sample and caption, plus 12 pixels of margin.
        for (const char* sample : samples) {
            const QString caption = view->model()->headerData(c, Qt::Horizontal).toString();
            const int text =
                std::max(cells.horizontalAdvance(QString::fromUtf8(sample)), captions.horizontalAdvance(caption));
            view->setColumnWidth(c++, text + 12);
        }
    };
    fit(rowsTable, {"000", "Корабль--", "0000", "000.000", "000.000", "+00.000", "держит флот"});
    fit(metaTable, {"00", "000.000", "текущее"});
    rowsTable->horizontalHeader()->setStretchLastSection(true);
    metaTable->horizontalHeader()->setStretchLastSection(true);

    auto* top = new QHBoxLayout;
    top->addWidget(speedNowLabel);
    top->addStretch(1);
    top->addWidget(noteLabel);
    auto* grid = new QGridLayout;
    grid->addWidget(rowsTable, 0, 0);
    grid->addWidget(metaTable, 0, 1);
    grid->addWidget(bars, 1, 0);
    grid->addWidget(curve, 1, 1);
    grid->setColumnStretch(0, 5);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(0, 1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->addLayout(top);
    page->addLayout(grid, 1);

    a11y::Name(rowsTable, QStringLiteral("Скорость флота без строки"));
    a11y::Name(metaTable, QStringLiteral("Скорость флота по метатехнологии"));
    a11y::Name(bars, QStringLiteral("Скорости кораблей и скорость флота"));
    a11y::Name(curve, QStringLiteral("Скорость флота по метатехнологии, кривая"));
    speedNowLabel->setText(QStringLiteral("Скорость флота: ") + kComputing);
}

PlanPage::~PlanPage() { StopWorker(); }

// Blocks until the worker sees the flag and ends, since a running QThread must not be deleted. A
// finished call already queued for the page then finds running_ changed and does nothing.
void PlanPage::StopWorker()
{
    if (!running_) return;
    running_->stop = true;
    running_->thread->wait();
    delete running_->thread;
    running_.reset();
}

void PlanPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Changes made while the page was hidden only set dirty_; they are caught up with here.
    if (dirty_) Invalidate();
}

void PlanPage::Invalidate()
{
    // A hidden page only remembers the change. For a visible one queued_ folds a burst into one
    // update: fifty signals before the event loop turns give one timer shot.
    dirty_ = true;
    if (!isVisible() || queued_) return;
    queued_ = true;
    QTimer::singleShot(0, this, [this] {
        queued_ = false;
        // While a worker runs, the change waits for it: a long paste then reads the table once per
        // worker, not once per slice.
        if (dirty_ && isVisible() && !running_) Update();
    });
}

void PlanPage::Update()
{
    QElapsedTimer clock;
    clock.start();
    // Cleared before the reading, so a change that comes while a worker computes marks the page
    // again.
    dirty_ = false;
    const CellGrid& grid = source_.grid();
    // One row of the grid is not counted as data: 301 rows are computed here, 302 go to a worker.
    if (grid.RowCount() - 1 <= kPlanRowsOnWindowThread) {
        // An older worker must be gone first, or its figures would later replace these newer ones.
        StopWorker();
        Show(std::make_shared<const FleetPlan>(ComputePlan(ReadPlanInput(grid, source_.metaText(), source_.metaOn()))));
        windowNs_ = clock.nsecsElapsed();
        return;
    }
    // The worker gets a copy of the texts and reads them itself: copying costs the window's
    // thread a fraction of reading the numbers.
    auto job = std::make_shared<Job>();
    job->texts = CopyPlanTexts(grid, source_.metaText(), source_.metaOn());
    // A newer table replaces the one being computed: the old worker stops at its next check.
    if (running_) {
        // Unlike StopWorker this does not wait, so the window keeps responding. The old thread
        // runs out by itself, holding its own job.
        running_->stop = true;
        QThread* old = running_->thread;
        if (old->isFinished())
            old->deleteLater();
        else
            connect(old, &QThread::finished, old, &QObject::deleteLater);
        running_.reset();
    }
    noteLabel->setText(kComputing);
    job->thread =
        QThread::create([job] { job->result = ComputePlan(ReadPlanInput(job->texts), PlanMethod::Auto, &job->stop); });
    running_ = job;
    // The window's time up to here is kept and the time to show the result added later: 2 ms of
    // copying and 5 ms of showing give 7 ms, however long the worker took.
    const qint64 startNs = clock.nsecsElapsed();
    // With the page as context, the handler runs on the window's thread and is dropped if the page
    // is destroyed. A job that is no longer running_ was replaced or stopped, and its result is
    // ignored.
    connect(job->thread, &QThread::finished, this, [this, job, startNs] {
        if (running_ != job) return;
        QElapsedTimer showClock;
        showClock.start();
        job->thread->deleteLater();
        running_.reset();
        if (dirty_ && isVisible()) {  // the table changed meanwhile: these figures are stale
            Update();
            return;
        }
        // A page hidden with a change pending comes here too: it takes these figures, and dirty_
        // stays set for the next showEvent.
        Show(std::make_shared<const FleetPlan>(std::move(job->result)));
        windowNs_ = startNs + showClock.nsecsElapsed();
    });
    // Started only after finished is connected, so even a very short run is noticed.
    job->thread->start(QThread::LowPriority);
}

void PlanPage::Show(std::shared_ptr<const FleetPlan> plan)
{
    plan_ = std::move(plan);
    rowsModel_->SetPlan(plan_);
    metaModel_->SetPlan(plan_);
    bars->SetPlan(plan_);
    curve->SetPlan(plan_);
    QString now = QStringLiteral("Скорость флота: ") + PlanFigureText(plan_->now);
    if (!plan_->now.ok) now += QStringLiteral(" (") + Reason(plan_->now) + QLatin1Char(')');
    speedNowLabel->setText(now);
    a11y::Name(speedNowLabel, now);
    noteLabel->setText(plan_->exact ? QString() : QStringLiteral("Без строки: с точностью до 0.001"));
    // A reader coming to the table lands on the row that holds the fleet back, or on the first.
    if (!plan_->rows.empty()) {
        // No row held back gives -1, and max turns it into the first row.
        const QModelIndex row = rowsModel_->index(std::max(plan_->holdingBack, 0), 0);
        rowsTable->setCurrentIndex(row);
        rowsTable->scrollTo(row);
    }
    // Emitted last, so a listener that reads Plan() gets the new figures.
    emit planShown();
}

// ---------------------------------------------------------------------------------------------

void AddPlanPage(QWidget* window, QTabWidget* notebook, GridModel* model, QLineEdit* metaField, QCheckBox* metaBox)
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("planPage"));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // The handler below compares against this index for good, so no tab may be inserted before
    // this one or moved across it.
    const int index = notebook->addTab(holder, QStringLiteral("План"));

    // The widget that had the focus on the first page gets it back there.
    auto lastFocus = std::make_shared<QPointer<QWidget>>();
    // Held by pointer because the handler keeps const copies of what it captures, and this must
    // change from one call to the next.
    auto waitingTell = std::make_shared<QMetaObject::Connection>();  // a summary waiting for figures
    QObject::connect(notebook, &QTabWidget::currentChanged, holder, [=](int current) {
        if (current != index) {
            if (*lastFocus) (*lastFocus)->setFocus(Qt::TabFocusReason);
            return;
        }
        QWidget* focused = QApplication::focusWidget();
        // Only a widget outside this tab is remembered, so the page's own table never becomes the
        // place to return to.
        if (focused && !holder->isAncestorOf(focused)) *lastFocus = focused;
        auto* page = holder->findChild<PlanPage*>();
        if (!page) {
            // The readers hold plain pointers, so the model and both controls must be alive
            // whenever the page updates.
            PlanPage::Source source{[model]() -> const CellGrid& { return model->Grid(); },
                                    [metaField] { return ToCp(metaField->text()); },
                                    [metaBox] { return metaBox->isChecked(); }};
            page = new PlanPage(std::move(source), holder);
            layout->addWidget(page);
            QObject::connect(model, &QAbstractItemModel::dataChanged, page, &PlanPage::Invalidate);
            QObject::connect(model, &QAbstractItemModel::rowsInserted, page, &PlanPage::Invalidate);
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, page, &PlanPage::Invalidate);
            QObject::connect(model, &QAbstractItemModel::modelReset, page, &PlanPage::Invalidate);
            QObject::connect(model, &QAbstractItemModel::layoutChanged, page, &PlanPage::Invalidate);
            QObject::connect(model, &QAbstractItemModel::headerDataChanged, page, &PlanPage::Invalidate);
            QObject::connect(metaField, &QLineEdit::textChanged, page, &PlanPage::Invalidate);
            QObject::connect(metaBox, &QCheckBox::toggled, page, &PlanPage::Invalidate);
            // The holder is already on screen, and a child added now is not visible until shown;
            // the table can then take the focus below.
            page->show();
        }
        page->rowsTable->setFocus(Qt::TabFocusReason);
        // The focused cell alone says nothing of the fleet: a reader hears the page's figures once
        // they are in, unless the player has left the page by then.
        auto tell = [notebook, index, page] {
            if (notebook->currentIndex() == index && page->Plan()) a11y::Announce(PlanSummary(*page->Plan()));
        };
        // Leaving and coming back before the figures are in would otherwise leave two summaries
        // waiting, and both would be spoken.
        QObject::disconnect(*waitingTell);
        if (page->Pending())
            *waitingTell = QObject::connect(page, &PlanPage::planShown, page, tell, Qt::SingleShotConnection);
        else
            tell();
    });

    auto step = [notebook](int by) {
        // Adding count keeps the remainder from going negative: with two tabs, a step back from 0
        // is (0 - 1 + 2) % 2 = 1.
        notebook->setCurrentIndex((notebook->currentIndex() + by + notebook->count()) % notebook->count());
    };
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), window);
    QObject::connect(next, &QShortcut::activated, notebook, [step] { step(1); });
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), window);
    QObject::connect(previous, &QShortcut::activated, notebook, [step] { step(-1); });
    // Shift+Tab may arrive as Backtab instead of Tab, so the backward step is bound to both.
    auto* backtab = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), window);
    QObject::connect(backtab, &QShortcut::activated, notebook, [step] { step(-1); });
}
