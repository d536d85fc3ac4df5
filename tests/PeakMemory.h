#pragma once

#include <QByteArray>
#include <QFile>
#include <QTest>
#include <QtGlobal>
#include <algorithm>

// How much memory a piece of work takes at its peak. The kernel keeps one
// high-water mark of resident memory per process, so a check that merely
// read it would see whatever ran before it in the same process; this resets
// the mark to what the process holds right now, then reads how far it rose.
class PeakMemory {
public:
    // False where growth cannot be told: AddressSanitizer holds freed memory
    // back and keeps its own reserves.
    static constexpr bool measurable()
    {
#if defined(__SANITIZE_ADDRESS__)
        return false;
#else
        return true;
#endif
    }

    // The size of a fixture that must go beyond a bound to show its fault.
    // Where nothing is measured, a few megabytes take the code through the
    // same paths (the table reader through many refills of its buffer).
    static constexpr qint64 fixtureBytes(qint64 beyondTheBound)
    {
        return measurable() ? beyondTheBound : std::min<qint64>(beyondTheBound, 4 << 20);
    }

    // Starts a measurement here; false when the kernel refuses to reset the mark.
    bool reset()
    {
        QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
        if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
            return false;
        clearRefs.close();
        start_ = highWaterKiB();
        return start_ > 0;
    }

    // How far the peak rose since reset(), in KiB.
    qint64 growthKiB() const
    {
        return highWaterKiB() - start_;
    }

private:
    static qint64 highWaterKiB()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }

    qint64 start_ = 0;
};

// Fails the test unless the work since memory.reset() stayed below boundMiB
// at its peak; what names the work in the message.
#define VERIFY_PEAK_BELOW(memory, boundMiB, what)                                                  \
    do {                                                                                           \
        if (PeakMemory::measurable())                                                              \
            QVERIFY2((memory).growthKiB() < (boundMiB)*1024,                                       \
                     qPrintable(QStringLiteral("%1: %2 KiB at the peak")                           \
                                    .arg(QLatin1String(what))                                      \
                                    .arg((memory).growthKiB())));                                  \
    } while (false)
