// What the start-up bench's reference programs say when they have drawn what they draw, then their end.
#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

inline void VZBenchSayPaintedAndQuit() {
  std::fprintf(stderr, "first paint\n");
  std::fflush(stderr);
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}
