#include "calc/fleetplan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/fleetcalc.h"
#include "calc/fleetmath.h"
#include "table/fleet.h"
#include "text/numbers.h"
#include "text/strutil.h"

using namespace fleetmath;

namespace {

const char* const kOverflowText = "Переполнение";

PlanFigure Failed(const std::string& reason)
{
    PlanFigure f;
    f.reason = reason;
    return f;
}

// The fleet speed from sums that already passed the row checks; the formula's own errors
// (U = L, the logarithm of 0 or of a negative number, an overflow) become the reason.
PlanFigure SpeedOf(double T, bool metaOn, const Sums& s, double U, double L)
{
    if (!Finite(s)) return Failed(kOverflowText);
    try {
        PlanFigure f;
        f.value = FleetSpeed(T, metaOn, s.P, s.M, U, L);
        f.ok = true;
        return f;
    } catch (const ArithmeticError& e) {
        return Failed(e.what());
    }
}

bool OutsideInt32(int64_t x)
{
    return x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max();
}

// The bounds folded the way the calculation folds them: strict comparisons from the start values.
void FoldBounds(double v, double& U, double& L)
{
    if (v < L) L = v;
    if (U < v) U = v;
}

}  // namespace

PlanInput ReadPlanInput(const CellGrid& grid, const std::string& metaText, bool metaOn)
{
    PlanInput in;
    in.metaValue = TextToFloatDef(metaText, 0);
    if (in.metaValue < 1) in.metaValue = 1;
    in.metaOn = metaOn;
    const int last = IsSummaryRow(grid) ? grid.RowCount() - 1 : grid.RowCount();
    in.rows.reserve(last > 1 ? last - 1 : 0);
    for (int row = 1; row < last; ++row) {
        PlanRowInput r;
        r.n = grid.CellInt(ColShipCount, row);
        r.m = grid.CellFloat(ColShipMass, row);
        r.d = grid.CellFloat(ColDriveMass, row);
        r.t = grid.CellFloat(ColDriveTech, row);
        r.name = grid.CellText(ColShipName, row);
        if (r.name.empty()) r.name.assign(1, '-');  // as the calculation fills it
        in.rows.push_back(std::move(r));
    }
    return in;
}

PlanTexts CopyPlanTexts(const CellGrid& grid, const std::string& metaText, bool metaOn)
{
    PlanTexts texts;
    texts.metaText = metaText;
    texts.metaOn = metaOn;
    const int last = IsSummaryRow(grid) ? grid.RowCount() - 1 : grid.RowCount();
    texts.cells.reserve(last > 1 ? 5 * static_cast<size_t>(last - 1) : 0);
    for (int row = 1; row < last; ++row)
        for (int col : {ColShipName, ColShipCount, ColShipMass, ColDriveMass, ColDriveTech})
            texts.cells.push_back(grid.Cell(col, row));
    return texts;
}

PlanInput ReadPlanInput(const PlanTexts& texts)
{
    PlanInput in;
    in.metaValue = TextToFloatDef(texts.metaText, 0);
    if (in.metaValue < 1) in.metaValue = 1;
    in.metaOn = texts.metaOn;
    // CellText, CellInt and CellFloat of the grid: spaces trimmed, not a number reads as 0.
    std::string text;
    auto trimmed = [&text](const std::string& cell) -> const std::string& {
        text = cell;
        TrimSpaces(text);
        return text;
    };
    auto real = [&](const std::string& cell) {
        double value = 0.0;
        return ParseReal(trimmed(cell), value) ? value : 0.0;
    };
    const size_t rows = texts.cells.size() / 5;
    in.rows.resize(rows);
    for (size_t r = 0; r < rows; ++r) {
        const std::string* cell = &texts.cells[5 * r];
        PlanRowInput& row = in.rows[r];
        row.name = trimmed(cell[0]);
        if (row.name.empty()) row.name.assign(1, '-');
        int32_t n = 0;
        row.n = ParseInt(trimmed(cell[1]), n) ? n : 0;
        row.m = real(cell[2]);
        row.d = real(cell[3]);
        row.t = real(cell[4]);
    }
    return in;
}

