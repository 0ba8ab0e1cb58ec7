#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

// Runs the event loop until `done` says so or `ms` pass.
template<typename Done>
bool spin(Done done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Lets timers and animations of what came before run out.
inline void settle(int ms)
{
    spin([] { return false; }, ms);
}

// Runs the event loop for `ms`, sleeping whenever it has nothing to do, so
// the CPU it takes meanwhile is what the program itself spends.
inline void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
