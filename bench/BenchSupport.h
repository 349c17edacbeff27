#pragma once
// What the benchmarks share: interleaved timing of our run and its baseline,
// the one way the figures are printed (min, median and max of the per-pair
// ratios, always our time over the baseline's: above 1 is slower), and the
// peak memory of a step measured in a fresh process.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// min, median and max of a list of figures.
struct Figures {
    double min = 0, median = 0, max = 0;
    static Figures of(std::vector<double> v)
    {
        Figures f;
        if (v.empty())
            return f;
        std::sort(v.begin(), v.end());
        f.min = v.front();
        f.max = v.back();
        const size_t n = v.size();
        f.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
        return f;
    }
};

// A whole number from the environment; `fallback` when unset or not above 0.
inline int envInt(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

inline double timeMs(const std::function<void()>& run)
{
    QElapsedTimer t;
    t.start();
    run();
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs `pairs` pairs of (ours, baseline), alternating which of the two goes
// first so that a drift of the machine falls on both alike; `prepare` runs
// untimed before every single run. Gives the per-pair ratios ours /
// baseline and the median times.
struct PairResult {
    std::vector<double> ratios;
    double oursMs = 0;      // median
    double baselineMs = 0;  // median
};

inline PairResult interleaved(int pairs, const std::function<void()>& prepare, const std::function<void()>& ours,
                              const std::function<void()>& baseline)
{
    PairResult r;
    std::vector<double> m, b;
    for (int i = 0; i < pairs; ++i) {
        double tm = 0, tb = 0;
        for (int k = 0; k < 2; ++k) {
            const bool oursNow = (k == 0) == (i % 2 == 0);
            prepare();
            if (oursNow)
                tm = timeMs(ours);
            else
                tb = timeMs(baseline);
        }
        m.push_back(tm);
        b.push_back(tb);
        r.ratios.push_back(tb > 0 ? tm / tb : 0);
    }
    r.oursMs = Figures::of(m).median;
    r.baselineMs = Figures::of(b).median;
    return r;
}

// One line: "<label>  ours / <baseline>: min a  median b  max c  (median x ms
// against y ms)  target", and the median ratio as the result.
inline double report(const QString& label, const PairResult& r, const QString& baseline,
                     const QString& target = QString())
{
    const Figures f = Figures::of(r.ratios);
    std::printf("%-40s ours/baseline min %6.2f  median %6.2f  max %6.2f  (median %8.1f ms against %8.1f ms)  "
                "baseline: %s%s%s\n",
                qPrintable(label), f.min, f.median, f.max, r.oursMs, r.baselineMs, qPrintable(baseline),
                target.isEmpty() ? "" : "; target ", qPrintable(target));
    std::fflush(stdout);
    return f.median;
}

// --- memory -------------------------------------------------------------------

inline qint64 statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    return 0;
}
inline qint64 peakBytes() { return statusKb("VmHWM:") * 1024; }
inline qint64 residentBytes() { return statusKb("VmRSS:") * 1024; }

// A memory step runs in a process of its own: the benchmark starts itself
// again with "--memory <step> <arguments...>", the child sets the step up,
// notes its resident size, runs the step and prints what the peak grew by
// (printGrowth). A fresh process has no earlier peak that could hide the
// step's, and nothing of the parent's heap to reuse.
struct Growth {
    bool ok = false;
    qint64 bytes = 0;   // peak during the step over the resident size before it
    qint64 units = 0;   // what the child counted (rows, ...)
};

inline void printGrowth(qint64 before, qint64 units)
{
    std::printf("growth %lld units %lld\n", qlonglong(std::max<qint64>(0, peakBytes() - before)), qlonglong(units));
    std::fflush(stdout);
}

inline Growth growthInFreshProcess(const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--memory")} + arguments);
    Growth g;
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "memory step %s failed\n", qPrintable(arguments.join(' ')));
        return g;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        if (w.size() == 4 && w[0] == "growth" && w[2] == "units") {
            g.bytes = w[1].toLongLong();
            g.units = w[3].toLongLong();
            g.ok = true;
        }
    }
    return g;
}

// True (with the step's name and arguments) when this process is a memory step.
inline bool memoryStep(int argc, char** argv, QStringList& arguments)
{
    if (argc < 3 || qstrcmp(argv[1], "--memory") != 0)
        return false;
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return true;
}

} // namespace bench
