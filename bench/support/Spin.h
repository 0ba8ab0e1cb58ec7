#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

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