PlanFigure Difference(const PlanFigure& without, const PlanFigure& now)
{
    if (!without.ok) return without;
    if (!now.ok) return now;
    PlanFigure f;
    f.ok = true;
    f.value = without.value - now.value;
    return f;
}

FleetPlan ComputePlan(const PlanInput& input, PlanMethod method, const std::atomic<bool>* stop)
{
    const auto& rows = input.rows;
    const int R = static_cast<int>(rows.size());
    const double T = input.metaValue;
    FleetPlan plan;
    plan.exact = method == PlanMethod::Exact || (method == PlanMethod::Auto && R <= kExactPlanRows);

    // The row speeds; one beyond the double range stops the calculation of any table holding it.
    std::vector<double> speed(R, 0.0);
    std::vector<bool> speedFailed(R, false);
    int failedSpeeds = 0, failedSpeedRow = -1;
    for (int k = 0; k < R; ++k) {
        try {
            speed[k] = RowSpeed(rows[k].m, rows[k].d, rows[k].t);
        } catch (const ArithmeticError&) {
            speedFailed[k] = true;
            if (failedSpeeds++ == 0) failedSpeedRow = k;
        }
    }

    // Prefix states of the whole table: sums before row k, bounds and ship totals after it.
    std::vector<Sums> pre(R + 1);
    std::vector<double> preU(R + 1, 0.0), preL(R + 1, kLowerBoundStart);
    std::vector<int64_t> totalN(R);
    std::vector<bool> preNFailed(R + 1, false);
    int64_t N = 0;
    for (int k = 0; k < R; ++k) {
        pre[k + 1] = pre[k];
        if (rows[k].n > 0) AddRowUnchecked(pre[k + 1], rows[k].n, rows[k].m, rows[k].d, rows[k].t);
        preU[k + 1] = preU[k];
        preL[k + 1] = preL[k];
        if (!speedFailed[k]) FoldBounds(speed[k], preU[k + 1], preL[k + 1]);
        N += rows[k].n;
        totalN[k] = N;
        preNFailed[k + 1] = preNFailed[k] || OutsideInt32(N);
    }
    // Suffix bounds and the extremes of the running ship total after row k.
    std::vector<double> sufU(R + 1, 0.0), sufL(R + 1, kLowerBoundStart);
    std::vector<int64_t> sufNMax(R + 1, std::numeric_limits<int64_t>::min());
    std::vector<int64_t> sufNMin(R + 1, std::numeric_limits<int64_t>::max());
    for (int k = R - 1; k >= 0; --k) {
        sufU[k] = sufU[k + 1];
        sufL[k] = sufL[k + 1];
        if (!speedFailed[k]) FoldBounds(speed[k], sufU[k], sufL[k]);
        sufNMax[k] = std::max(sufNMax[k + 1], totalN[k]);
        sufNMin[k] = std::min(sufNMin[k + 1], totalN[k]);
    }

    const bool rowsFailed = failedSpeeds > 0 || preNFailed[R];
    plan.upper = preU[R];
    plan.lower = preL[R];
    plan.now = rowsFailed ? Failed(kOverflowText) : SpeedOf(T, input.metaOn, pre[R], preU[R], preL[R]);

    // The sums without each counted row; a row of count <= 0 adds nothing to them.
    std::vector<Sums> without(R);
    std::vector<int> lanes;
    for (int k = 0; k < R; ++k) {
        if (rows[k].n > 0)
            lanes.push_back(k);
        else
            without[k] = pre[R];
    }
    const int C = static_cast<int>(lanes.size());
    if (plan.exact) {
        // Each counted row's lane starts from the sums before it and takes every later counted row
        // in order, rounded as the calculation rounds: lane j after counted row q holds the
        // calculation's sums for the table without row lanes[j].
        std::vector<double> laneM(C), laneD(C), laneP(C);
        for (int j = 0; j < C; ++j) {
            laneM[j] = pre[lanes[j]].M;
            laneD[j] = pre[lanes[j]].D;
            laneP[j] = pre[lanes[j]].P;
        }
        for (int q = 1; q < C; ++q) {
            if (stop && (q & 63) == 0 && stop->load(std::memory_order_relaxed)) return {};
            const PlanRowInput& r = rows[lanes[q]];
            const Ext nd = static_cast<Ext>(r.n) * r.d;
            const Ext nm = static_cast<Ext>(r.n) * r.m;
            for (int j = 0; j < q; ++j) {
                laneD[j] = static_cast<double>(Ext{laneD[j]} + nd);
                laneM[j] = static_cast<double>(Ext{laneM[j]} + nm);
            }
            if (r.n == 1) {
                const Ext inc = static_cast<Ext>(r.d) * static_cast<Ext>(r.t);
                for (int j = 0; j < q; ++j) laneP[j] = static_cast<double>(Ext{laneP[j]} + inc);
            } else {
                for (int j = 0; j < q; ++j)
                    if (std::isfinite(laneP[j])) laneP[j] = AddPerShipFast(laneP[j], r.d, r.t, r.n);
            }
        }
        for (int j = 0; j < C; ++j) without[lanes[j]] = Sums{laneM[j], laneD[j], laneP[j]};
    } else {
        // The sums before the row plus the rest of the table summed in extended precision, with P's
        // increments as the whole table's run made them (their per-ship rounding included).
        Ext restM = 0, restD = 0, restP = 0;
        for (int q = C - 1; q >= 0; --q) {
            const int k = lanes[q];
            without[k] = Sums{static_cast<double>(Ext{pre[k].M} + restM), static_cast<double>(Ext{pre[k].D} + restD),
                              static_cast<double>(Ext{pre[k].P} + restP)};
            const PlanRowInput& r = rows[k];
            restM += static_cast<Ext>(r.n) * r.m;
            restD += static_cast<Ext>(r.n) * r.d;
            Ext stepP = Ext{pre[k + 1].P} - pre[k].P;
            if (!std::isfinite(stepP)) stepP = static_cast<Ext>(r.n) * (static_cast<Ext>(r.d) * r.t);
            restP += stepP;
        }
    }

    plan.rows.resize(R);
    double best = 0;
    for (int i = 0; i < R; ++i) {
        if (stop && (i & 1023) == 0 && stop->load(std::memory_order_relaxed)) return {};
        PlanRow& out = plan.rows[i];
        out.row = i + 1;
        out.name = rows[i].name;
        out.count = rows[i].n;
        out.shipSpeed = speedFailed[i] ? Failed(kOverflowText) : PlanFigure{true, speed[i], {}};

        const bool speedError = failedSpeeds > 1 || (failedSpeeds == 1 && failedSpeedRow != i);
        const int64_t n = rows[i].n;
        const bool countError =
            preNFailed[i] || (i + 1 < R && (OutsideInt32(sufNMax[i + 1] - n) || OutsideInt32(sufNMin[i + 1] - n)));
        if (speedError || countError) {
            out.without = Failed(kOverflowText);
            continue;
        }
        double U = preU[i], L = preL[i];
        FoldBounds(sufU[i + 1], U, L);
        FoldBounds(sufL[i + 1], U, L);
        out.without = SpeedOf(T, input.metaOn, without[i], U, L);
        if (plan.now.ok && out.without.ok && out.without.value - plan.now.value > best) {
            best = out.without.value - plan.now.value;
            plan.holdingBack = i;
        }
    }

    std::vector<double> values;
    for (int v = 1; v <= 10; ++v) values.push_back(v);
    if (std::find(values.begin(), values.end(), T) == values.end())
        values.insert(std::upper_bound(values.begin(), values.end(), T), T);
    for (double v : values) {
        PlanMeta m;
        m.value = v;
        m.current = v == T;
        m.speed = rowsFailed ? Failed(kOverflowText) : SpeedOf(v, true, pre[R], preU[R], preL[R]);
        plan.meta.push_back(m);
    }
    return plan;
}
