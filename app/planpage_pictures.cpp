// The planning page's pictures (SpeedBars, MetaCurve): solid fills on whole device pixels and
// 1-pixel cosmetic lines, in palette colours.
#include "app/planpage.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/bevel.h"

namespace {

// The range a picture spans: from the lower of 0 and L to the highest speed drawn.
struct Span {
    double low = 0, high = 1;
    double Y(double v, const QRectF& r) const { return r.bottom() - (v - low) / (high - low) * r.height(); }
};

Span SpanOf(double low, double high)
{
    Span s;
    s.low = std::min(0.0, low);
    s.high = std::max(high, s.low);
    if (!(s.high > s.low) || !std::isfinite(s.high - s.low)) s.high = s.low + 1;
    return s;
}

// The sunken frame of a picture with its face in the palette's base colour; returns the inside.
QRect DrawFrame(QPainter& p, const QWidget* w)
{
    const QRect outer = w->rect();
    DrawWinPanel(p, outer, w->palette(), true);
    const QRect inside = outer.adjusted(2, 2, -2, -2);
    p.fillRect(inside, w->palette().color(QPalette::Base));
    return inside.adjusted(3, 3, -3, -3);
}

}  // namespace

SpeedBars::SpeedBars(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("planBars"));
    setMinimumHeight(80);
}

void SpeedBars::SetPlan(std::shared_ptr<const FleetPlan> plan)
{
    plan_ = std::move(plan);
    update();
}

void SpeedBars::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect area = DrawFrame(p, this);
    if (!plan_ || plan_->rows.empty() || area.width() <= 0 || area.height() <= 0) return;
    const QPalette& pal = palette();
    const DevicePixels px(p);
    double high = plan_->upper;
    if (plan_->now.ok) high = std::max(high, plan_->now.value);
    const Span span = SpanOf(plan_->lower, high);
    const QRectF r(area);
    const int n = static_cast<int>(plan_->rows.size());
    const int x0 = px.X(r.left()), x1 = px.X(r.right());
    const int columns = std::max(1, x1 - x0);
    const int zero = px.Y(span.Y(0, r));
    // One bar per row while they fit with a gap; beyond that each device column shows the fastest
    // and slowest row it covers.
    const double perRow = static_cast<double>(columns) / n;
    for (int c = 0; c < std::min(n, columns); ++c) {
        const int first = perRow >= 1 ? c : static_cast<int>(static_cast<int64_t>(c) * n / columns);
        const int last =
            perRow >= 1 ? c : std::max(first, static_cast<int>(static_cast<int64_t>(c + 1) * n / columns) - 1);
        double lo = 0, hi = 0;
        bool marked = false;
        for (int i = first; i <= last; ++i) {
            const PlanFigure& s = plan_->rows[static_cast<size_t>(i)].shipSpeed;
            if (!s.ok) continue;
            lo = std::min(lo, s.value);
            hi = std::max(hi, s.value);
            marked = marked || i == plan_->holdingBack;
        }
        const int left = perRow >= 1 ? x0 + static_cast<int>(std::lround(c * perRow)) : x0 + c;
        int right = perRow >= 1 ? x0 + static_cast<int>(std::lround((c + 1) * perRow)) : left + 1;
        if (perRow >= 3) right -= std::max(1, static_cast<int>(perRow / 4));  // a gap between bars
        const int top = px.Y(span.Y(hi, r)), bottom = px.Y(span.Y(lo, r));
        const QColor color = marked ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid);
        px.Fill(p, left, std::min(top, zero - 1), std::max(right, left + 1), std::max(bottom, zero), color);
    }
    if (plan_->now.ok) {
        const int y = px.Y(span.Y(plan_->now.value, r));
        px.HLine(p, std::min(y, px.Y(r.bottom()) - 1), r.left(), r.right(), pal.color(QPalette::Text));
    }
}

MetaCurve::MetaCurve(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("planCurve"));
    setMinimumHeight(80);
}

void MetaCurve::SetPlan(std::shared_ptr<const FleetPlan> plan)
{
    plan_ = std::move(plan);
    update();
}

void MetaCurve::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect area = DrawFrame(p, this);
    if (!plan_ || plan_->meta.empty() || area.width() <= 0 || area.height() <= 0) return;
    const QPalette& pal = palette();
    const DevicePixels px(p);
    double low = plan_->lower, high = plan_->upper;
    for (const PlanMeta& m : plan_->meta)
        if (m.speed.ok) low = std::min(low, m.speed.value), high = std::max(high, m.speed.value);
    const Span span = SpanOf(low, high);
    const QRectF r(area.adjusted(2, 2, -2, -2));  // room for the points' marks
    const double first = plan_->meta.front().value, last = std::max(plan_->meta.back().value, first + 1);
    auto X = [&](double v) { return r.left() + (v - first) / (last - first) * r.width(); };

    // The metatechnology's ceiling U as a line, the curve in the text colour over it.
    px.HLine(p, std::min(px.Y(span.Y(plan_->upper, r)), px.Y(r.bottom()) - 1), r.left(), r.right(),
             pal.color(QPalette::Mid));
    QPen pen(pal.color(QPalette::Text), 0);  // cosmetic: one device pixel at every scale
    p.setPen(pen);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPointF previous;
    bool havePrevious = false;
    for (const PlanMeta& m : plan_->meta) {
        if (!m.speed.ok) {
            havePrevious = false;
            continue;
        }
        const QPointF point(X(m.value), span.Y(m.speed.value, r));
        if (havePrevious) p.drawLine(previous, point);
        previous = point;
        havePrevious = true;
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    const int dot = std::max(2, px.LineWidth() * 2);
    for (const PlanMeta& m : plan_->meta) {
        if (!m.speed.ok) continue;
        const int x = px.X(X(m.value)), y = px.Y(span.Y(m.speed.value, r));
        const int size = m.current ? dot * 2 : dot;
        px.Fill(p, x - size, y - size, x + size + 1, y + size + 1,
                m.current ? pal.color(QPalette::Highlight) : pal.color(QPalette::Text));
    }
}
