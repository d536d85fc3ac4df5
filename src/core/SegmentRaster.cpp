#include "SegmentRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double centreBias = 1.0 / 64.0;

struct Interval {
    double lo = 1.0;
    double hi = 0.0; // empty while lo > hi
    bool empty() const { return lo > hi; }
    void unite(const Interval &o)
    {
        if (o.empty())
            return;
        if (empty()) {
            *this = o;
            return;
        }
        lo = std::min(lo, o.lo);
        hi = std::max(hi, o.hi);
    }
};

// The x values of row y that lie within r of the point (cx, cy).
Interval discRow(double cx, double cy, double r, double y)
{
    const double dy = y - cy;
    const double h = r * r - dy * dy;
    if (h < 0)
        return {};
    const double s = std::sqrt(h);
    return {cx - s, cx + s};
}

// The x values of row y whose projection falls on the segment and whose
// distance from its line is at most r, worked out once per segment.
class SegmentBody {
public:
    SegmentBody(double ax, double ay, double bx, double by, double r)
        : dx_(bx - ax), dy_(by - ay), lengthSquared_(dx_ * dx_ + dy_ * dy_),
          reach_(r * std::sqrt(lengthSquared_)), alongBase_(-ax * dx_ - ay * dy_),
          acrossBase_(-ax * dy_ + ay * dx_)
    {}

    Interval row(double y) const
    {
        // along(x) = dx x + alongBase + y dy must lie in [0, length²];
        // across(x) = dy x + acrossBase - y dx in [-reach, reach].
        const Interval along = solve(dx_, alongBase_ + y * dy_, 0, lengthSquared_);
        const Interval across = solve(dy_, acrossBase_ - y * dx_, -reach_, reach_);
        return {std::max(along.lo, across.lo), std::min(along.hi, across.hi)};
    }

private:
    // The x values where coef * x + rest lies in [lo, hi].
    static Interval solve(double coef, double rest, double lo, double hi)
    {
        if (coef == 0)
            return rest >= lo && rest <= hi ? Interval{-INFINITY, INFINITY} : Interval{};
        const double a = (lo - rest) / coef;
        const double b = (hi - rest) / coef;
        return a <= b ? Interval{a, b} : Interval{b, a};
    }

    double dx_, dy_, lengthSquared_, reach_, alongBase_, acrossBase_;
};

} // namespace

void rasterizeThinLine(QPoint a, QPoint b, const QRect &clip, const SpanSink &sink)
{
    const qint64 dx = qint64(b.x()) - a.x();
    const qint64 dy = qint64(b.y()) - a.y();
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const qint64 steps = xMajor ? std::llabs(dx) : std::llabs(dy);
    // Only the steps whose major coordinate lies inside the clip can paint.
    const qint64 start = xMajor ? a.x() : a.y();
    const qint64 lowEdge = xMajor ? clip.left() : clip.top();
    const qint64 highEdge = xMajor ? clip.right() : clip.bottom();
    const bool forward = (xMajor ? dx : dy) >= 0;
    const qint64 first = std::max<qint64>(0, forward ? lowEdge - start : start - highEdge);
    const qint64 last = std::min<qint64>(steps - 1, forward ? highEdge - start : start - lowEdge);
    for (qint64 i = first; i <= last; ++i) {
        // The minor coordinate is the exact one rounded, a half going up.
        const qint64 num = 2 * i * (xMajor ? dy : dx) + steps;
        const qint64 minor = num >= 0 ? num / (2 * steps) : -((-num + 2 * steps - 1) / (2 * steps));
        const qint64 major = (xMajor ? dx : dy) < 0 ? -i : i;
        const qint64 x = a.x() + (xMajor ? major : minor);
        const qint64 y = a.y() + (xMajor ? minor : major);
        if (x >= clip.left() && x <= clip.right() && y >= clip.top() && y <= clip.bottom())
            sink(int(y), int(x), int(x));
    }
}

void rasterizeThickLine(QPoint a, QPoint b, int width, const QRect &clip, const SpanSink &sink)
{
    const double r = width / 2.0;
    const double ax = a.x() - centreBias, ay = a.y() - centreBias;
    const double bx = b.x() - centreBias, by = b.y() - centreBias;
    const bool point = a == b;
    const SegmentBody body(ax, ay, bx, by, r);
    const double top = std::max<double>(clip.top(), std::ceil(std::min(ay, by) - r));
    const double bottom = std::min<double>(clip.bottom(), std::floor(std::max(ay, by) + r));
    for (double y = top; y <= bottom; ++y) {
        Interval row = point ? Interval{} : body.row(y);
        if (std::abs(y - ay) <= r)
            row.unite(discRow(ax, ay, r, y));
        if (std::abs(y - by) <= r)
            row.unite(discRow(bx, by, r, y));
        if (row.empty())
            continue;
        const double x1 = std::max<double>(clip.left(), std::ceil(row.lo));
        const double x2 = std::min<double>(clip.right(), std::floor(row.hi));
        if (x1 <= x2)
            sink(int(y), int(x1), int(x2));
    }
}
